#pragma once

namespace scf {

struct App;

// The language chooser: a pill naming the interface language in itself. A click, A or Enter
// opens the list of every language, each in its own name; choosing one switches every text at
// once (kept texts too: they are translated when drawn) and keeps the code in launcher.ini.
// id tells two choosers apart (the header's and the Settings tab's).
void languageChooser(App& app, const char* id, float fontPt);

// The width the chooser's pill takes, in pixels.
float languageChooserWidth(float fontPt);

}  // namespace scf
