/*
 * Tests the colour helper withAlpha, spaced text measuring, font loading and its fallbacks, and
 * the scaled style. Each test runs inside a HeadlessGui, so ImGui has a live context. The
 * LookAndFeel suite runs each case at scales 1 and 2 and multiplies the expected point sizes by
 * the scale. The font tests clear the atlas and call loadFonts again with no file, or with an
 * empty, short, junk or missing one. In each case monoFont must end up as the same font as uiFont.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "headless_gui.h"
#include "imgui_internal.h"
#include "platform/fonts.h"
#include "support/test_support.h"
#include "ui/fonts.h"
#include "ui/palette.h"
#include "ui/widgets/text.h"
#include "window/window.h"

namespace scf {
namespace {

TEST(WithAlpha, ClampsAndTruncatesTheAlphaByte) {
  struct Case {
    float alpha;
    unsigned expectedAlpha;
  };
  // The byte is alpha times 255, clamped and then truncated: 0.5 gives 127.5 and so 127, 0.999
  // gives 254.7 and so 254, and 0.003 gives 0.77 and so 0. Values outside 0 to 1 clamp to 0 or
  // 255, and NaN gives 0.
  const Case cases[] = {
      {1.0f, 255},
      {0.0f, 0},
      {0.5f, 127},
      {0.999f, 254},
      {0.25f, 63},
      {1.7f, 255},
      {-0.3f, 0},
      {0.003f, 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 255},
  };
  for (const Case& c : cases) {
    const ImU32 packed = withAlpha(0x7EA6FF, c.alpha);
    EXPECT_EQ(packed, IM_COL32(0x7E, 0xA6, 0xFF, c.expectedAlpha)) << "alpha " << c.alpha;
  }
}

TEST(WithAlpha, KeepsTheChannelsInTheGuiOrder) {
  // Reading the packed value back as float channels shows that 0x12 lands in red, so the hex RGB
  // is placed in ImGui's own byte order.
  const ImVec4 colour = ImGui::ColorConvertU32ToFloat4(withAlpha(0x123456, 1.0f));
  EXPECT_FLOAT_EQ(colour.x, 0x12 / 255.0f);
  EXPECT_FLOAT_EQ(colour.y, 0x34 / 255.0f);
  EXPECT_FLOAT_EQ(colour.z, 0x56 / 255.0f);
}

class LookAndFeel : public ::testing::TestWithParam<float> {};

TEST_P(LookAndFeel, MeasureSpacedAddsSpacingBetweenCharactersOnly) {
  HeadlessGui gui(GetParam());
  gui.frame([] {
    const float s = uiScale;
    struct Case {
      const char* text;
      float spacing;
      float added;  // points
    };
    // Spacing counts once per gap between characters, not per byte. "Scrap" has four gaps, so 2
    // points add 8. A single letter or an empty string adds nothing, and so does zero or negative
    // spacing. The four multi-byte UTF-8 characters give three gaps, so spacing 1 adds 3.
    const Case cases[] = {
        {"W", 2.0f, 0.0f},      {"Scrap", 2.0f, 8.0f}, {"Scrap", 0.0f, 0.0f},
        {"Scrap", -3.0f, 0.0f}, {"", 5.0f, 0.0f},      {"é›·…", 1.0f, 3.0f},
    };
    for (const Case& c : cases) {
      // The plain width is measured at 24 points times the scale, the same size measureSpaced is
      // given in points.
      const ImVec2 plain = textFont()->CalcTextSizeA(24.0f * s, FLT_MAX, 0.0f, c.text);
      const ImVec2 spaced = measureSpaced(c.text, 24.0f, c.spacing);
      EXPECT_FLOAT_EQ(spaced.x - plain.x, c.added * s) << '"' << c.text << "\" " << c.spacing;
      EXPECT_FLOAT_EQ(spaced.y, plain.y);
    }
    // Height is checked only to within 30 percent, because line height need not equal the font
    // size.
    EXPECT_NEAR(measureSpaced("Scrapfury", 52.0f, 0.0f).y, 52.0f * s, 52.0f * s * 0.3f)
        << "the size in points is multiplied by the scale";
  });
  EXPECT_TRUE(gui.errors().empty());
}

TEST_P(LookAndFeel, Exo2IsTheDefaultFontAndMonoIsFixedWidth) {
  HeadlessGui gui(GetParam());
  ImFont* font = ImGui::GetIO().FontDefault;
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font, uiFont);
  // A single source means no other face is merged into the default font.
  ASSERT_EQ(font->Sources.Size, 1);
  EXPECT_STREQ(font->Sources[0]->Name, "Exo 2");
  // The loaded data must be the whole embedded resource, and the next check keeps that resource
  // from being a tiny placeholder.
  EXPECT_EQ(static_cast<std::size_t>(font->Sources[0]->FontDataSize), exo2ResourceSize());
  EXPECT_GT(exo2ResourceSize(), 10000u);
  EXPECT_FLOAT_EQ(font->LegacySize, 20.0f * GetParam());

  gui.frame([] {
    EXPECT_EQ(ImGui::GetFont(), uiFont);
    EXPECT_FLOAT_EQ(ImGui::GetFontSize(), 20.0f * uiScale);
    // Exo 2 is proportional; the built-in face and a fixed-width one are not.
    const float narrow = uiFont->CalcTextSizeA(20.0f, FLT_MAX, 0.0f, "iiii").x;
    const float wide = uiFont->CalcTextSizeA(20.0f, FLT_MAX, 0.0f, "MMMM").x;
    EXPECT_LT(narrow * 2.0f, wide);
    // When no fixed-width face was found, monoFont shares uiFont and the equal-width check would
    // fail, so it is skipped.
    if (monoFont != uiFont) {
      EXPECT_FLOAT_EQ(monoFont->CalcTextSizeA(16.0f, FLT_MAX, 0.0f, "iiii").x,
                      monoFont->CalcTextSizeA(16.0f, FLT_MAX, 0.0f, "MMMM").x);
    }
    // Accented letters and typographic marks enter the atlas when first drawn.
    ImFontBaked* baked = uiFont->GetFontBaked(20.0f * uiScale);
    for (ImWchar c : {ImWchar(0xE9), ImWchar(0x2026), ImWchar(0x203A), ImWchar(0x2014)}) {
      EXPECT_TRUE(uiFont->IsGlyphInFont(c)) << c;
      EXPECT_NE(baked->FindGlyphNoFallback(c), nullptr) << c;
    }
  });
}

TEST_P(LookAndFeel, StyleIsScaledAndNoFileIsEverWritten) {
  HeadlessGui gui(GetParam());
  const float s = GetParam();
  const ImGuiIO& io = ImGui::GetIO();
  // With null file names, ImGui saves no window settings and writes no log.
  EXPECT_EQ(io.IniFilename, nullptr);
  EXPECT_EQ(io.LogFilename, nullptr);
  EXPECT_TRUE(io.ConfigFlags & ImGuiConfigFlags_NavEnableKeyboard);
  const ImGuiStyle& style = ImGui::GetStyle();
  EXPECT_FLOAT_EQ(style.FontSizeBase, 20.0f * s);
  EXPECT_FLOAT_EQ(style.FramePadding.x, 14.0f * s);
  EXPECT_FLOAT_EQ(style.ItemSpacing.y, 12.0f * s);
  EXPECT_FLOAT_EQ(style.WindowBorderSize, 0.0f);
  EXPECT_FLOAT_EQ(style.FrameBorderSize, 1.0f);
  EXPECT_FLOAT_EQ(style.SelectableTextAlign.y, 0.5f);
  EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_PopupBg]),
            IM_COL32(6, 11, 32, 247));
  // A packed value of 0 means the window background is fully transparent.
  EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_WindowBg]), 0u);
}

INSTANTIATE_TEST_SUITE_P(Scales, LookAndFeel, ::testing::Values(1.0f, 2.0f));

TEST(Fonts, WithoutAFixedWidthFaceNoticeDetailsUseExo2) {
  HeadlessGui gui;
  // The atlas is cleared so the checks see only what this loadFonts call adds.
  ImGui::GetIO().Fonts->Clear();
  loadFonts("");
  EXPECT_EQ(monoFont, uiFont);
  EXPECT_STREQ(uiFont->Sources[0]->Name, "Exo 2");
  EXPECT_EQ(ImGui::GetIO().FontDefault, uiFont);
}

TEST(Fonts, AnUnusableFixedWidthFileFallsBackToExo2) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "scf_ui_bad_fonts";
  fs::remove_all(dir);
  fs::create_directories(dir);
  struct Case {
    const char* name;
    std::size_t bytes;
  };
  // A size of npos means the file is never written, which covers a path that does not exist.
  const Case cases[] = {
      {"empty.ttf", 0},
      {"truncated.ttf", 12},
      {"garbage.ttf", 4096},
      {"missing.ttf", std::string::npos},
  };
  for (const Case& c : cases) {
    const fs::path path = dir / c.name;
    if (c.bytes != std::string::npos)
      std::ofstream(path, std::ios::binary) << std::string(c.bytes, 'x');
    HeadlessGui gui;
    ImGui::GetIO().Fonts->Clear();
    loadFonts(path.string());
    EXPECT_EQ(monoFont, uiFont) << c.name;
    EXPECT_STREQ(uiFont->Sources[0]->Name, "Exo 2") << c.name;
    // The atlas holds one font, so the rejected file left no entry behind.
    EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 1) << c.name;
    // Drawing accented text with an ellipsis checks that the fallback font still renders without
    // reporting errors.
    gui.frame([] { ImGui::TextUnformatted("Détails…"); });
    EXPECT_TRUE(gui.errors().empty()) << c.name << ": " << gui.errors().front();
  }
  fs::remove_all(dir);
}

TEST(Fonts, FixedWidthPathIsTheFirstThatExists) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "scf_ui_fonts";
  fs::remove_all(dir);
  // A directory named like a font file shows that directories do not count as existing files.
  fs::create_directories(dir / "folder.ttf");
  std::ofstream(dir / "b.ttf") << "x";
  std::ofstream(dir / "c.ttf") << "x";
  const std::string a = (dir / "a.ttf").string();
  const std::string b = (dir / "b.ttf").string();
  const std::string c = (dir / "c.ttf").string();
  const std::string folder = (dir / "folder.ttf").string();
  // a is absent and folder is a directory, so b is chosen ahead of the later c.
  EXPECT_EQ(firstExistingFile({a, folder, b, c}), b);
  EXPECT_EQ(firstExistingFile({a, folder}), "");
  EXPECT_EQ(firstExistingFile({}), "");
  fs::remove_all(dir);
}

// The preferred face is the one the system's own terminal uses: DejaVu Sans Mono on Linux,
// Cascadia Mono in the Windows font folder (found through WINDIR, C:\Windows without it).
TEST(Fonts, FixedWidthCandidatesStartWithTheSystemsTerminalFace) {
#ifdef _WIN32
  struct Case {
    const char* windir;
    const char* expected;
  };
  const Case cases[] = {
      {"D:\\Système", "D:\\Système\\Fonts\\CascadiaMono.ttf"},
      {"", "C:\\Windows\\Fonts\\CascadiaMono.ttf"},
  };
  for (const Case& c : cases) {
    testing::EnvGuard env;
    env.set("WINDIR", c.windir);
    EXPECT_EQ(fixedWidthFontCandidates().front(), c.expected) << c.windir;
  }
#else
  EXPECT_EQ(fixedWidthFontCandidates().front(),
            "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
#endif
}

}  // namespace
}  // namespace scf
