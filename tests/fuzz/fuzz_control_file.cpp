// Fuzz target: the update control file's reader and its digit-group decoding. The first two
// bytes choose the text offset; the rest is the file.

#include "core/routines.h"
#include "update/updatecheck.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const int offset = static_cast<int16_t>(data[0] | (data[1] << 8));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2),
                                           static_cast<qsizetype>(size - 2));
    try {
        const quor::UpdateNotice n = quor::readControlText(quor::IniFile::fromText(text), offset);
        // What the notice panel shows holds no control characters.
        for (const QString& shown : {n.version, n.released})
            for (QChar c : shown)
                if (c.category() == QChar::Other_Control)
                    std::abort();
    } catch (const quor::ConversionError&) {
    }
    try {
        (void)quor::UnscrambleText(text, offset);
    } catch (const quor::ConversionError&) {
    }
    // Text of single-byte characters comes back from its digit groups unchanged whenever every
    // code plus the offset fits in three digits.
    QString plain;
    for (QChar c : text)
        if (c.unicode() < 256)
            plain += c;
    if (offset >= 0 && offset <= 999 - 255) {
        if (quor::UnscrambleText(quor::ScrambleText(plain, offset), offset) != plain)
            std::abort();
    }
    return 0;
}
