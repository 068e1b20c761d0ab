/*
 * Tests the release check. judgeReleaseAnswer turns one HTTP outcome (whether the transfer worked,
 * the status, the body and the transport error) into either a valid tag or a reason.
 * releasePagePrefix derives a release page base from the queried URL. UpdateCheck runs the query
 * on a worker and is read through view() snapshots. The fixture shares one local release host
 * across its tests and polls each check until it leaves the checking state. Reasons are kept as
 * messages, so say() renders them in whatever language is current.
 */
#include "update/update_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "release/tr.h"
#include "support/release_host.h"

namespace scf {
namespace {

// Only a 200 whose tag passes the tag rules is found. An unusable tag under 200 is reported as the
// status itself, and 404 gets the launcher's own sentence. Any other status reports its code even
// when the body carries a tag. A transport failure passes its error text through unchanged.
TEST(JudgeReleaseAnswer, TurnsEachAnswerIntoATagOrAReason) {
  struct Case {
    bool ok;
    unsigned status;
    const char* body;
    const char* error;
    bool found;
    const char* expected;  // the tag when found, else the error text
  };
  // Sixty-four characters is one past the longest tag validTag accepts, so this otherwise
  // well-formed body must be refused.
  const std::string long64 = "{\"tag_name\": \"" + std::string(64, '1') + "\"}";
  const Case cases[] = {
      {true, 200, R"({"tag_name" : "v0.9.0"})", "", true, "v0.9.0"},
      {true, 200, R"({"tag_name": "release-1"})", "", true, "release-1"},
      {true, 200, R"({"tag_name": "v0.9/0"})", "", false, "HTTP 200"},
      {true, 200, R"({"tag_name": "v 0"})", "", false, "HTTP 200"},
      {true, 200, R"({"tag_name": ""})", "", false, "HTTP 200"},
      {true, 200, long64.c_str(), "", false, "HTTP 200"},
      {true, 200, R"({"tag_name": null})", "", false, "HTTP 200"},
      {true, 404, R"({"message": "Not Found"})", "", false, "no release published yet"},
      {true, 403, R"({"tag_name": "v0.9.0"})", "", false, "HTTP 403"},
      {false, 0, "", "Could not resolve host: nowhere", false, "Could not resolve host: nowhere"},
  };
  for (const Case& c : cases) {
    const UpdateAnswer answer = judgeReleaseAnswer(c.ok, c.status, c.body, c.error);
    EXPECT_EQ(answer.found, c.found) << c.body;
    // A found answer is checked by its tag and a refused one by its reason rendered in the current
    // language, so each case compares one string.
    EXPECT_EQ(answer.found ? answer.tag : say(answer.errorText), c.expected) << c.body;
  }
  // The launcher's own words follow the language the answer is shown in; the host's do not.
  const UpdateAnswer none = judgeReleaseAnswer(true, 404, "{}", "");
  const UpdateAnswer refused = judgeReleaseAnswer(true, 403, "{}", "");
  // Both answers were built while the language was English and are rendered only now. The 404
  // reason therefore has to be stored as a message and not as finished text, while the status text
  // stays the same in every language.
  setLanguage("pt_BR");
  EXPECT_EQ(say(none.errorText), "nenhuma versão publicada ainda");
  EXPECT_EQ(say(refused.errorText), "HTTP 403");
  // The language is put back so later tests read English.
  setLanguage("en");
}

// For a local host the scheme, host and port are kept, the /repos segment is dropped and
// releases/latest becomes releases/tag/, so release pages point at the host that was queried.
TEST(ReleasePagePrefix, FollowsTheQueriedHost) {
  EXPECT_EQ(releasePagePrefix(kDefaultUpdateUrl),
            "https://github.com/ZavUdedaved/ZER_Avudud/releases/tag/");
  EXPECT_EQ(releasePagePrefix("http://127.0.0.1:8000/repos/ZavUdedaved/ZER_Avudud/releases/latest"),
            "http://127.0.0.1:8000/ZavUdedaved/ZER_Avudud/releases/tag/");
}

// Polls view() every 10 ms until the state leaves kUpdateChecking or 20 seconds pass. On timeout
// it returns the last view, which is still checking, so the caller's state check fails instead of
// hanging.
UpdateCheckView waitForResult(const UpdateCheck& check) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  UpdateCheckView view = check.view();
  while (view.state == kUpdateChecking && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    view = check.view();
  }
  return view;
}

class UpdateCheckTest : public ::testing::Test {
 protected:
  // The function-local static starts the host once, on first use, serving tag v0.9.0, and keeps it
  // for every test of the fixture. An empty base() means it did not start.
  static scf::testing::ReleaseHost& host() {
    static scf::testing::ReleaseHost shared({"--tag", "v0.9.0"});
    return shared;
  }
  void SetUp() override { ASSERT_FALSE(host().base().empty()) << "the release host did not start"; }
  const std::string latest = "/repos/ZavUdedaved/ZER_Avudud/releases/latest";
};

TEST_F(UpdateCheckTest, NewerReleaseIsAvailableWithItsPage) {
  UpdateCheck check;
  EXPECT_EQ(check.view().state, kUpdateIdle);
  // The second argument is the manual flag, which the finished view reports back.
  check.start(host().url(latest), false);
  const UpdateCheckView view = waitForResult(check);
  EXPECT_EQ(view.state, kUpdateAvailable);
  // latestVersion is the tag without its leading v, while releaseTag keeps it. The page URL is the
  // derived prefix on the test host with the tag appended.
  EXPECT_EQ(view.latestVersion, "0.9.0");
  EXPECT_EQ(view.releaseTag, "v0.9.0");
  EXPECT_EQ(view.releasePageUrl, host().url("/ZavUdedaved/ZER_Avudud/releases/tag/v0.9.0"));
  EXPECT_FALSE(view.manual);
}

TEST_F(UpdateCheckTest, AFailedCheckKeepsWhatAnEarlierCheckFound) {
  UpdateCheck check;
  check.start(host().url(latest), false);
  ASSERT_EQ(waitForResult(check).state, kUpdateAvailable);
  // The manual check answered with 403 fails, but latestVersion from the first check survives, and
  // manual follows the latest start.
  check.start(host().url("/test/status/403"), true);
  const UpdateCheckView view = waitForResult(check);
  EXPECT_EQ(view.state, kUpdateFailed);
  EXPECT_EQ(say(view.errorText), "HTTP 403");
  EXPECT_TRUE(view.manual);
  EXPECT_EQ(view.latestVersion, "0.9.0");
}

TEST_F(UpdateCheckTest, ASecondStartWhileCheckingIsIgnored) {
  UpdateCheck check;
  // The slow path answers 200 after a delay with no usable tag, so this check fails with HTTP 200
  // and manual true. Had the second start replaced it, the result would be available and not
  // manual.
  check.start(host().url("/test/slow/50"), true);
  check.start(host().url(latest), false);  // ignored: the first check still runs
  const UpdateCheckView view = waitForResult(check);
  EXPECT_EQ(view.state, kUpdateFailed);
  EXPECT_EQ(say(view.errorText), "HTTP 200");
  EXPECT_TRUE(view.manual);
}

TEST_F(UpdateCheckTest, BadUrlFailsWithItsReason) {
  UpdateCheck check;
  // An ftp URL fails with the launcher's own "bad URL" reason rather than a transport error text.
  check.start("ftp://127.0.0.1/latest", true);
  const UpdateCheckView view = waitForResult(check);
  EXPECT_EQ(view.state, kUpdateFailed);
  EXPECT_EQ(say(view.errorText), "bad URL");
}

// A check still running when its owner goes away publishes into memory it co-owns.
TEST_F(UpdateCheckTest, OwnerMayGoAwayWhileTheWorkerRuns) {
  {
    // The check is destroyed while the slow request is still running, so the worker finishes after
    // its owner is gone.
    UpdateCheck check;
    check.start(host().url("/test/slow/30"), false);
  }
  // The sleep keeps the test alive while the worker finishes and publishes its result, so any use
  // of freed state shows up inside this test.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
}

}  // namespace
}  // namespace scf
