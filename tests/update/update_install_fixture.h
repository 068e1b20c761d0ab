#pragma once

// What the update download and install tests share: the signature cases served by a local
// release host, a release folder with a stand-in installer, and an App polled like the frame
// loop polls it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/task_turn.h"
#include "app/update_start.h"
#include "platform/clock.h"
#include "platform/python_exe.h"
#include "platform/utf8_path.h"
#include "support/release_host.h"
#include "support/test_support.h"
#include "update/release_signature.h"

namespace scf {
namespace {

using scf::testing::TempFolder;
using scf::testing::writeFile;

const std::string kCases = SCF_SIGNATURE_CASES;
const std::string kAsset = "ZER_Avudud-0.9.0-ravelin.zip";

// Every file below folder with its bytes, by path relative to it.
std::map<std::string, std::string> filesBelow(const std::string& folder) {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(utf8Path(folder), error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::string path = utf8String(it->path());
    files[utf8String(it->path().lexically_relative(utf8Path(folder)))] =
        it->is_directory() ? std::string("<folder>") : scf::testing::readFile(path);
  }
  return files;
}

// A release folder whose installer is a small script standing in for the real one, and a host
// whose release tags are the signature cases (tests/update/make_signature_cases.py): "signed"
// is release 0.9.0 signed with the key the launcher trusts here.
class UpdateInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SignatureKey trusted;
    ASSERT_TRUE(parsePublicKey(scf::testing::readFile(kCases + "/trusted.pub"), trusted));
    app.updateInstall.trustedKeys = {trusted};
    app.layout.releaseDir = release.path();
    app.layout.sourceDir = release / "source";
    app.layout.pythonExe = findPythonExe("/nonexistent-release");
    // Stands in for the launcher started again after an install.
    writeFile(release / "launcher.sh",
              "#!/bin/sh\necho \"$PWD $*\" > restarted.tmp && mv restarted.tmp restarted.txt\n");
    ::chmod((release / "launcher.sh").c_str(), 0755);
    app.updateInstall.launcherPath = release / "launcher.sh";
    app.launchArgs = {"--update-now", "--ui-scale", "1"};
  }

  void installer(const std::string& body) {
    writeFile(release / "source/tools/apply_update.py", "import sys\n" + body);
  }

  void startFrom(scf::testing::ReleaseHost& server, const std::string& tag = "signed") {
    ASSERT_FALSE(server.base().empty()) << "the release host did not start";
    app.updateInstall.downloadPrefix = server.url("/ZavUdedaved/ZER_Avudud/releases/download/");
    app.startUpdate(tag, "0.9.0");
  }

  // Polls like the frame loop until the update has ended or time is up; its state then.
  TaskState pollToEnd(double seconds = 20) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (!pollTask(app, TaskKind::update, nowSeconds()) && app.updateInstall.running() &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return app.updateInstall.state();
  }

  TempFolder release;
  App app;
};

// Under wine a Windows program cannot start Linux Python with its output: the stand-in installer
// and a host of the test's own cannot run there.
#ifdef _WIN32
#define SKIP_WITHOUT_LINUX_PYTHON(what) \
  GTEST_SKIP() << what << " needs Linux Python started by this program, which wine cannot do"
#else
#define SKIP_WITHOUT_LINUX_PYTHON(what)
#endif

}  // namespace
}  // namespace scf
