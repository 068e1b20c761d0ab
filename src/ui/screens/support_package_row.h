#pragma once

namespace scf {

struct App;

// "Save a support package": the button's label for the save's state ("Saving…" while it runs),
// with one identity, so the focus stays on it as its text changes.
const char* supportPackageLabel(const App& app);
// The button's width in pixels: the widest of its labels.
float supportPackageButtonWidth(float fontPt);
// The button, on the current line (the stopped screen's row, the game failure card's); height
// in pixels. Disabled while a package is being saved.
void supportPackageButton(App& app, float height, float fontPt);
// The answer under the buttons once a save ended: where the package went, with "Show in
// folder", or why it could not be saved. Brought into view when new.
void drawSupportPackageAnswer(App& app, float contentWidth);

}  // namespace scf
