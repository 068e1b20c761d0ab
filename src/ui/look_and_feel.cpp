/*
 * Sets up the GUI library's look for the launcher: keyboard and pad navigation, no settings or log
 * file, the fonts, then the scaled style and the colours. Every size in applyStyle is a base value
 * times uiScale, and the colours do not scale. applyLookAndFeel runs these steps in order.
 */
#include "ui/look_and_feel.h"

#include "imgui_internal.h"
#include "platform/fonts.h"
#include "ui/fonts.h"
#include "window/display_scale.h"
#include "window/window.h"

namespace scf {
namespace {

// Turns 0-255 channels into the 0-1 floats an ImVec4 colour holds; alpha is already given as 0-1.
// Example: rgba(255, 0, 0, 1.0f) is (1, 0, 0, 1).
ImVec4 rgba(int r, int g, int b, float a) {
  return ImVec4(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, a);
}

void applyColours(ImGuiStyle& style) {
  ImVec4* c = style.Colors;
  const ImVec4 clear = rgba(0, 0, 0, 0);
  c[ImGuiCol_Text] = rgba(232, 239, 255, 1.0f);
  c[ImGuiCol_TextDisabled] = rgba(112, 129, 166, 1.0f);
  // Plain windows and children are fully transparent, so whatever is drawn under them shows
  // through; only popups get the near-opaque PopupBg.
  c[ImGuiCol_WindowBg] = clear;
  c[ImGuiCol_ChildBg] = clear;
  c[ImGuiCol_BorderShadow] = clear;
  c[ImGuiCol_ScrollbarBg] = clear;
  c[ImGuiCol_PopupBg] = rgba(6, 11, 32, 0.97f);
  c[ImGuiCol_Border] = rgba(140, 170, 255, 0.18f);
  c[ImGuiCol_Separator] = rgba(140, 170, 255, 0.18f);
  c[ImGuiCol_FrameBg] = rgba(30, 50, 120, 0.35f);
  // Frames and buttons share each state's colour, so inputs and buttons look alike at rest,
  // hovered and active.
  c[ImGuiCol_Button] = rgba(30, 50, 120, 0.35f);
  c[ImGuiCol_FrameBgHovered] = rgba(50, 80, 170, 0.45f);
  c[ImGuiCol_ButtonHovered] = rgba(50, 80, 170, 0.45f);
  c[ImGuiCol_FrameBgActive] = rgba(70, 100, 200, 0.55f);
  c[ImGuiCol_ButtonActive] = rgba(70, 100, 200, 0.55f);
  c[ImGuiCol_ScrollbarGrab] = rgba(110, 140, 230, 0.5f);
  c[ImGuiCol_ScrollbarGrabHovered] = rgba(126, 166, 255, 0.7f);
  c[ImGuiCol_ScrollbarGrabActive] = rgba(183, 155, 255, 0.8f);
  c[ImGuiCol_CheckMark] = rgba(79, 224, 163, 1.0f);
  c[ImGuiCol_SliderGrab] = rgba(126, 166, 255, 1.0f);
  c[ImGuiCol_PlotHistogram] = rgba(126, 166, 255, 1.0f);
  c[ImGuiCol_SliderGrabActive] = rgba(183, 155, 255, 1.0f);
  c[ImGuiCol_Header] = rgba(183, 155, 255, 0.22f);
  c[ImGuiCol_HeaderHovered] = rgba(126, 166, 255, 0.28f);
  c[ImGuiCol_HeaderActive] = rgba(183, 155, 255, 0.4f);
  c[ImGuiCol_TextSelectedBg] = rgba(110, 150, 255, 0.4f);
  c[ImGuiCol_NavCursor] = rgba(185, 208, 255, 1.0f);
  // Darkens everything behind an open modal, such as the quit and remove-textures dialogs.
  c[ImGuiCol_ModalWindowDimBg] = rgba(1, 3, 10, 0.7f);
}

}  // namespace

void applyStyle() {
  ImGuiStyle& style = ImGui::GetStyle();
  const float s = uiScale;
  // Matches the 20 * uiScale size the UI font is loaded at in loadFonts.
  style.FontSizeBase = 20.0f * s;
  // Windows have no padding by default; the main window pushes its own 28 by 24 padding around the
  // dialogs.
  style.WindowPadding = ImVec2(0.0f, 0.0f);
  style.WindowRounding = 14.0f * s;
  style.WindowBorderSize = 0.0f;
  style.ChildRounding = 14.0f * s;
  style.PopupRounding = 12.0f * s;
  style.PopupBorderSize = 1.0f;
  style.FramePadding = ImVec2(14.0f * s, 9.0f * s);
  style.FrameRounding = 12.0f * s;
  style.FrameBorderSize = 1.0f;
  style.ItemSpacing = ImVec2(12.0f * s, 12.0f * s);
  style.ItemInnerSpacing = ImVec2(10.0f * s, 8.0f * s);
  style.ScrollbarSize = 12.0f * s;
  style.ScrollbarRounding = 10.0f * s;
  style.GrabRounding = 10.0f * s;
  style.SelectableTextAlign = ImVec2(0.0f, 0.5f);
  applyColours(style);
}

void configureNavigation() {
  ImGuiIO& io = ImGui::GetIO();
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
  // Escape and the pad's B go back; they never leave the page without a focused item.
  io.ConfigNavEscapeClearFocusItem = false;
  io.ConfigNavEscapeClearFocusWindow = false;
  // Ctrl+Tab and Ctrl+Shift+Tab switch the launcher's tabs, not the GUI library's windows.
  ImGuiContext& g = *GImGui;
  g.ConfigNavWindowingKeyNext = ImGuiKey_None;
  g.ConfigNavWindowingKeyPrev = ImGuiKey_None;
}

void applyLookAndFeel() {
  ImGuiIO& io = ImGui::GetIO();
  configureNavigation();
  // Null file names keep the library from reading or writing its settings and log files, so no
  // window state carries over between runs.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // An empty or unreadable fixed-width path leaves loadFonts using the UI font for fixed-width
  // text too.
  loadFonts(fixedWidthFontPath());
  applyStyle();
  // applyStyle reads uiScale on every call, so registering it here rebuilds every scaled size when
  // the scale changes.
  setStyleAtNewScale(applyStyle);
}

}  // namespace scf
