/*
 * Writes records as CSV text and reads CSV back from a device, chunk by chunk. CsvText builds on
 * CsvField for quoting, while the apostrophe guard of NeutraliseCsvText and RestoreCsvText is a
 * separate pair that callers apply to values themselves. CsvReader hands out one record per call
 * of next(), which draws bytes through fill(); the first failure sticks, and error() tells it from
 * a normal end. ParseCsv runs the same reader over bytes in memory.
 */
#include "backup/csv.h"

#include <QBuffer>
#include <QIODevice>
#include <QStringDecoder>
#include <climits>

namespace quor {

// For example, say "hi", Bob becomes "say ""hi"", Bob" with the outer quotes included.
QString CsvField(const QString& value) {
    // A leading byte-order mark is quoted too: at the start of a file a reader would drop it.
    const bool quote = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) ||
                       value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) ||
                       value.startsWith(QChar(0xFEFF));
    if (!quote)
        return value;
    QString v = value;
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QByteArray CsvText(const std::vector<QStringList>& records) {
    QString out;
    for (const QStringList& r : records) {
        // A record of one empty field would be a blank line, which readers skip.
        if (r.size() == 1 && r.front().isEmpty()) {
            out += QStringLiteral("\"\"\r\n");
            continue;
        }
        QStringList fields;
        fields.reserve(r.size());
        for (const QString& f : r)
            fields << CsvField(f);
        out += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

namespace {

bool neutralised(QChar c) {
    switch (c.unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
    // The apostrophe is in the set so that a value already starting with one gets a second, and
    // RestoreCsvText gives back exactly the original.
    case '\'':
        return true;
    default:
        return false;
    }
}

} // namespace

QString NeutraliseCsvText(const QString& value) {
    if (value.isEmpty() || !neutralised(value.front()))
        return value;
    return QLatin1Char('\'') + value;
}

// Undoes NeutraliseCsvText: '=1+2 becomes =1+2. Text such as 'tis from another program keeps its
// apostrophe, because t is not in the set.
QString RestoreCsvText(const QString& value) {
    if (value.size() < 2 || value.front() != QLatin1Char('\'') || !neutralised(value[1]))
        return value;
    return value.mid(1);
}

QString CsvExcerpt(const QString& value, int length) {
    if (value.size() <= length)
        return value;
    QString cut = value.left(length);
    // A cut between the two halves of a surrogate pair would leave half a character, so the first
    // half goes too.
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    return cut + QChar(0x2026);
}

// A chunk of 0 would make every read return 0 bytes, which fill() takes for the end of the file.
CsvReader::CsvReader(QIODevice& in, CsvLimits limits, qsizetype chunk)
    : in_(in), limits_(limits), chunk_(chunk > 0 ? chunk : 1) {}

bool CsvReader::fill() {
    if (atEnd_ || failed_)
        return false;
    // Consumed bytes are dropped first, so the buffer holds just the unread rest and one new
    // chunk. Positions into buffer_ are not valid across a call.
    buffer_.remove(0, pos_);
    pos_ = 0;
    const qsizetype had = buffer_.size();
    buffer_.resize(had + chunk_);
    const qint64 n = in_.read(buffer_.data() + had, chunk_);
    if (n < 0) {
        buffer_.resize(had);
        fail(line_, QStringLiteral("the file cannot be read further (%1)").arg(in_.errorString()));
        return false;
    }
    buffer_.resize(had + n);
    if (n == 0)
        atEnd_ = true;
    return n > 0;
}

// Returns false so that callers can fail and return in one statement.
bool CsvReader::fail(int line, const QString& why) {
    failed_ = true;
    errorLine_ = line;
    error_ = QStringLiteral("line %1: %2").arg(line).arg(why);
    return false;
}

bool CsvReader::next(CsvRecord& record) {
    if (failed_)
        return false;
    if (!started_) {
        started_ = true;
        // The mark's three bytes may be spread over several chunks; a shorter file simply ends the
        // loop.
        while (buffer_.size() - pos_ < 3 && fill()) {
        }
        if (failed_)
            return false;
        if (buffer_.mid(pos_, 3) == QByteArrayLiteral("\xEF\xBB\xBF"))
            pos_ += 3;
    }
    // Next byte, or -1 at the end of the text (or when reading failed).
    auto get = [this]() -> int {
        if (pos_ >= buffer_.size() && !fill())
            return -1;
        // The cast keeps bytes from 0x80 up positive, so none is mistaken for -1.
        return static_cast<uchar>(buffer_[pos_++]);
    };
    auto peek = [this]() -> int {
        if (pos_ >= buffer_.size() && !fill())
            return -1;
        return static_cast<uchar>(buffer_[pos_]);
    };
    auto newLine = [this]() {
        if (line_ == INT_MAX)
            return fail(line_, QStringLiteral("the file has more lines than can be read"));
        ++line_;
        return true;
    };

    for (;;) {
        record.line = line_;
        record.fields.clear();
        QByteArray field;
        // Tells an empty record from a blank line: a lone "" sets it and yields one empty field,
        // while an empty line leaves it false and is skipped.
        bool any = false;
        qsizetype bytes = 0;
        // An unclosed quote is noticed only at the end of the text, so the line where it opened is
        // kept for the message.
        int quoteLine = 0;
        enum class State { FieldStart, Unquoted, Quoted, AfterQuote } state = State::FieldStart;
        auto push = [&]() {
            if (record.fields.size() >= limits_.fields)
                return fail(record.line,
                            QStringLiteral("the line has more than %1 fields").arg(limits_.fields));
            // A byte-order mark inside the text is part of the field: only the file's own one
            // was dropped.
            QStringDecoder utf8(QStringConverter::Utf8,
                                QStringConverter::Flag::Stateless |
                                    QStringConverter::Flag::ConvertInitialBom);
            // Decoded once the field is complete, so a UTF-8 character split between two chunks is
            // whole here.
            record.fields << utf8.decode(field);
            field.clear();
            return true;
        };
        bool endOfText = false;
        for (bool endOfRecord = false; !endOfRecord;) {
            const int c = get();
            if (failed_)
                return false;
            // Counted per record, separators and quotes included, so a missing closing quote
            // cannot pull an endless file into memory.
            if (c >= 0 && ++bytes > limits_.recordBytes)
                return fail(
                    record.line,
                    QStringLiteral("the line is longer than %1 bytes").arg(limits_.recordBytes));
            switch (state) {
            case State::FieldStart:
                if (c == '"') {
                    state = State::Quoted;
                    any = true;
                    quoteLine = line_;
                    break;
                }
                [[fallthrough]];
            case State::Unquoted:
            case State::AfterQuote:
                if (c < 0) {
                    endOfRecord = endOfText = true;
                } else if (c == ',') {
                    if (!push())
                        return false;
                    any = true;
                    state = State::FieldStart;
                } else if (c == '\r' || c == '\n') {
                    // CR LF counts as one line end, and a lone CR ends the record too. The peek
                    // may have to read, hence the test of failed_ after it.
                    if (c == '\r' && peek() == '\n')
                        ++pos_;
                    if (failed_ || !newLine())
                        return false;
                    endOfRecord = true;
                } else if (state == State::AfterQuote) {
                    return fail(line_,
                                QStringLiteral("text follows a quoted field's closing quote"));
                } else if (c == '"') {
                    return fail(line_, QStringLiteral("a quote stands inside an unquoted field"));
                } else {
                    field.append(static_cast<char>(c));
                    any = true;
                    state = State::Unquoted;
                }
                break;
            case State::Quoted:
                if (c < 0)
                    return fail(quoteLine, QStringLiteral("a quoted field is not closed"));
                if (c == '"') {
                    // Two quotes stand for one; a single one closes the field. At the end of the
                    // text peek gives -1, and the next round ends the record.
                    if (peek() == '"') {
                        ++pos_;
                        ++bytes;
                        field.append('"');
                    } else if (failed_) {
                        return false;
                    } else {
                        state = State::AfterQuote;
                    }
                    break;
                }
                // Line breaks inside quotes stay in the field. Only LF advances the count, so CR
                // LF is counted once.
                if (c == '\n' && !newLine())
                    return false;
                field.append(static_cast<char>(c));
                break;
            }
        }
        if (!any && field.isEmpty()) {
            if (endOfText)
                return false;
            continue; // a blank line
        }
        // The last field has no comma behind it and is added here: "a," gives "a" and an empty
        // field.
        return push();
    }
}

CsvParse ParseCsv(const QByteArray& data, CsvLimits limits) {
    CsvParse result;
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer, limits);
    CsvRecord record;
    // The moved-from record can be used again because next() sets its line and clears its fields.
    // Records read before an error stay in the result.
    while (reader.next(record))
        result.records.push_back(std::move(record));
    result.error = reader.error();
    result.errorLine = reader.errorLine();
    return result;
}

} // namespace quor
