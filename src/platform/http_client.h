#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace scf {

// Receives one chunk of a response body; returns false to end the request. A sink that stops
// may first set the error text.
using HttpSink = std::function<bool(const char* data, std::size_t size, std::string& error)>;

struct HttpResult {
  bool ok = false;
  std::uint32_t status = 0;         // of the final response; 0 when none arrived
  std::uint64_t contentLength = 0;  // announced by the server; 0 when absent
  std::string error;                // empty on success
  // The network failed rather than the server refusing: no connection, a dropped or stalled
  // one, a server error (5xx). Trying again later may succeed.
  bool transient = false;
};

// The final answer's head, known before any byte of its body is taken.
struct HttpAnswerHead {
  std::uint32_t status = 0;
  std::uint64_t length = 0;  // Content-Length; 0 when absent
  std::string etag;          // as the server wrote them; empty when absent
  std::string lastModified;
  std::string contentRange;
  // What names this version of the body for a later request of its rest: the ETag, else the
  // Last-Modified date (a weak ETag cannot name bytes); empty when neither can.
  std::string validator() const;
};

// The part of a body a ranged answer (206) holds, from its Content-Range; false when the
// header is not "bytes first-last/complete" (complete may be "*", read as 0).
bool parseContentRange(const std::string& header, std::uint64_t& first, std::uint64_t& last,
                       std::uint64_t& complete);

// True for the server errors worth trying again later (500, 502, 503, 504).
bool transientStatus(std::uint32_t status);

struct HttpJsonResult {
  bool ok = false;
  std::uint32_t status = 0;
  std::string body;
  std::string error;
};

// Asked before each chunk of a download is written, with the bytes received once it is and the
// total the server announced (0 when it announced none); returns false to stop the download,
// first setting the error text.
using HttpDownloadCheck =
    std::function<bool(std::uint64_t received, std::uint64_t total, std::string& error)>;

struct HttpDownloadResult {
  bool ok = false;
  std::string error;
  bool transient = false;  // as HttpResult's
  // A resumed download that the server answered with the whole body (it ignores ranges, or the
  // file changed): the file was started again from its first byte.
  bool restarted = false;
  // The server refused the resume (416, or a range that is not the one asked for): the partial
  // file is of no use.
  bool resumeRefused = false;
};

// Where a download goes on from: the file holds the first offset bytes of the body that
// validator (HttpAnswerHead::validator of the answer that began it) names.
struct HttpResume {
  std::uint64_t offset = 0;
  std::string validator;
};

// Asked with the final answer's head before its first byte is written, and with the size of
// the whole file (0 when unknown); returns false to stop the download, first setting the
// error text.
using HttpHeadCheck =
    std::function<bool(const HttpAnswerHead& head, std::uint64_t wholeSize, std::string& error)>;

// A download that can be resumed: from where it goes on (offset 0: from the start), what is
// asked of each answer's head and of each chunk.
struct HttpResumable {
  HttpResume from;
  HttpHeadCheck onHead;
  HttpDownloadCheck check;
};

// Blocking HTTP and HTTPS GETs, streamed chunk by chunk. Meant for worker threads: every call
// has its own session, so calls on different threads share nothing.
struct HttpClient {
  // Resolve and connect time-outs are 5 s; receiveTimeoutMs is an idle limit: no byte for that
  // long ends the call. Redirects are followed (http and https only, and never from a request
  // that began on https to plain http); the status and body are those of the final response.
  // extraHeaders holds header lines, each ended by CR LF.
  static HttpResult get(const std::string& url, const std::string& userAgent,
                        const std::string& extraHeaders, long receiveTimeoutMs,
                        const HttpSink& sink);
  // A small document into memory with the release host's API headers; fails with "response too
  // large" once the body is longer than limit.
  static HttpJsonResult getJson(const std::string& url, const std::string& userAgent,
                                std::size_t limit);
  // A file to disk. Succeeds when the whole body of a 200 answer was written; otherwise the
  // file is removed. stop may be set by another thread; received and total are progress; check,
  // when given, may end the download before any chunk is written.
  static HttpDownloadResult download(const std::string& url, const std::string& userAgent,
                                     const std::string& path, std::uint64_t limit,
                                     const std::atomic<bool>& stop,
                                     std::atomic<std::uint64_t>& received,
                                     std::atomic<std::uint64_t>& total,
                                     const HttpDownloadCheck& check = {});
  // The same into a file kept whatever happens, so that a later call can resume it: asks only
  // for the bytes after how.from.offset (with If-Range, so that a changed file comes whole) and
  // appends them, or starts the file again when the whole body comes. received and total count
  // the whole file, the bytes already there included. limit bounds the whole file.
  static HttpDownloadResult downloadResumable(const std::string& url, const std::string& userAgent,
                                              const std::string& path, std::uint64_t limit,
                                              const std::atomic<bool>& stop,
                                              std::atomic<std::uint64_t>& received,
                                              std::atomic<std::uint64_t>& total,
                                              const HttpResumable& how);
};

// How a download's answer fits the resume it asked for.
enum class ResumeAnswer {
  append,   // 206 for the bytes from the offset on: they go after the file's
  restart,  // 200: the whole body, the file starts again
  refused,  // 416, or a range that is not the one asked for: the partial file is of no use
  error,    // another status: an error page, never written
};
// Judges head against from; wholeSize becomes the size of the whole file (0 when unknown).
ResumeAnswer judgeResumeAnswer(const HttpAnswerHead& head, const HttpResume& from,
                               std::uint64_t& wholeSize);

// The request's headers for a resumed download ("Range" and "If-Range" lines, each ended by
// CR LF); empty when it starts from the beginning, which it does unless a validator that can
// stand in a header names the part.
std::string resumeHeaders(const HttpResume& from);

// "SCF-Launcher/" and the launcher's version.
std::string httpUserAgent();

}  // namespace scf
