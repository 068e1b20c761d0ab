// Downloads to a file, the same on every system: the file is written through DownloadFile and
// the request made through httpTransfer.
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/download_file.h"
#include "platform/http_client.h"
#include "platform/http_transfer.h"

namespace scf {
namespace {

// Receive timeout handed to httpTransfer for each download: 30000 ms, that is 30 seconds.
constexpr long kDownloadReceiveTimeoutMs = 30000;

HttpDownloadResult fileDownload(const std::string& url, const std::string& userAgent,
                                const std::string& path, std::uint64_t limit,
                                const std::atomic<bool>& stop, std::atomic<std::uint64_t>& received,
                                std::atomic<std::uint64_t>& total, const HttpResumable& how,
                                bool keepFile) {
  HttpDownloadResult result;
  HttpResume from = how.from;
  // A resume point that yields no range headers is dropped, so the request asks for the whole body
  // and the file keeps nothing.
  if (resumeHeaders(from).empty()) from = HttpResume{};
  DownloadFile file;
  const bool opened = file.open(path, from.offset, result.error);
  // With no bytes kept, the resume point is cleared so that no range headers are sent and a 200 is
  // not later taken for a restart.
  if (from.offset == 0) from = HttpResume{};
  // Progress starts at the bytes already on disk; total stays 0 until the answer head has been
  // judged.
  received.store(from.offset);
  total.store(0);
  if (!opened) return result;

  HttpAnswerHead head;
  ResumeAnswer answer = ResumeAnswer::error;
  const HttpResponseHook onResponse = [&head](const HttpAnswerHead& got) { head = got; };
  bool judged = false;
  // The first chunk judges the answer head once, through the judged flag, before any byte is
  // written; later chunks only check and write.
  const HttpSink sink = [&](const char* data, std::size_t size, std::string& error) {
    if (!judged) {
      judged = true;
      std::uint64_t whole = 0;
      answer = judgeResumeAnswer(head, from, whole);
      // Any other answer ends the transfer before a byte is written.
      if (answer != ResumeAnswer::append && answer != ResumeAnswer::restart) return false;
      if (answer == ResumeAnswer::restart && from.offset != 0) {
        // The whole body comes: what the file held is of another version, or the server
        // ignores ranges.
        if (!file.empty(error)) return false;
        result.restarted = true;
        received.store(0);
      }
      total.store(whole);
      // For example, with a limit of 1000 and an announced whole of 5000, the transfer stops with
      // nothing written.
      if (whole > limit) {  // announced too large: not worth a byte
        error = "download too large";
        return false;
      }
      if (how.onHead && !how.onHead(head, whole, error)) return false;
    }
    if (stop.load()) {
      error = "stopped";
      return false;
    }
    // check sees the count including this chunk: 4096 already received plus a 1024-byte chunk
    // gives 5120.
    if (how.check && !how.check(received.load() + size, total.load(), error)) return false;
    if (!file.write(data, size, error)) return false;
    // fetch_add returns the old count, so adding size gives the new one; the chunk that crosses
    // the limit is already in the file.
    if (received.fetch_add(size) + size > limit) {
      error = "download too large";
      return false;
    }
    return true;
  };
  HttpResult got =
      httpTransfer(url, userAgent, "Accept: application/octet-stream\r\n" + resumeHeaders(from),
                   kDownloadReceiveTimeoutMs, sink, onResponse, &stop);
  // A 200 with an empty body never calls the sink, so answer is still error; it is taken as a
  // restart, and any kept bytes are emptied.
  if (got.ok && !judged && got.status == 200) {
    // An empty whole body never reaches the sink.
    if (from.offset != 0) {
      result.restarted = true;
      received.store(0);
      std::string ignored;
      if (!file.empty(ignored)) got.ok = false;
    }
    answer = ResumeAnswer::restart;
  }
  std::string closeError;
  // A close error replaces only a success, so an earlier transfer error is kept.
  if (!file.close(closeError) && got.ok) {
    got.ok = false;
    got.error = closeError;
  }
  if (got.ok && (answer == ResumeAnswer::append || answer == ResumeAnswer::restart)) {
    result.ok = true;
    return result;
  }
  // Also counted as refused: a 416 answer to a ranged request.
  result.resumeRefused = answer == ResumeAnswer::refused || (from.offset != 0 && got.status == 416);
  result.transient = got.transient || transientStatus(got.status);
  result.error = got.error;
  if (result.error.empty()) {
    // For example, status 404 with no error text gives "HTTP 404".
    result.error = got.status == 200 || got.status == 206 ? "download failed"
                                                          : "HTTP " + std::to_string(got.status);
  }
  // Plain downloads delete a failed file, while resumable ones keep it for the next try.
  if (!keepFile) file.remove();
  return result;
}

}  // namespace

HttpDownloadResult HttpClient::download(const std::string& url, const std::string& userAgent,
                                        const std::string& path, std::uint64_t limit,
                                        const std::atomic<bool>& stop,
                                        std::atomic<std::uint64_t>& received,
                                        std::atomic<std::uint64_t>& total,
                                        const HttpDownloadCheck& check) {
  // No resume point and no onHead: only the per-chunk check is passed on.
  HttpResumable how;
  how.check = check;
  return fileDownload(url, userAgent, path, limit, stop, received, total, how, false);
}

HttpDownloadResult HttpClient::downloadResumable(
    const std::string& url, const std::string& userAgent, const std::string& path,
    std::uint64_t limit, const std::atomic<bool>& stop, std::atomic<std::uint64_t>& received,
    std::atomic<std::uint64_t>& total, const HttpResumable& how) {
  return fileDownload(url, userAgent, path, limit, stop, received, total, how, true);
}

}  // namespace scf
