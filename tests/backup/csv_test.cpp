// CSV text: quoting on the way out, and reading back quotes, commas, line breaks and non-ASCII
// text, with the line where each record starts.

#include "backup/csv.h"

#include <gtest/gtest.h>

using namespace quor;

namespace {

TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe) {
    const struct {
        const char* value;
        const char* expected;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"only\nLF", "\"only\nLF\""},
        {"Zürich – 東京", "Zürich – 東京"},
        {" spaces kept ", " spaces kept "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvField(QString::fromUtf8(c.value)), QString::fromUtf8(c.expected)) << c.value;
}

TEST(Csv, RecordsRoundTripWithTheLineWhereEachStarts) {
    const std::vector<QStringList> records{
        {"ACode", "AName", "ANote"},
        {"A,1", "Say \"hi\"", "first line\r\nsecond line"},
        {"", "Ünïcödé ✓", ""},
        {"Z", "end", "\n"},
    };
    const QByteArray text = CsvText(records);
    EXPECT_TRUE(text.endsWith("\r\n"));
    const CsvParse back = ParseCsv(text);
    ASSERT_EQ(back.error, QString());
    ASSERT_EQ(back.records.size(), records.size());
    const int lines[] = {1, 2, 4, 5};
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(back.records[i].fields, records[i]) << i;
        EXPECT_EQ(back.records[i].line, lines[i]) << i;
    }
}

TEST(Csv, ReadsWhatOtherProgramsWrite) {
    const struct {
        const char* name;
        QByteArray text;
        std::vector<QStringList> expected;
    } cases[] = {
        {"LF line ends, no final line end", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "Date,Price\r\n",
         {{"Date", "Price"}}},
        {"blank lines skipped", "a\r\n\r\nb\r\n", {{"a"}, {"b"}}},
        {"empty last field", "a,\r\n", {{"a", ""}}},
        {"quoted empty field", "\"\",x\r\n", {{"", "x"}}},
    };
    for (const auto& c : cases) {
        const CsvParse p = ParseCsv(c.text);
        EXPECT_EQ(p.error, QString()) << c.name;
        ASSERT_EQ(p.records.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(p.records[i].fields, c.expected[i]) << c.name;
    }
}

TEST(Csv, MalformedTextStopsWithItsLine) {
    const struct {
        QByteArray text;
        int line;
        const char* error;
        size_t recordsBefore;
    } cases[] = {
        {"a,b\r\n\"never closed,\r\nmore\r\n", 2, "a quoted field is not closed", 1},
        {"a\r\nb\"c\r\n", 2, "a quote stands inside an unquoted field", 1},
        {"\"x\"y,z\r\n", 1, "text follows a quoted field's closing quote", 0},
    };
    for (const auto& c : cases) {
        const CsvParse p = ParseCsv(c.text);
        EXPECT_EQ(p.errorLine, c.line) << c.text.constData();
        EXPECT_EQ(p.error, QString("line %1: %2").arg(c.line).arg(c.error));
        EXPECT_EQ(p.records.size(), c.recordsBefore);
    }
}

} // namespace
