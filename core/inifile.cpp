/*
 * Holds the text of a settings file and searches it anew for each lookup, with no parsed table
 * kept. The constructor fills the text from disk within a size bound, while fromText takes it as
 * given; value() then walks the lines and tracks whether the current section is the wanted one.
 * Nothing is written back.
 */
#include "core/inifile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace quor {

IniFile::IniFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Read one byte past the bound rather than trusting the size, which a pipe or a growing file
    // does not give.
    const QByteArray bytes = file.read(kMaxBytes + 1);
    // A file of exactly 65536 bytes is accepted; the one extra byte read is what reveals a larger
    // one.
    if (bytes.size() > kMaxBytes) {
        error_ = QStringLiteral("The file \"%1\" is larger than %2 KB and cannot be read as "
                                "a settings file.")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(kMaxBytes / 1024);
        return;
    }
    text_ = QString::fromUtf8(bytes);
}

IniFile IniFile::fromText(const QString& text) {
    IniFile ini;
    ini.text_ = text;
    return ini;
}

QStringList IniFile::lines(const QString& text) {
    QStringList out;
    qsizetype start = 0;
    // A byte-order mark opens the text, not its first line.
    if (text.startsWith(QChar(0xFEFF)))
        start = 1;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        out << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Text after the last break counts as a line, but a closing break adds no empty one:
    // "a\r\nb\n" gives "a" and "b".
    if (start < text.size())
        out << text.mid(start);
    return out;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    bool inSection = false;
    for (const QString& line : lines(text_)) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            // A header without its closing bracket takes the rest of the line as its name.
            const QString name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
            // Set again at each header, so a section that appears twice is searched in both
            // places.
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        // The first equals sign splits the line, so later ones belong to the value.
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

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    // The default stands in for an absent key only; a key with nothing after its equals sign gives
    // empty text.
    return value(section, key).value_or(def);
}

} // namespace quor
