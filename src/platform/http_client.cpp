#include "platform/http_client.h"

#include <charconv>

#include "platform/build_info.h"
#include "platform/http_transfer.h"

namespace scf {

namespace {

constexpr long kJsonReceiveTimeoutMs = 8000;

// Takes a decimal number from the front of text; false when none is there or it overflows.
bool takeNumber(std::string_view& text, std::uint64_t& number) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

bool takeChar(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::string HttpAnswerHead::validator() const {
  if (!etag.empty() && etag.rfind("W/", 0) != 0) return etag;
  return lastModified;
}

bool parseContentRange(const std::string& header, std::uint64_t& first, std::uint64_t& last,
                       std::uint64_t& complete) {
  std::string_view text = header;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  constexpr std::string_view unit = "bytes ";
  if (text.substr(0, unit.size()) != unit) return false;
  text.remove_prefix(unit.size());
  if (!takeNumber(text, first) || !takeChar(text, '-') || !takeNumber(text, last) ||
      !takeChar(text, '/') || last < first) {
    return false;
  }
  if (text == "*") {
    complete = 0;
    return true;
  }
  return takeNumber(text, complete) && text.empty() && last < complete;
}

bool transientStatus(std::uint32_t status) {
  return status == 500 || status == 502 || status == 503 || status == 504;
}

ResumeAnswer judgeResumeAnswer(const HttpAnswerHead& head, const HttpResume& from,
                               std::uint64_t& wholeSize) {
  wholeSize = 0;
  if (head.status == 200) {
    wholeSize = head.length;
    return ResumeAnswer::restart;
  }
  if (from.offset == 0) return ResumeAnswer::error;
  if (head.status == 416) return ResumeAnswer::refused;
  if (head.status != 206) return ResumeAnswer::error;
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  std::uint64_t complete = 0;
  if (!parseContentRange(head.contentRange, first, last, complete) || first != from.offset ||
      (head.length != 0 && head.length != last - first + 1)) {
    return ResumeAnswer::refused;
  }
  // Without the complete size, the rest may still be longer than this range: not knowable.
  wholeSize = complete;
  return ResumeAnswer::append;
}

std::string resumeHeaders(const HttpResume& from) {
  // Only a part a validator names can be resumed: without one, a changed file would be
  // appended to an old part. A validator that could break the header line is no validator.
  if (from.offset == 0 || from.validator.empty()) return {};
  for (const char c : from.validator) {
    if (c < 0x20 || c > 0x7e) return {};
  }
  return "Range: bytes=" + std::to_string(from.offset) + "-\r\nIf-Range: " + from.validator +
         "\r\n";
}

HttpResult HttpClient::get(const std::string& url, const std::string& userAgent,
                           const std::string& extraHeaders, long receiveTimeoutMs,
                           const HttpSink& sink) {
  return httpTransfer(url, userAgent, extraHeaders, receiveTimeoutMs, sink, {}, nullptr);
}

// The same on every system: a small document through get() with the release host's API headers.
HttpJsonResult HttpClient::getJson(const std::string& url, const std::string& userAgent,
                                   std::size_t limit) {
  HttpJsonResult result;
  const HttpSink sink = [&result, limit](const char* data, std::size_t size, std::string& error) {
    result.body.append(data, size);
    if (result.body.size() > limit) {
      error = "response too large";
      return false;
    }
    return true;
  };
  const HttpResult got = HttpClient::get(url, userAgent,
                                         "Accept: application/vnd.github+json\r\n"
                                         "X-GitHub-Api-Version: 2022-11-28\r\n",
                                         kJsonReceiveTimeoutMs, sink);
  result.ok = got.ok;
  result.status = got.status;
  result.error = got.error;
  return result;
}

std::string httpUserAgent() {
  return std::string("SCF-Launcher/") + kLauncherVersion;
}

}  // namespace scf
