#pragma once

namespace scf {

struct App;

// Below this window height (in points) the header is compact: the card needs the room so that a
// page's main action and the answer to what the player just did stay in view.
inline constexpr float kCompactHeaderBelow = 760.0f;

// Where the card starts below the header, in points, for a window this many points tall.
float headerHeight(float windowHeightPoints);

// The makers' credit, the language button or the tabs, and the title, over the column that
// starts at left and is width pixels wide; in a short window the title and subtitle share one
// line and the credit gives way.
void drawHeader(App& app, float left, float width);

}  // namespace scf
