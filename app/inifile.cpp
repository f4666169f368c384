/*
 * Holds the whole text in memory and scans it from the top at each lookup, so later changes to the
 * file on disk aren't seen.
 */
#include "app/inifile.h"

#include <QFile>
#include <QStringList>

namespace quor {

IniFile::IniFile(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        text_ = QString::fromUtf8(file.readAll());
}

IniFile IniFile::fromText(const QString& text) {
    IniFile ini;
    ini.text_ = text;
    return ini;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    bool inSection = false;
    const QStringList lines = text_.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            // For "[Main]" the bracket is at 5, so four characters are taken; without a closing
            // bracket the rest of the line is the name.
            const QString name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
            // A section that appears twice is searched in both places, as a later matching header
            // turns the flag on again.
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        // Only the first equals sign splits the line, so "a=b=c" gives "b=c".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QString v = line.mid(eq + 1).trimmed();
        // The private-profile reader drops one pair of enclosing quotes.
        if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) ||
                              (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
            v = v.mid(1, v.size() - 2);
        return v;
    }
    return std::nullopt;
}

// The default applies only when the key is absent; "key=" returns an empty string.
QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    return value(section, key).value_or(def);
}

} // namespace quor
