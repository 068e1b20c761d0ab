/*
 * Asks a release host for its latest release on a worker thread and publishes the outcome in a
 * view shared with the UI. start claims the shared state under its mutex, so that at most one
 * check runs at a time. It then launches a worker that fetches the JSON, judges it with
 * judgeReleaseAnswer and writes the result back under the same mutex. view copies that state out.
 */
#include "update/update_check.h"

#include <chrono>
#include <system_error>
#include <utility>

#include "platform/build_info.h"
#include "platform/http_client.h"
#include "release/tr.h"
#include "update/release_assets.h"
#include "update/update_install.h"
#include "update/version_compare.h"

namespace scf {

const char* const kDefaultUpdateUrl =
    "https://api.github.com/repos/ZavUdedaved/ZER_Avudud/releases/latest";
const char* const kDefaultDownloadPrefix =
    "https://github.com/ZavUdedaved/ZER_Avudud/releases/download/";

namespace {

constexpr std::size_t kReleaseQueryLimit = 1048576;
constexpr char kDefaultPagePrefix[] = "https://github.com/ZavUdedaved/ZER_Avudud/releases/tag/";
constexpr char kPagePath[] = "/ZavUdedaved/ZER_Avudud/releases/tag/";

}  // namespace

std::string releasePagePrefix(const std::string& updateUrl) {
  if (updateUrl == kDefaultUpdateUrl) return kDefaultPagePrefix;
  const std::size_t scheme = updateUrl.find("://");
  if (scheme == std::string::npos) return kDefaultPagePrefix;
  const std::size_t pathStart = updateUrl.find('/', scheme + 3);
  return updateUrl.substr(0, pathStart) + kPagePath;
}

UpdateAnswer judgeReleaseAnswer(bool requestOk, unsigned status, const std::string& body,
                                const std::string& requestError) {
  UpdateAnswer answer;
  if (!requestOk) {
    answer.errorText = literal(requestError);
  } else if (status == 404) {
    answer.errorText = message(N_("no release published yet"));
  } else if (status == 200 && validTag(answer.tag = scanTagName(body))) {
    answer.found = true;
  } else {
    answer.tag.clear();
    answer.errorText = literal("HTTP " + std::to_string(status));
  }
  return answer;
}

UpdateCheck::UpdateCheck() : updateUrl(kDefaultUpdateUrl), shared_(std::make_shared<Shared>()) {}

UpdateCheck::~UpdateCheck() {
  // Quitting never waits for the network; the worker keeps its share of the state alive.
  worker_.stop(std::chrono::milliseconds(0));
}

void UpdateCheck::start(const std::string& url, bool manual) {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    // A second start while a check runs changes nothing, including the manual flag.
    if (shared_->view.state == kUpdateChecking) return;
    shared_->view.state = kUpdateChecking;
    shared_->view.manual = manual;
  }
  // The previous worker has published its result already: this join is short.
  worker_.join();
  // The worker holds its own share of the state, so it can still write after this object is
  // destroyed. The page prefix is computed here, on the calling thread.
  auto work = [shared = shared_, url, pagePrefix = releasePagePrefix(url)](Worker::Signals&) {
    const HttpJsonResult got = HttpClient::getJson(url, httpUserAgent(), kReleaseQueryLimit);
    const UpdateAnswer answer = judgeReleaseAnswer(got.ok, got.status, got.body, got.error);
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (answer.found) {
      shared->view.latestVersion = versionOfTag(answer.tag);
      shared->view.releaseTag = answer.tag;
      shared->view.releasePageUrl = pagePrefix + answer.tag;
      shared->view.assetSize =
          releaseAssetSize(got.body, releaseAssetName(shared->view.latestVersion));
      shared->view.state =
          tagIsNewer(answer.tag, kLauncherVersion) ? kUpdateAvailable : kUpdateUpToDate;
    } else {
      shared->view.state = kUpdateFailed;
      shared->view.errorText = answer.errorText;
    }
  };
  try {
    worker_.start(std::move(work));
  } catch (const std::system_error& error) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->view.state = kUpdateFailed;
    shared_->view.errorText = literal(error.what());
  }
}

UpdateCheckView UpdateCheck::view() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->view;
}

}  // namespace scf
