// CSV text: quoting on the way out, and reading back quotes, commas, line breaks and non-ASCII
// text, with the line where each record starts.

#include "backup/csv.h"

#include <QBuffer>
#include <QFile>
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
    // Only a comma, a quote or a line break brings quoting; spaces at the ends and non-ASCII text
    // do not. The source strings are UTF-8, hence fromUtf8 on both sides.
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
        // The size is asserted rather than expected, because the loop below indexes the parsed
        // records by the expected count.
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

// Reads a text through a device handed over in chunks of `chunk` bytes.
CsvParse readInChunks(QByteArray text, qsizetype chunk, CsvLimits limits = {}) {
    // QBuffer works on the array it is pointed to and does not copy it. The by-value parameter
    // keeps that array alive until the reader is done.
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer, limits, chunk);
    CsvParse out;
    CsvRecord r;
    // next() returns false both at the end of the text and on an error, so the error is fetched
    // after the loop to tell the two apart.
    while (reader.next(r))
        out.records.push_back(r);
    out.error = reader.error();
    out.errorLine = reader.errorLine();
    return out;
}

TEST(Csv, ChunkBoundariesChangeNothing) {
    // Every place a chunk can end: inside a byte-order mark, a CR LF, a doubled quote, a
    // multi-byte character, and an error's line.
    const QByteArray texts[] = {
        "\xEF\xBB\xBF"
        "Date,\"Pr\"\"ice\"\r\n\"a\r\nb\",Z\xC3\xBCrich\r\n\r\nx,\xE6\x9D\xB1\r\n",
        "a,b\rc,d\n\"e\"\"\",f",
        "ok\r\n\"never closed,\r\nmore\r\n",
    };
    for (const QByteArray& text : texts) {
        const CsvParse whole = ParseCsv(text);
        // A chunk of 1 puts a boundary between every two bytes; the larger sizes move the
        // boundaries so that other byte pairs arrive together.
        for (qsizetype chunk : {1, 2, 3, 5}) {
            const CsvParse parts = readInChunks(text, chunk);
            EXPECT_EQ(parts.error, whole.error) << chunk;
            ASSERT_EQ(parts.records.size(), whole.records.size()) << chunk;
            for (size_t i = 0; i < whole.records.size(); ++i) {
                EXPECT_EQ(parts.records[i].fields, whole.records[i].fields) << chunk;
                EXPECT_EQ(parts.records[i].line, whole.records[i].line) << chunk;
            }
        }
    }
    // The loop only compares the reader with itself. This fixed expectation catches a fault that
    // both ways of reading share.
    EXPECT_EQ(ParseCsv(texts[0]).records[1].fields,
              (QStringList{"a\r\nb", QString::fromUtf8("Z\xC3\xBCrich")}));
}

TEST(Csv, RecordsBeyondTheLimitsStopTheReadingWithTheirLine) {
    // The limits are 64 bytes and 3 fields to a record, small enough to reach with short texts.
    const CsvLimits limits{64, 3};
    const struct {
        const char* name;
        QByteArray text;
        int line;
        const char* error;
    } cases[] = {
        {"long unquoted line", "a\r\n" + QByteArray(65, 'x') + "\r\nb\r\n", 2,
         "the line is longer than 64 bytes"},
        {"long quoted field across lines", "a\r\n\"" + QByteArray(40, '\n') + QByteArray(30, 'y'),
         2, "the line is longer than 64 bytes"},
        {"too many fields", "a,b,c\r\na,b,c,d\r\n", 2, "the line has more than 3 fields"},
        {"no line end at all", QByteArray(10000, '\0'), 1, "the line is longer than 64 bytes"},
    };
    for (const auto& c : cases) {
        const CsvParse p = ParseCsv(c.text, limits);
        EXPECT_EQ(p.error, QString("line %1: %2").arg(c.line).arg(c.error)) << c.name;
        EXPECT_EQ(p.records.size(), size_t(c.line - 1)) << c.name;
    }
    // Exactly at the limits is still read.
    const CsvParse atLimit = ParseCsv(QByteArray(62, 'x') + "\r\n1,2,3", limits);
    // 62 letters with their CR LF make 64 bytes, and the second record has exactly three fields.
    EXPECT_EQ(atLimit.error, QString());
    EXPECT_EQ(atLimit.records.size(), 2u);
}

TEST(Csv, AnEndlessDeviceEndsAtTheFirstRecordsLimit) {
    QFile zero("/dev/zero");
    ASSERT_TRUE(zero.open(QIODevice::ReadOnly));
    CsvReader reader(zero);
    CsvRecord r;
    // The device never reports an end and never sends a line break, so only the default limit of
    // 1048576 bytes can stop this call.
    EXPECT_FALSE(reader.next(r));
    EXPECT_EQ(reader.error(), "line 1: the line is longer than 1048576 bytes");
}

TEST(Csv, OneEmptyFieldAndALeadingByteOrderMarkSurviveARoundTrip) {
    const std::vector<QStringList> records{{""}, {QString(QChar(0xFEFF)) + "x", "y"}, {"", ""}};
    // The second order puts the U+FEFF field at the very start of the file, where a reader drops a
    // byte-order mark. The record with one empty field is delicate in either place: written as a
    // bare line end it would be skipped as a blank line.
    for (const auto& first : {records, std::vector<QStringList>{records[1], records[0]}}) {
        const CsvParse back = ParseCsv(CsvText(first));
        ASSERT_EQ(back.records.size(), first.size());
        for (size_t i = 0; i < first.size(); ++i)
            EXPECT_EQ(back.records[i].fields, first[i]) << i;
    }
}

TEST(Csv, FormulaCellsAreNeutralisedAndRestoredExactly) {
    const struct {
        const char* value;
        const char* written;
    } cases[] = {
        {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
        {"+1", "'+1"},
        {"-5% fund", "'-5% fund"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tindented", "'\tindented"},
        {"\rreturn", "'\rreturn"},
        {"'quoted", "''quoted"},
        {"'=already", "''=already"},
        {"'", "''"},
        {"plain", "plain"},
        {"a=b", "a=b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const QString value = QString::fromUtf8(c.value);
        EXPECT_EQ(NeutraliseCsvText(value), QString::fromUtf8(c.written)) << c.value;
        // A leading apostrophe in the value itself is guarded by a second one. Without that,
        // \"'=already\" would be written unchanged and come back as \"=already\".
        EXPECT_EQ(RestoreCsvText(NeutraliseCsvText(value)), value) << c.value;
    }
    // Text written by another program keeps an apostrophe that guards nothing.
    for (const char* foreign : {"'abc", "'1", "x'"})
        EXPECT_EQ(RestoreCsvText(foreign), foreign);
}

TEST(Csv, ExcerptsAreShortAndCutWhole) {
    EXPECT_EQ(CsvExcerpt("short"), "short");
    EXPECT_EQ(CsvExcerpt(QString(50'000'000, 'x')), QString(40, 'x') + QChar(0x2026));
    const QString emoji = QString(39, 'a') + QString::fromUtf8("\xF0\x9F\x98\x80") + "tail";
    // The emoji takes two UTF-16 units, at positions 39 and 40. A cut after 40 units would leave
    // half of the pair, so the excerpt stops at 39 letters before the ellipsis.
    EXPECT_EQ(CsvExcerpt(emoji), QString(39, 'a') + QChar(0x2026));
}

} // namespace
