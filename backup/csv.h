#pragma once
// Comma-separated values as RFC 4180 has them: fields holding a comma, a quote or a line break
// stand in double quotes with inner quotes doubled; records end with CR LF; text is UTF-8.
// Files are read as a stream, one record at a time, with every record bounded, so a huge or
// endless file costs no more memory than one long line.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class QIODevice;

namespace quor {

QString CsvField(const QString& value);
// The records as one UTF-8 text, each record ended by CR LF.
QByteArray CsvText(const std::vector<QStringList>& records);

// Text cells a spreadsheet would run as a formula (beginning with =, +, -, @, a tab or a CR) get a
// leading apostrophe, as do cells that already begin with one, so RestoreCsvText gives back
// exactly the value. Only for text: numbers and dates are written as they are.
QString NeutraliseCsvText(const QString& value);
// Undoes NeutraliseCsvText: one leading apostrophe goes when what follows it would have been
// neutralised; any other text is left as it is.
QString RestoreCsvText(const QString& value);

// At most `length` characters of a value for a message, with "…" when it was cut.
QString CsvExcerpt(const QString& value, int length = 40);

struct CsvRecord {
    int line = 0; // the line of the file where the record starts, from 1
    QStringList fields;
};

struct CsvLimits {
    qsizetype recordBytes = 1 << 20; // one record's text, line breaks in quoted fields included
    int fields = 1000;               // fields of one record
};

// Reads CSV text (UTF-8, with or without a byte-order mark; CR LF or LF line ends) from a device
// in chunks. Blank lines are skipped. Reading stops at the first malformed record, at a record
// beyond the limits and when the device fails; error() then says why ("line 4: a quoted field
// is not closed").
class CsvReader {
public:
    explicit CsvReader(QIODevice& in, CsvLimits limits = {}, qsizetype chunk = 64 * 1024);
    // The next record; false at the end of the text or on an error.
    bool next(CsvRecord& record);
    const QString& error() const { return error_; }
    int errorLine() const { return errorLine_; }

private:
    bool fill();
    bool fail(int line, const QString& why);

    QIODevice& in_;
    CsvLimits limits_;
    qsizetype chunk_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    bool atEnd_ = false;
    bool started_ = false;
    bool failed_ = false;
    int line_ = 1;
    QString error_;
    int errorLine_ = 0;
};

struct CsvParse {
    std::vector<CsvRecord> records;
    QString error; // the first malformed place ("line 4: a quoted field is not closed")
    int errorLine = 0;
};

// Every record of a text held in memory, as CsvReader reads them.
CsvParse ParseCsv(const QByteArray& data, CsvLimits limits = {});

} // namespace quor
