#pragma once
// A run with no screen and nobody to answer: the program started on Qt's offscreen platform with
// QUORBOOK_OFFSCREEN_CHECK set to "yes" or "no" (how the package's check starts the installed
// program). Its boxes are written to standard output instead of waiting for a click that cannot
// come; the first question of the run (at start-up, the first-start offer) is answered with that
// word and any later one with Cancel; and once start-up is done the window's state is written and
// the program ends. On any other platform, or with the variable unset, nothing changes.

#include "core/seams.h"

#include <optional>

class TFormQuor;

namespace quor {

// The answer the check gives, when this run is such a check.
std::optional<Answer> offscreenCheckAnswer();
// The seams with their boxes replaced by the check's.
Seams withOffscreenCheck(Seams seams, Answer answer);
// Writes the window's state after start-up: "page: CAPTION", "data folder: DIR", "ended: 0|1".
void reportOffscreenCheck(TFormQuor& form);

} // namespace quor
