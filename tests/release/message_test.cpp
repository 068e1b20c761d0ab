// Kept texts are ids with their arguments: they are said in the language current when drawn, so
// a switch of language says a text kept before it in the new language.
#include "release/message.h"

#include <gtest/gtest.h>

#include <string>

#include "release/tr.h"

namespace scf {
namespace {

class Messages : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = std::string(language()); }
  void TearDown() override { setLanguage(saved_); }

 private:
  std::string saved_;
};

TEST_F(Messages, AKeptMessageIsSaidInTheLanguageOfTheMomentItIsDrawn) {
  const Message ended = message("It stopped (exit code %s).", {literal("3")});
  const Message done = message("Done. The game uses them the next time it starts.");
  const Message kitWords = literal("the disc data is damaged");
  struct Case {
    const char* code;
    const Message* kept;
    const char* said;
  };
  const Case cases[] = {
      {"en", &ended, "It stopped (exit code 3)."},
      {"fr", &ended, "Arrêt (code 3)."},
      {"en", &done, "Done. The game uses them the next time it starts."},
      {"fr", &done, "Terminé. Le jeu les utilisera au prochain démarrage."},
      {"fr", &kitWords, "the disc data is damaged"},
      {"en", &kitWords, "the disc data is damaged"},
  };
  for (const Case& c : cases) {
    setLanguage(c.code);
    EXPECT_EQ(say(*c.kept), c.said) << c.code;
  }
}

TEST_F(Messages, ArgumentsAreSaidInOrderNestedAndWithTheLanguagesDecimalSeparator) {
  setLanguage("fr");
  const Message nested =
      message("It could not start: %s", {message("It stopped (exit code %s).", {decimal("1.5")})});
  EXPECT_EQ(say(nested), "Impossible de démarrer : Arrêt (code 1,5).");
  setLanguage("en");
  EXPECT_EQ(say(nested), "It could not start: It stopped (exit code 1.5).");
  // A missing argument says nothing rather than reading past the list; %% is a percent sign.
  EXPECT_EQ(say(message("It could not start: %s")), "It could not start: ");
  EXPECT_EQ(say(message("100%% of %s", {literal("it")})), "100% of it");
  EXPECT_TRUE(Message{}.empty());
  EXPECT_FALSE(literal("x").empty());
  EXPECT_EQ(message("It could not start: %s", {literal("a")}),
            message("It could not start: %s", {literal("a")}));
  EXPECT_FALSE(message("It could not start: %s", {literal("a")}) ==
               message("It could not start: %s", {literal("b")}));
}

}  // namespace
}  // namespace scf
