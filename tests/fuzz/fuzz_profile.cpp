// Fuzz target: Quorconf's private-profile writer, checked against the program's reader. The
// input is "section NUL key NUL value NUL file text".

#include "core/inifile.h"
#include "iniwriter/profile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <cstdlib>

namespace {

// Names and values a private-profile file can hold and give back as they are: one line, no
// spaces around them, no quotes around a value, a section without ']' and a key without '='
// that does not look like a comment or a section.
bool plainName(const QString& s, bool key) {
    if (s.isEmpty() || s != s.trimmed() || s.contains(QLatin1Char('\n')) ||
        s.contains(QLatin1Char('\r')))
        return false;
    if (key)
        return !s.contains(QLatin1Char('=')) && !s.startsWith(QLatin1Char(';')) &&
               !s.startsWith(QLatin1Char('['));
    return !s.contains(QLatin1Char(']'));
}

bool plainValue(const QString& v) {
    if (v != v.trimmed() || v.contains(QLatin1Char('\n')) || v.contains(QLatin1Char('\r')))
        return false;
    const bool quoted =
        v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) ||
                          (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\''))));
    return !quoted;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> parts = input.split('\0');
    if (parts.size() < 4)
        return 0;
    const QString section = QString::fromUtf8(parts[0]);
    const QString key = QString::fromUtf8(parts[1]);
    const QString value = QString::fromUtf8(parts[2]);
    const QByteArray text = input.mid(parts[0].size() + parts[1].size() + parts[2].size() + 3);

    // Names and values are single lines: writeProfileString refuses a value with a line break,
    // and Quorconf's section and key are its own fixed names.
    for (const QString& s : {section, key, value})
        if (s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')))
            return 0;

    // Any names are written without fault; the properties hold for names a file can hold, which
    // Quorconf's own fixed names are.
    const QByteArray written = quorconf::setProfileString(text, section, key, value);
    if (!plainName(section, false) || !plainName(key, true))
        return 0;
    // Writing the same value again changes nothing.
    if (quorconf::setProfileString(written, section, key, value) != written)
        std::abort();
    // The reader finds what the writer wrote.
    if (plainValue(value) &&
        !QString::fromUtf8(text).contains(QChar(QChar::ReplacementCharacter))) {
        const quor::IniFile ini = quor::IniFile::fromText(QString::fromUtf8(written));
        if (ini.value(section, key) != value)
            std::abort();
    }
    return 0;
}
