#pragma once

namespace scf {

struct App;

// "##remove-textures": asks before the enhanced textures are removed (making them again may take
// an hour). Asked for by the panel's Remove; Escape and the pad's B keep them.
void askToRemoveTextures();
void drawRemoveTexturesDialog(App& app);

}  // namespace scf
