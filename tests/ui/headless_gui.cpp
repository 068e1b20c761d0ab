/*
 * Runs a Dear ImGui context with no window or renderer, so tests can build frames, feed mouse and
 * key input, and read back what was drawn. The constructor saves the global uiScale and replaces
 * it with the given scale, and the destructor restores it. Errors the context reports are
 * collected in errors_ instead of stopping the run. frame wraps the body in a borderless window
 * that covers the display, while bareFrame leaves window creation to the body. click and pressKey
 * spread one input over several frames so ImGui sees each change of state.
 */
#include "headless_gui.h"

#include <algorithm>

#include "imgui_internal.h"
#include "ui/headless_textures.h"
#include "ui/look_and_feel.h"
#include "window/window.h"

namespace scf {

HeadlessGui::HeadlessGui(float scale, ImVec2 display) {
  previousScale_ = uiScale;
  uiScale = scale;
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = display;
  io.DeltaTime = 1.0f / 60.0f;
  // With this flag ImGui issues texture requests, which finishFrame passes to
  // acceptTextureRequests after every Render.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
  // A captureless lambda converts to the callback pointer, and the instance arrives through
  // ErrorCallbackUserData, set next.
  context_->ErrorCallback = [](ImGuiContext*, void* self, const char* message) {
    static_cast<HeadlessGui*>(self)->errors_.emplace_back(message);
  };
  context_->ErrorCallbackUserData = this;
  ImGui::StyleColorsDark();
  applyLookAndFeel();
}

HeadlessGui::~HeadlessGui() {
  // uiScale returns to the value it had at construction, so a test that wants another scale
  // destroys the old instance before creating a new one.
  ImGui::DestroyContext(context_);
  uiScale = previousScale_;
}

void HeadlessGui::sharpEdges() {
  ImGuiStyle& style = ImGui::GetStyle();
  style.AntiAliasedFill = false;
  style.AntiAliasedLines = false;
  style.AntiAliasedLinesUseTex = false;
}

void HeadlessGui::finishFrame() {
  ImGui::Render();
  acceptTextureRequests();
}

void HeadlessGui::bareFrame(const std::function<void()>& body) {
  ImGui::NewFrame();
  body();
  finishFrame();
}

void HeadlessGui::frame(const std::function<void()>& body) {
  bareFrame([&] {
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("##test", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoSavedSettings);
    body();
    ImGui::End();
  });
}

void HeadlessGui::moveMouse(ImVec2 pos) {
  ImGui::GetIO().AddMousePosEvent(pos.x, pos.y);
}

void HeadlessGui::click(ImVec2 pos, const std::function<void()>& body, bool bare) {
  // bare picks whether body draws on its own or inside the full-display window that frame
  // provides.
  auto run = [&] { bare ? bareFrame(body) : frame(body); };
  moveMouse(pos);
  // The second frame of a new window applies keyboard navigation's first pick, which would
  // take a press made in that frame for a keyboard one.
  run();
  run();
  // The press lands in the third frame and the release in the fourth, so a widget sees a full
  // click at a mouse position it already knew.
  ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, true);
  run();
  ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, false);
  run();
}

void HeadlessGui::pressKey(ImGuiKey key, const std::function<void()>& body) {
  ImGui::GetIO().AddKeyEvent(key, true);
  bareFrame(body);
  ImGui::GetIO().AddKeyEvent(key, false);
  bareFrame(body);
}

// The copy covers only what body appends: from the buffer's size before the call to its size
// after.
std::vector<ImDrawVert> verticesAddedBy(ImDrawList* drawList, const std::function<void()>& body) {
  const int first = drawList->VtxBuffer.Size;
  body();
  return {drawList->VtxBuffer.Data + first, drawList->VtxBuffer.Data + drawList->VtxBuffer.Size};
}

// Colours must match exactly as packed values, and min and max are written only when some vertex
// matches, which the return value reports.
bool boundsOfColour(const std::vector<ImDrawVert>& vertices, ImU32 colour, ImVec2& min,
                    ImVec2& max) {
  bool found = false;
  for (const ImDrawVert& vertex : vertices) {
    if (vertex.col != colour) continue;
    if (!found) {
      min = max = vertex.pos;
      found = true;
    }
    min = ImMin(min, vertex.pos);
    max = ImMax(max, vertex.pos);
  }
  return found;
}

}  // namespace scf
