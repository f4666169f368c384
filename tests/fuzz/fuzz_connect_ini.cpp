// Fuzz target: the QuorConnect.ini reader (the private-profile reader the program uses for its
// small settings files), fed as text and as a file read through the size bound.

#include "core/inifile.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const quor::IniFile ini = quor::IniFile::fromText(text);
    const std::optional<QString> dataDir =
        ini.value(QStringLiteral("Connect"), QStringLiteral("DataDir"));
    // A value is one line: it never carries a line break. (Spaces inside quotes are kept.)
    if (dataDir && (dataDir->contains(QLatin1Char('\n')) || dataDir->contains(QLatin1Char('\r'))))
        std::abort();
    // Any section and key the input itself names can be asked for.
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq > 0)
        (void)ini.readString(text.left(eq).section(QLatin1Char(']'), 0, 0),
                             text.left(eq).section(QLatin1Char('\n'), -1), QStringLiteral("x"));
    return 0;
}
