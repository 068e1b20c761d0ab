#pragma once

namespace scf {

// A secondary button that puts something on the clipboard and then reads "Copied" for two
// seconds. Both labels carry one identity ("…###id"), so the focus stays on the button as its
// text changes, and it is as wide as the wider of them so nothing beside it moves. `now` is the
// caller's clock and copiedAt the time of its last press, kept by the caller; true when pressed
// (the caller copies then).
bool copyButton(const char* copyLabel, const char* copiedLabel, float height, float fontPt,
                double now, double& copiedAt);

}  // namespace scf
