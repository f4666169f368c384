#include "backup/csv.h"

namespace quor {

QString CsvField(const QString& value) {
    const bool quote = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) ||
                       value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'));
    if (!quote)
        return value;
    QString v = value;
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QByteArray CsvText(const std::vector<QStringList>& records) {
    QString out;
    for (const QStringList& r : records) {
        QStringList fields;
        fields.reserve(r.size());
        for (const QString& f : r)
            fields << CsvField(f);
        out += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

CsvParse ParseCsv(const QByteArray& data) {
    CsvParse result;
    QString text = QString::fromUtf8(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    int line = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        CsvRecord record;
        record.line = line;
        QString field;
        bool endOfRecord = false;
        bool fieldQuoted = false;
        bool anyContent = false;
        while (!endOfRecord) {
            if (i >= n) {
                endOfRecord = true;
                break;
            }
            const QChar c = text[i];
            if (c == QLatin1Char('"') && field.isEmpty() && !fieldQuoted) {
                // A quoted field runs to the next quote that is not doubled.
                fieldQuoted = true;
                anyContent = true;
                const int startLine = line;
                ++i;
                bool closed = false;
                while (i < n) {
                    const QChar q = text[i];
                    if (q == QLatin1Char('"')) {
                        if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                            field += QLatin1Char('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (q == QLatin1Char('\n'))
                        ++line;
                    field += q;
                    ++i;
                }
                if (!closed) {
                    result.errorLine = startLine;
                    result.error =
                        QStringLiteral("line %1: a quoted field is not closed").arg(startLine);
                    return result;
                }
                if (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\r') &&
                    text[i] != QLatin1Char('\n')) {
                    result.errorLine = line;
                    result.error =
                        QStringLiteral("line %1: text follows a quoted field's closing quote")
                            .arg(line);
                    return result;
                }
                continue;
            }
            if (c == QLatin1Char(',')) {
                record.fields << field;
                field.clear();
                fieldQuoted = false;
                anyContent = true;
                ++i;
                continue;
            }
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                    ++i;
                ++i;
                ++line;
                endOfRecord = true;
                break;
            }
            if (c == QLatin1Char('"')) {
                result.errorLine = line;
                result.error =
                    QStringLiteral("line %1: a quote stands inside an unquoted field").arg(line);
                return result;
            }
            field += c;
            anyContent = true;
            ++i;
        }
        if (!anyContent && field.isEmpty())
            continue; // a blank line
        record.fields << field;
        result.records.push_back(std::move(record));
    }
    return result;
}

} // namespace quor
