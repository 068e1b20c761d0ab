/*
 * Checks the What's New dialog. The notes test draws a change log with drawNotes, then draws the
 * pieces it should turn into with the same label and paragraph widgets, and compares the two
 * vertex lists byte for byte and the cursor height after each. It runs at two UI scales. A second
 * test opens the dialog in each language and checks its title and the French note that the notes
 * are only in English.
 */
#include "ui/dialogs/whats_new.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "app/app.h"
#include "drawn_text.h"
#include "headless_gui.h"
#include "imgui_internal.h"
#include "release/tr.h"
#include "ui/palette.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {
namespace {

// The vertices one drawing added and the cursor height it ended at.
struct Drawn {
  std::vector<ImDrawVert> vertices;
  float cursorY = 0.0f;
};

// What body adds to the window's draw list from the same start, and where it leaves the cursor.
Drawn drawnBy(HeadlessGui& gui, const std::function<void()>& body) {
  // Both drawings start from cursor (30, 40) with wrapping at 600, so any difference comes from
  // the body alone.
  Drawn drawn;
  gui.frame([&] {
    ImGui::SetCursorPos(ImVec2(30.0f, 40.0f));
    ImGui::PushTextWrapPos(600.0f);
    // Only the vertices added by the body are kept, so the window's own frame does not enter the
    // comparison.
    drawn.vertices = verticesAddedBy(ImGui::GetWindowDrawList(), body);
    ImGui::PopTextWrapPos();
    drawn.cursorY = ImGui::GetCursorPosY();
  });
  return drawn;
}

// Sizes first, then a byte compare; two empty lists count as equal without calling memcmp.
bool sameVertices(const std::vector<ImDrawVert>& a, const std::vector<ImDrawVert>& b) {
  if (a.size() != b.size()) return false;
  return a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(ImDrawVert)) == 0;
}

// One drawn piece of the notes: a 4-point gap, a violet sub-heading or a paragraph.
struct Piece {
  // The kinds of piece the change log is expected to turn into.
  enum Kind { gap, subheading, text } kind;
  const char* shown;
};

// Mirrors the notes' drawing: the gap grows with uiScale, sub-headings use label at 19 in violet,
// and text uses paragraph at 17.
void drawPieces(const std::vector<Piece>& pieces) {
  for (const Piece& piece : pieces) {
    switch (piece.kind) {
      case Piece::gap:
        ImGui::Dummy(ImVec2(0.0f, 4.0f * uiScale));
        break;
      case Piece::subheading:
        label(piece.shown, 19.0f, colViolet);
        break;
      case Piece::text:
        paragraph(piece.shown, 17.0f, colText);
        break;
    }
  }
}

// The parameter is the UI scale passed to HeadlessGui.
class NotesLayout : public testing::TestWithParam<float> {};

TEST_P(NotesLayout, DrawsHeadingsBulletsAndParagraphsWithoutMarks) {
  struct Case {
    const char* changelog;
    std::vector<Piece> pieces;
  };
  // Each change log paired with the pieces it should draw. "###" with nothing after stays as text,
  // while "### " gives a gap and an empty sub-heading. "-no bullet" lacks the space, so it gets no
  // bullet. The indented "joined here" continues the bullet above. Blank and whitespace-only lines
  // each give one gap, and an empty log still gives one gap.
  const Case cases[] = {
      {"- a **bold** word and [a link](https://x.example/a)\n  joined here\n### Fixed",
       {{Piece::text, "• a bold word and a link joined here"},
        {Piece::gap, ""},
        {Piece::subheading, "Fixed"}}},
      {"### `Added` [now](u)\n",
       {{Piece::gap, ""}, {Piece::subheading, "Added now"}, {Piece::gap, ""}}},
      {"###", {{Piece::text, "###"}}},
      {"### ", {{Piece::gap, ""}, {Piece::subheading, ""}}},
      {"-no bullet\n- `code`", {{Piece::text, "-no bullet"}, {Piece::text, "• code"}}},
      {"one\n\n   \ntwo",
       {{Piece::text, "one"}, {Piece::gap, ""}, {Piece::gap, ""}, {Piece::text, "two"}}},
      {"  kept indented", {{Piece::text, "  kept indented"}}},
      {"", {{Piece::gap, ""}}},
  };
  HeadlessGui gui(GetParam());
  // Sharp edges keep both drawings' vertices comparable.
  gui.sharpEdges();
  for (const Case& c : cases) {
    // A first frame bakes every glyph, so both drawings below see the same atlas.
    drawnBy(gui, [&] { drawNotes(c.changelog); });
    drawnBy(gui, [&] { drawPieces(c.pieces); });
    // Only this second pair of drawings is compared.
    const Drawn notes = drawnBy(gui, [&] { drawNotes(c.changelog); });
    const Drawn expected = drawnBy(gui, [&] { drawPieces(c.pieces); });
    EXPECT_TRUE(sameVertices(notes.vertices, expected.vertices)) << '"' << c.changelog << '"';
    EXPECT_FLOAT_EQ(notes.cursorY, expected.cursorY) << '"' << c.changelog << '"';
  }
  // Any error the GUI logged while drawing fails the test.
  EXPECT_TRUE(gui.errors().empty()) << gui.errors().front();
}

// Scale 2 checks that the gap and the text sizes both scale.
INSTANTIATE_TEST_SUITE_P(Scales, NotesLayout, testing::Values(1.0f, 2.0f));

}  // namespace
}  // namespace scf

namespace scf {
namespace {

// The notes are the change log's own English: in French the dialog says so under its title.
TEST(WhatsNewDialog, SaysInFrenchThatTheNotesAreInEnglish) {
  for (bool french : {false, true}) {
    SCOPED_TRACE(french);
    setLanguage(french ? "fr" : "en");
    // A fresh App and GUI in each language, so nothing from the English pass carries over.
    App app;
    app.identity.displayVersion = "0.9.0";
    app.identity.changelogText = "- a faster build\n";
    app.showWhatsNew = true;
    HeadlessGui gui;
    // Three frames, so the popup opens and its glyphs are baked before it is read.
    for (int i = 0; i < 3; ++i)
      gui.frame([&] { drawWhatsNewDialog(app); });
    ImGuiWindow* dialog = ImGui::FindWindowByName("##whatsnew");
    ASSERT_NE(dialog, nullptr);
    const std::vector<DrawnRun> runs = drawnRuns(dialog->DrawList);
    // The note must appear in French and must not appear in English.
    EXPECT_EQ(findRun(runs, "Ces notes ne sont écrites qu'en anglais.") != nullptr, french);
    EXPECT_NE(findRun(runs, french ? "Nouveautés de la version 0.9.0" : "What's new in 0.9.0"),
              nullptr);
  }
  setLanguage("en");
}

}  // namespace
}  // namespace scf
