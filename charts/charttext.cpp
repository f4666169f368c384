// Reads the feature lists of a font's substitution and positioning tables (OpenType GSUB, GPOS).

#include "charts/charttext.h"

#include <QByteArray>
#include <QRawFont>

#include <algorithm>
#include <optional>

namespace quor {

namespace {

// A big-endian 16-bit field at `at`, or nothing past the end.
std::optional<quint32> u16(const QByteArray& t, qsizetype at) {
    if (at < 0 || at + 2 > t.size())
        return std::nullopt;
    return (quint32(uchar(t[at])) << 8) | uchar(t[at + 1]);
}

// Substitutions that only apply when a text asks for them.
bool optionalSubstitution(const char* tag) {
    static const char* const kOptional[] = {
        "aalt", "afrc", "c2pc", "c2sc", "case", "cpsp", "dlig", "fwid", "hist", "hkna", "hlig",
        "hwid", "lnum", "nalt", "onum", "ordn", "ornm", "pcap", "pnum", "pwid", "salt", "sinf",
        "smcp", "subs", "sups", "swsh", "titl", "tnum", "unic", "vert", "vkna", "vrt2", "zero"};
    if ((tag[0] == 's' && tag[1] == 's') || (tag[0] == 'c' && tag[1] == 'v'))
        return true; // stylistic sets and character variants
    return std::any_of(std::begin(kOptional), std::end(kOptional),
                       [&](const char* t) { return std::equal(t, t + 4, tag); });
}

// Each feature's tag and the offset of its table in the feature list at `list`; false when the
// table is cut short.
template <typename Fn> bool forEachFeature(const QByteArray& t, Fn fn) {
    const auto list = u16(t, 6);
    const auto count = list ? u16(t, *list) : std::nullopt;
    if (!count)
        return false;
    for (quint32 i = 0; i < *count; ++i) {
        const qsizetype record = qsizetype(*list) + 2 + 6 * qsizetype(i);
        const auto offset = u16(t, record + 4);
        if (!offset)
            return false;
        char tag[4];
        std::copy_n(t.constData() + record, 4, tag);
        if (!fn(tag, qsizetype(*list) + *offset))
            return false;
    }
    return true;
}

// Whether every lookup of the feature table at `feature` adjusts pairs (type 2, also behind an
// extension, type 9). `budget` bounds the lookups and subtables looked at over all features: a
// font's tables may point many times at the same long lists; a real font's kerning has few.
bool pairLookupsOnly(const QByteArray& t, qsizetype feature, int& budget) {
    const auto lookups = u16(t, 8);
    const auto lookupCount = lookups ? u16(t, *lookups) : std::nullopt;
    const auto indexCount = u16(t, feature + 2);
    if (!lookupCount || !indexCount)
        return false;
    for (quint32 i = 0; i < *indexCount; ++i) {
        const auto index = u16(t, feature + 4 + 2 * qsizetype(i));
        if (!index || *index >= *lookupCount)
            return false;
        const auto offset = u16(t, qsizetype(*lookups) + 2 + 2 * qsizetype(*index));
        if (!offset)
            return false;
        const qsizetype lookup = qsizetype(*lookups) + *offset;
        budget -= 1 + int(u16(t, lookup + 4).value_or(0));
        if (budget < 0)
            return false;
        const auto type = u16(t, lookup);
        const auto subtables = u16(t, lookup + 4);
        if (!type || !subtables)
            return false;
        if (*type == 2)
            continue;
        if (*type != 9)
            return false;
        for (quint32 k = 0; k < *subtables; ++k) {
            const auto sub = u16(t, lookup + 6 + 2 * qsizetype(k));
            const auto extType = sub ? u16(t, lookup + *sub + 2) : std::nullopt;
            if (!extType || *extType != 2)
                return false;
        }
    }
    return true;
}

} // namespace

bool shapesByPairs(const QRawFont& font) {
    if (!font.isValid())
        return false;
    // Tables of the other shaping model lay texts out by rules of their own.
    for (const char* aat : {"morx", "mort", "kerx", "trak"})
        if (!font.fontTable(aat).isEmpty())
            return false;
    const QByteArray gsub = font.fontTable("GSUB");
    if (!gsub.isEmpty() &&
        !forEachFeature(gsub, [](const char* tag, qsizetype) { return optionalSubstitution(tag); }))
        return false;
    const QByteArray gpos = font.fontTable("GPOS");
    if (gpos.isEmpty())
        return true; // a legacy kerning table holds pairs only
    int budget = 4096;
    return forEachFeature(gpos, [&](const char* tag, qsizetype feature) {
        if (std::equal(tag, tag + 4, "kern"))
            return pairLookupsOnly(gpos, feature, budget);
        return std::equal(tag, tag + 4, "mark") || std::equal(tag, tag + 4, "mkmk");
    });
}

} // namespace quor
