// The compiled catalogues and the lookup over them: the English text is each text's id, every
// language's table is searchable and keeps the format directives of its ids, and a language is
// found from its code or a desktop locale name.
#include "release/catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "release/tr.h"

namespace scf {
namespace {

// Saves the current language before each test and sets it back after, since every test switches
// it.
class Catalogues : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = std::string(language()); }
  void TearDown() override { setLanguage(saved_); }

 private:
  std::string saved_;
};

// Lists the printf conversions of a text in order: optional flags, width and precision, an
// optional ll, l or z length, then a letter or %. For example, Only %.1f GB free gives {%.1f}.
// Comparing two such lists shows whether a translation kept its directives.
std::vector<std::string> conversions(const std::string& text) {
  static const std::regex conversion(R"re(%[-+ #0-9.]*(?:ll|l|z)?[a-zA-Z%])re");
  std::vector<std::string> out;
  for (std::sregex_iterator it(text.begin(), text.end(), conversion), end; it != end; ++it)
    out.push_back(it->str());
  return out;
}

TEST_F(Catalogues, EnglishIsEachTextItselfAndFrenchItsTranslation) {
  struct Case {
    const char* code;
    const char* english;
    const char* said;
  };
  // The ##play suffix is part of the id and stays in the French text. A text with no entry comes
  // back unchanged.
  const Case cases[] = {
      {"en", "Play##play", "Play##play"},
      {"fr", "Play##play", "Jouer##play"},
      {"fr", "Settings", "Réglages"},
      {"fr", "Only %.1f GB free on this drive.", "Seulement %.1f Go libres sur ce disque."},
      {"fr", "a text no catalogue has", "a text no catalogue has"},
      {"en", "Maintenance", "Maintenance"},
  };
  for (const Case& c : cases) {
    setLanguage(c.code);
    EXPECT_STREQ(tr(c.english), c.said) << c.code << ": " << c.english;
  }
  // The decimal separator follows the current language: a comma for French, a point for English.
  setLanguage("fr");
  EXPECT_EQ(decimalSeparator(), ',');
  setLanguage("en");
  EXPECT_EQ(decimalSeparator(), '.');
}

TEST_F(Catalogues, ACodeWithoutACatalogueGivesEnglish) {
  // Codes must match exactly. Upper case, a region suffix, a full name or a trailing newline all
  // fall back to English, even right after French was set.
  for (const char* code : {"xx", "", "FR", "fr_FR", "english", "fr\n"}) {
    setLanguage("fr");
    setLanguage(code);
    EXPECT_EQ(language(), "en") << code;
    EXPECT_STREQ(tr("Play##play"), "Play##play") << code;
  }
}

TEST_F(Catalogues, EveryLanguageIsListedInItsOwnNameEnglishFirst) {
  const auto list = languages();
  // English comes first and is counted in kCatalogueCount. Every listed code must then be accepted
  // by setLanguage unchanged.
  ASSERT_EQ(list.size(), kCatalogueCount);
  EXPECT_EQ(list[0].code, "en");
  EXPECT_EQ(list[0].ownName, "English");
  bool french = false;
  for (const Language& each : list) {
    EXPECT_FALSE(each.ownName.empty()) << each.code;
    if (each.code == "fr") {
      french = true;
      EXPECT_EQ(each.ownName, "Français");
    }
    setLanguage(each.code);
    EXPECT_EQ(language(), each.code);
  }
  EXPECT_TRUE(french);
}

TEST_F(Catalogues, LocaleNamesFindTheirLanguage) {
  struct Case {
    const char* locale;
    const char* code;
  };
  // A known code followed by a region, encoding or @ suffix finds its language. C, POSIX, C.UTF-8,
  // empty and unknown names give an empty code, and frx is not taken for fr.
  const Case cases[] = {
      {"fr_FR.UTF-8", "fr"},
      {"fr", "fr"},
      {"fr-CA", "fr"},
      {"fr_BE@euro", "fr"},
      {"en_US.UTF-8", "en"},
      {"en_GB", "en"},
      {"C", ""},
      {"POSIX", ""},
      {"", ""},
      {"xx_YY.UTF-8", ""},
      {"C.UTF-8", ""},
      {"frx", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(languageOfLocale(c.locale), c.code) << c.locale;
}

// "1 texture", "7 textures": each language's own plural rule picks the form.
TEST_F(Catalogues, CountsTakeTheFormOfEachLanguagesPluralRule) {
  // trn takes the English singular and plural, and the chosen form still holds %lu for the caller
  // to fill. English uses the singular only for 1, while French also uses it for 0. Russian has
  // three forms: 1 and 21 take the first, 3 and 22 the second, and 5, 11 and 12 the third.
  const char* one = "%lu enhanced texture, in your user folder.";
  const char* many = "%lu enhanced textures, in your user folder.";
  struct Case {
    const char* code;
    unsigned long n;
    const char* form;
  };
  const Case cases[] = {
      {"en", 1, "%lu enhanced texture, in your user folder."},
      {"en", 0, "%lu enhanced textures, in your user folder."},
      {"en", 7, "%lu enhanced textures, in your user folder."},
      {"fr", 0, "%lu texture améliorée, dans votre dossier utilisateur."},
      {"fr", 1, "%lu texture améliorée, dans votre dossier utilisateur."},
      {"fr", 7, "%lu textures améliorées, dans votre dossier utilisateur."},
      {"de", 1, "%lu verbesserte Textur, in deinem Benutzerordner."},
      {"de", 0, "%lu verbesserte Texturen, in deinem Benutzerordner."},
      {"pt_BR", 1, "%lu textura melhorada, na sua pasta de usuário."},
      {"pt_BR", 2, "%lu texturas melhoradas, na sua pasta de usuário."},
      {"ru", 1, "%lu улучшенная текстура, в вашей папке пользователя."},
      {"ru", 21, "%lu улучшенная текстура, в вашей папке пользователя."},
      {"ru", 3, "%lu улучшенные текстуры, в вашей папке пользователя."},
      {"ru", 22, "%lu улучшенные текстуры, в вашей папке пользователя."},
      {"ru", 5, "%lu улучшенных текстур, в вашей папке пользователя."},
      {"ru", 11, "%lu улучшенных текстур, в вашей папке пользователя."},
      {"ru", 12, "%lu улучшенных текстур, в вашей папке пользователя."},
  };
  for (const Case& c : cases) {
    setLanguage(c.code);
    EXPECT_STREQ(trn(one, many, c.n), c.form) << c.code << " " << c.n;
  }
}

TEST_F(Catalogues, TablesAreSortedAndKeepTheirIdsFormatDirectives) {
  // Index 0 is skipped. Every other table must have more than ten entries with keys in strictly
  // increasing strcmp order, which also rules out duplicate keys.
  for (std::size_t i = 1; i < kCatalogueCount; ++i) {
    const Catalogue& catalogue = kCatalogues[i];
    ASSERT_GT(catalogue.count, 10u) << catalogue.code;
    for (std::size_t e = 0; e < catalogue.count; ++e) {
      const CatalogueEntry& entry = catalogue.entries[e];
      if (e > 0) {
        EXPECT_LT(std::strcmp(catalogue.entries[e - 1].key, entry.key), 0)
            << catalogue.code << ": " << entry.key;
      }
      // A key may carry a prefix ended by a \x04 byte; the English text is what follows it.
      const char* english = std::strchr(entry.key, '\x04');
      english = english ? english + 1 : entry.key;
      const char* form = entry.text;
      // Plural forms are stored one after another, each ended by a NUL, so the next form starts
      // just past the terminator; entry.forms gives how many there are.
      for (std::size_t f = 0; f < entry.forms; ++f, form += std::strlen(form) + 1) {
        EXPECT_FALSE(std::string(form).empty()) << catalogue.code << ": " << english;
        // Only single-form entries must match their id's directives exactly; plural forms are only
        // required to be non-empty.
        if (entry.forms == 1) {
          EXPECT_EQ(conversions(form), conversions(english)) << catalogue.code << ": " << english;
        }
      }
    }
  }
}

}  // namespace
}  // namespace scf
