#pragma once
// What a font's own tables say about laying out short texts.

class QRawFont;

namespace quor {

// Whether the font lays a text of letters, digits and signs below U+0250 (no marks) out as the
// characters' own glyphs side by side, each moved only by the kerning of the pair it starts: no
// substitution on by default (ligatures, contextual forms, composition) and no positioning but
// pair kerning (and marks'). Then such a text is as wide as its characters' advances and its
// pairs' kerning, and its glyphs can be placed without laying it out. False where unsure.
bool shapesByPairs(const QRawFont& font);

} // namespace quor
