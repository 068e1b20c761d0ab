#pragma once

namespace scf {

// What the launcher says back after the player did something (a refused disc, the update
// check's answer) is brought into the card's view when it is new, wherever the card was
// scrolled: an answer below the fold looks as if nothing happened.
//
// Before drawing the answer: where it starts.
float answerTop();
// After drawing it: scrolls the current window so that everything from top to the last item is
// in view when fresh (the answer is new in this frame), and records the answer's rectangle for
// the layout tests.
void answerDrawn(float top, bool fresh);

// What the layout record calls an answer's rectangle.
inline constexpr const char* kAnswerRecord = "[answer]";

}  // namespace scf
