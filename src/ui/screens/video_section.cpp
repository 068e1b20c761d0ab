/*
 * Draws the Settings tab's window options, which are the mode pills and a resolution list. They
 * edit app.video in place and are stored whenever a choice is clicked. A width of zero stands for
 * the game's default size. saveVideoSettings writes 640×448 in that case without changing
 * app.video, so the list keeps showing its default entry. After a save, app.videoSaved keeps the
 * note under the options visible.
 */
#include "ui/screens/video_section.h"

#include <cstdio>

#include "app/app.h"
#include "app/settings_store.h"
#include "imgui.h"
#include "release/tr.h"
#include "ui/fonts.h"
#include "ui/layout_record.h"
#include "ui/palette.h"
#include "ui/screens/resolution_choices.h"
#include "ui/widget_trace.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/gap.h"
#include "ui/widgets/pill.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {
namespace {

struct WindowMode {
  const char* value;  // as video.ini stores it
  const char* label;  // English, translated when drawn
};

// The array's order is the order of the pills on screen, and each pill's index goes into its ID.
constexpr WindowMode kWindowModes[] = {
    {"windowed", N_("Windowed")},
    {"fullscreen", N_("Full screen")},
    {"borderless", N_("Borderless window")},
};

// The game's own size when video.ini names none.
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 448;

// True when a pill was clicked.
bool drawModePills(VideoSettings& video) {
  bool changed = false;
  int index = 0;
  for (const WindowMode& mode : kWindowModes) {
    if (index > 0) ImGui::SameLine(0.0f, 8.0f * uiScale);
    char id[96];
    // The index suffix keeps each pill's ID distinct even if two translated labels were the same.
    std::snprintf(id, sizeof(id), "%s##mode%d", tr(mode.label), index);
    // A pill is selected when the stored mode string equals its value. A mode string not in the
    // list selects no pill.
    if (pill(id, video.mode == mode.value, 18.0f)) {
      video.mode = mode.value;
      changed = true;
    }
    ++index;
  }
  return changed;
}

// True when an item was chosen.
bool drawSizeCombo(VideoSettings& video, int monitorWidth, int monitorHeight) {
  const char* defaultText = tr("Game default (640 × 448)");
  char preview[64];
  // A width of zero shows the default entry's text as the preview.
  if (video.width == 0) {
    std::snprintf(preview, sizeof(preview), "%s", defaultText);
  } else {
    std::snprintf(preview, sizeof(preview), "%d × %d", video.width, video.height);
  }
  bool changed = false;
  ImGui::PushFont(textFont(), 18.0f * uiScale);
  ImGui::SetNextItemWidth(320.0f * uiScale);
  // Tall enough for every size at once: the list never needs scrolling.
  const bool open = ImGui::BeginCombo("##resolution", preview, ImGuiComboFlags_HeightLarge);
  // While open, the last item is the list's window, not the box.
  if (!open) {
    // These calls run only while the box is closed, when the last item is the box itself.
    recordLayout(preview, ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    focusRingOnLastItem(ImGui::GetStyle().FrameRounding);
    traceItem("Resolution##resolution", false);
  }
  if (open) {
    // The default entry is marked while width is zero and sets both sizes to zero.
    if (ImGui::Selectable(defaultText, video.width == 0)) {
      video.width = 0;
      video.height = 0;
      changed = true;
    }
    // The sizes on offer come from the monitor's size. A stored size that is not among them marks
    // no entry, but the preview still shows it.
    for (const Resolution& size : resolutionChoices(monitorWidth, monitorHeight)) {
      char item[64];
      std::snprintf(item, sizeof(item), "%d × %d", size.first, size.second);
      if (ImGui::Selectable(item, size.first == video.width && size.second == video.height)) {
        video.width = size.first;
        video.height = size.second;
        changed = true;
      }
    }
    ImGui::EndCombo();
  }
  // Pairs with the PushFont above whether or not the list was open.
  ImGui::PopFont();
  return changed;
}

}  // namespace

void saveVideoSettings(App& app) {
  // Works on a copy, so the default size is written to the file while app.video keeps a width of
  // zero. For example, a width of 0 is stored as 640×448.
  VideoSettings copy = app.video;
  if (copy.width == 0) {
    copy.width = kDefaultWidth;
    copy.height = kDefaultHeight;
  }
  storeVideoSettings(app, copy);
  app.video.loaded = true;
  app.videoSaved = true;
}

void drawVideoSection(App& app, int monitorWidth, int monitorHeight) {
  VideoSettings& video = app.video;
  label(tr("Window"), 17.0f, colLabel);
  bool changed = drawModePills(video);

  gap(6.0f);
  label(tr("Resolution"), 17.0f, colLabel);
  // Borderless uses the monitor's size, so the list is not drawn and the stored size is left as it
  // is.
  if (video.mode == "borderless") {
    label(tr("The monitor's own size."), 18.0f, colMuted);
  } else {
    // The list is drawn before changed is tested, so an earlier pill click never short-circuits it
    // away.
    changed = drawSizeCombo(video, monitorWidth, monitorHeight) || changed;
  }

  // Stores only on a click, so settings are written once per change rather than every frame.
  if (changed) saveVideoSettings(app);
  if (app.videoSaved) {
    label(tr("Saved. The game uses it the next time it starts."), 16.0f, colGood);
  }
}

}  // namespace scf
