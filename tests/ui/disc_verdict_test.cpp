// The refused disc's box: the sentence in the language current when drawn, the file it refused,
// and the kit's own words only where the sentence does not already say them.
#include "ui/screens/disc_verdict.h"

#include <gtest/gtest.h>

#include "prepare/disc_check.h"
#include "screen_fixture.h"

namespace scf {
namespace {

using DiscVerdictBox = ScreenTest;

// The detail writes the disc's number as SXES_902.10; the sentence made from it names the disc in
// its own words, so the detail is not drawn a second time.
TEST_F(DiscVerdictBox, NamesTheFileAndFollowsTheLanguage) {
  DiscCheck& check = app.discCheck;
  check.checkedImage = dir / "discs/Scrapfury (Europe).iso";
  check.discDetail = "verify it boots SXES_902.10, a European disc";
  check.verdictKind = DiscCheck::Verdict::refused;
  check.discVerdict = discRefusalVerdict(check.discDetail);
  auto runs = draw([&] { drawDiscVerdict(app, kContentWidth); });
  EXPECT_TRUE(exactRun(runs,
                       "This is the European disc. Only the USA disc (SXUS-90210) is "
                       "supported."))
      << joined(runs);
  EXPECT_TRUE(exactRun(runs, "Scrapfury (Europe).iso")) << joined(runs);
  EXPECT_FALSE(findRun(runs, "SXES_902.10")) << "the disc's number written one way only";

  // The check is not touched again: the French sentence comes from drawing the same verdict after
  // the language change.
  setLanguage("fr");
  runs = draw([&] { drawDiscVerdict(app, kContentWidth); });
  EXPECT_TRUE(findRun(runs, "C'est le disque européen.")) << joined(runs);
}

// This detail has no sentence of its own, so it gets the generic sentence, and the kit's words are
// drawn under it.
TEST_F(DiscVerdictBox, AGenericSentenceKeepsTheKitsWords) {
  DiscCheck& check = app.discCheck;
  check.checkedImage = dir / "discs/notes.iso";
  check.discDetail = "no ISO 9660 volume descriptor";
  check.verdictKind = DiscCheck::Verdict::refused;
  check.discVerdict = discRefusalVerdict(check.discDetail);
  const auto runs = draw([&] { drawDiscVerdict(app, kContentWidth); });
  EXPECT_TRUE(exactRun(runs, "This file is not a PS2 disc image.")) << joined(runs);
  EXPECT_TRUE(exactRun(runs, "notes.iso")) << joined(runs);
  // Found as part of a run, not as the whole run, since the kit's words may sit inside a longer
  // line.
  EXPECT_TRUE(findRun(runs, "no ISO 9660 volume descriptor")) << joined(runs);
}

}  // namespace
}  // namespace scf
