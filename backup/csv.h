#pragma once
// Comma-separated values as RFC 4180 has them: fields holding a comma, a quote or a line break
// stand in double quotes with inner quotes doubled; records end with CR LF; text is UTF-8.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace quor {

QString CsvField(const QString& value);
// The records as one UTF-8 text, each record ended by CR LF.
QByteArray CsvText(const std::vector<QStringList>& records);

struct CsvRecord {
    int line = 0; // the line of the file where the record starts, from 1
    QStringList fields;
};

struct CsvParse {
    std::vector<CsvRecord> records;
    QString error; // the first malformed place ("line 4: a quoted field is not closed")
    int errorLine = 0;
};

// Reads CSV text (UTF-8, with or without a byte-order mark; CR LF or LF line ends). Blank lines
// are skipped. Reading stops at the first malformed record.
CsvParse ParseCsv(const QByteArray& data);

} // namespace quor
