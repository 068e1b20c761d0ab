// Every character of every catalogue, and of the English texts, has a glyph in the embedded Exo 2:
// a translation never shows a missing-glyph box.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "headless_gui.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "release/catalogue.h"
#include "ui/fonts.h"

namespace scf {
namespace {

// The characters of a text the font has no glyph for, added to missing.
void findMissing(const char* text, std::set<unsigned>& missing) {
  const char* end = text + std::strlen(text);
  while (text < end) {
    unsigned int c = 0;
    const int length = ImTextCharFromUtf8(&c, text, end);
    text += length > 0 ? length : 1;
    if (c == '\n' || c == 0x04) continue;  // line breaks, and the context's separator in keys
    if (!uiFont->IsGlyphInFont(static_cast<ImWchar>(c))) missing.insert(c);
  }
}

TEST(CatalogueGlyphs, EveryCharacterOfEveryCatalogueHasAGlyphInExo2) {
  HeadlessGui gui(1.0f);
  ASSERT_NE(uiFont, nullptr);
  ASSERT_GT(exo2ResourceSize(), 0u);
  ASSERT_GT(kCatalogueCount, 1u);
  for (std::size_t i = 0; i < kCatalogueCount; ++i) {
    const Catalogue& catalogue = kCatalogues[i];
    std::set<unsigned> missing;
    findMissing(catalogue.ownName, missing);
    for (std::size_t e = 0; e < catalogue.count; ++e) {
      const CatalogueEntry& entry = catalogue.entries[e];
      findMissing(entry.key, missing);
      const char* form = entry.text;
      for (std::size_t f = 0; f < entry.forms; ++f, form += std::strlen(form) + 1)
        findMissing(form, missing);
    }
    std::string list;
    for (unsigned c : missing) {
      char code[16];
      std::snprintf(code, sizeof code, " U+%04X", c);
      list += code;
    }
    EXPECT_EQ(list, "") << catalogue.code << " has characters Exo 2 cannot draw";
  }
}

}  // namespace
}  // namespace scf
