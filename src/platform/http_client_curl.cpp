/*
 * Runs one HTTP GET through a curl easy handle made for that call alone. The address is checked,
 * the options and callbacks are set, and curl_easy_perform drives everything. onHeader records the
 * latest response's Content-Length, Location, validators and range, and resets them at each status
 * line. onBody hands the final response's head to onResponse once, then passes each chunk to the
 * sink. onProgress polls the stop flag. Afterwards the outcome is ranked into a single error text:
 * a sink or stop first, then proxy refusals, an unreachable proxy, a refused redirect, and any
 * other curl failure.
 */
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/env.h"
#include "platform/http_client.h"
#include "platform/http_proxy.h"
#include "platform/http_redirect.h"
#include "platform/http_test_authority.h"
#include "platform/http_transfer.h"

namespace scf {
namespace {

constexpr long kConnectTimeoutMs = 5000;
// Passed to CURLOPT_MAXREDIRS; a longer chain ends the call with curl's own error.
constexpr long kMaxRedirects = 20;

// curl_global_init must run once per process before any handle; call_once keeps threads that start
// transfers together from running it twice.
void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Let unique_ptr free curl's handles, URLs and header lists on every early return.
struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Only absolute http and https addresses with a host are requested.
bool acceptableUrl(const std::string& url) {
  // A relative address, a scheme other than http or https, or an empty host all make the parse or
  // the checks fail, giving false; scheme and host are freed either way.
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed || url.empty()) return false;
  if (curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
  char* scheme = nullptr;
  char* host = nullptr;
  bool ok = curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK && host &&
            *host != '\0' &&
            (std::strcmp(scheme, "http") == 0 || std::strcmp(scheme, "https") == 0);
  curl_free(scheme);
  curl_free(host);
  return ok;
}

// Splits at CR LF and skips empty pieces; a last line without CR LF is still taken. For example
// "A: 1\r\n\r\nB: 2" gives the two lines "A: 1" and "B: 2". If an append fails, the lines gathered
// so far are returned.
curl_slist* headerList(const std::string& lines) {
  curl_slist* list = nullptr;
  std::size_t begin = 0;
  while (begin < lines.size()) {
    std::size_t end = lines.find("\r\n", begin);
    if (end == std::string::npos) end = lines.size();
    if (end > begin) {
      const std::string line = lines.substr(begin, end - begin);
      curl_slist* grown = curl_slist_append(list, line.c_str());
      if (!grown) break;
      list = grown;
    }
    // When end is lines.size(), begin passes the size and the loop ends.
    begin = end + 2;
  }
  return list;
}

// State shared by the callbacks through their user pointer; it lives on httpTransfer's stack for
// the whole curl_easy_perform.
struct Transfer {
  CURL* curl = nullptr;
  const HttpSink* sink = nullptr;
  const HttpResponseHook* onResponse = nullptr;
  const std::atomic<bool>* stop = nullptr;  // ends even a transfer waiting for the network
  // Makes onResponse run once, at the first non-empty chunk of the body.
  bool firstChunk = true;
  // The final response's Content-Length as the server wrote it; curl ignores one it cannot hold.
  bool lengthSeen = false;
  std::uint64_t length = 0;
  // Set by the sink or by onProgress; when sinkStopped is set, it becomes the result's error text
  // in place of curl's write or abort error.
  std::string sinkError;
  bool sinkStopped = false;
  std::string location;  // the last response's Location, as the server wrote it
  std::string etag;      // the last response's validators and range, as the server wrote them
  std::string lastModified;
  std::string contentRange;
};

// A header's value without the spaces around it and the line's end.
std::string headerValue(std::string_view line, std::size_t nameSize) {
  // For "ETag:  \"v1\"\r\n" with nameSize 5, the blanks before the value and the CR LF after it
  // are dropped, giving "\"v1\"".
  std::string_view value = line.substr(nameSize);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
    value.remove_prefix(1);
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ' ||
                            value.back() == '\t'))
    value.remove_suffix(1);
  return std::string(value);
}

// The failures of the network rather than of the server's will: worth trying again.
bool transientCode(CURLcode code) {
  // Resolve, connect, time-out, transport, TLS handshake, HTTP/2 and proxy failures; codes such as
  // a bad URL or a write error are final.
  switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_PARTIAL_FILE:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_PROXY:
      return true;
    default:
      return false;
  }
}

std::uint32_t responseStatus(CURL* curl) {
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // curl leaves 0 when no response arrived; a negative value is also read as none.
  return status > 0 ? static_cast<std::uint32_t>(status) : 0;
}

std::uint64_t announcedLength(CURL* curl) {
  curl_off_t length = -1;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  // curl reports -1 when the length is unknown; that and 0 both map to 0.
  return length > 0 ? static_cast<std::uint64_t>(length) : 0;
}

// curl calls this once per header line, status lines included, for every response of a redirect
// chain, so each field ends up holding the final response's value.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  const std::string_view line(data, bytes);
  constexpr std::string_view key = "content-length:";
  constexpr std::string_view locationKey = "location:";
  // The line must be longer than the name, and only its side is lowered, so the names passed in
  // must be lowercase.
  const auto startsWith = [&line](std::string_view name) {
    return line.size() > name.size() &&
           std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) {
             return a == std::tolower(static_cast<unsigned char>(b));
           });
  };
  // A status line starts a new response; the previous response's values are cleared so a
  // redirect's headers never leak into the final answer.
  if (line.rfind("HTTP/", 0) == 0) {
    transfer->lengthSeen = false;  // a new response: a redirect's length does not count
    transfer->length = 0;
    transfer->location.clear();
    transfer->etag.clear();
    transfer->lastModified.clear();
    transfer->contentRange.clear();
  } else if (startsWith(locationKey)) {
    transfer->location = headerValue(line, locationKey.size());
  } else if (startsWith("etag:")) {
    transfer->etag = headerValue(line, 5);
  } else if (startsWith("last-modified:")) {
    transfer->lastModified = headerValue(line, 14);
  } else if (startsWith("content-range:")) {
    transfer->contentRange = headerValue(line, 14);
  } else if (startsWith(key)) {
    std::uint64_t value = 0;
    bool digits = false;
    // Blanks before the digits are skipped, and parsing stops at the first blank or non-digit
    // after them. "Content-Length: 1234\r\n" gives 1234, while "Content-Length: abc" leaves
    // lengthSeen false.
    for (char c : line.substr(key.size())) {
      if (c == ' ' || c == '\t') {
        if (digits) break;
        continue;
      }
      if (c < '0' || c > '9') break;
      digits = true;
      const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
      // Saturates instead of wrapping: any value past UINT64_MAX stays at UINT64_MAX.
      value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
    }
    transfer->lengthSeen = digits;
    transfer->length = value;
  }
  return bytes;
}

// A non-zero return makes curl abort the transfer, even while it is waiting on the network.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  if (!transfer->stop || !transfer->stop->load()) return 0;
  transfer->sinkStopped = true;
  transfer->sinkError = "stopped";
  return 1;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (bytes == 0) return 0;
  if (transfer->firstChunk) {
    transfer->firstChunk = false;
    // The head is built from the header fields of the response whose body is flowing; the
    // Content-Length that onHeader parsed is preferred over curl's.
    if (transfer->onResponse && *transfer->onResponse) {
      HttpAnswerHead head;
      head.status = responseStatus(transfer->curl);
      head.length = transfer->lengthSeen ? transfer->length : announcedLength(transfer->curl);
      head.etag = transfer->etag;
      head.lastModified = transfer->lastModified;
      head.contentRange = transfer->contentRange;
      (*transfer->onResponse)(head);
    }
  }
  // Once the sink says no, curl gets fewer bytes than it gave and reports a write error;
  // sinkStopped makes the sink's text win later.
  if (!(*transfer->sink)(data, bytes, transfer->sinkError)) {
    transfer->sinkStopped = true;
    return 0;  // curl ends the transfer with a write error
  }
  return bytes;
}

}  // namespace

// Fills result from curl's outcome; result.ok is true only when curl_easy_perform succeeds and
// neither the sink nor the stop flag ended the transfer.
HttpResult httpTransfer(const std::string& url, const std::string& userAgent,
                        const std::string& extraHeaders, long receiveTimeoutMs,
                        const HttpSink& sink, const HttpResponseHook& onResponse,
                        const std::atomic<bool>* stop) {
  HttpResult result;
  if (!acceptableUrl(url)) {
    result.error = "bad URL";
    return result;
  }
  initCurlOnce();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    result.error = "the network library could not start";
    return result;
  }
  std::unique_ptr<curl_slist, HeaderListDeleter> headers(headerList(extraHeaders));
  char errorBuffer[CURL_ERROR_SIZE] = {};
  Transfer transfer;
  transfer.curl = curl.get();
  transfer.sink = &sink;
  transfer.onResponse = &onResponse;
  transfer.stop = stop;
  // The receive time-out is an idle limit: less than one byte per second for that long.
  const long idleSeconds = receiveTimeoutMs <= 0 ? 1 : (receiveTimeoutMs + 999) / 1000;

  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_USERAGENT, userAgent.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // A request that began on https is never redirected to plain http.
  const std::string redirectTo = redirectSchemes(url);
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, redirectTo.c_str());
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  // Less than 1 byte per second for idleSeconds ends the transfer; idleSeconds rounds up, so 1500
  // ms gives 2 s and 0 gives 1 s.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, idleSeconds);
  // Keeps curl from using signals for its resolve time-outs, which a worker thread cannot safely
  // receive.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
  // The system's proxy, chosen here rather than by curl so that a failure can name it.
  const std::string proxy = proxyForUrl(url, [](const char* name) { return getEnv(name); });
  // An empty string makes curl use no proxy at all rather than its own environment lookup.
  curl_easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
  const std::string authority = httpTestAuthority();
  // When a test authority is named, it replaces the default set of certificate authorities for
  // this call.
  if (!authority.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, authority.c_str());
  // The progress callback is installed only when a stop flag is given, so calls without one pay
  // nothing for it.
  if (stop) {
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  }

  const CURLcode code = curl_easy_perform(c);
  result.status = responseStatus(c);
  result.contentLength = transfer.lengthSeen ? transfer.length : announcedLength(c);

  long proxyAnswer = 0;
  // The proxy's answer to a CONNECT tunnel; it stays 0 when no tunnel was asked for.
  curl_easy_getinfo(c, CURLINFO_HTTP_CONNECTCODE, &proxyAnswer);
  // The order matters: a stop or sink error explains a write error better than curl does, and
  // proxy failures are named before the generic curl text.
  if (transfer.sinkStopped) {
    result.error = transfer.sinkError;
  } else if (!proxy.empty() && proxyAnswer >= 300) {
    result.error = "the proxy " + proxyShownName(proxy) + " refused the connection (HTTP " +
                   std::to_string(proxyAnswer) + ")";
  } else if (!proxy.empty() && result.status == 407) {
    result.error = "the proxy " + proxyShownName(proxy) + " asks for a sign-in (HTTP 407)";
  } else if (!proxy.empty() &&
             (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_PROXY ||
              code == CURLE_PROXY) &&
             proxyAnswer == 0 && result.status == 0) {
    result.error = "the proxy " + proxyShownName(proxy) + " could not be reached (" +
                   curl_easy_strerror(code) + ")";
    result.transient = true;
  } else if (code == CURLE_UNSUPPORTED_PROTOCOL && !transfer.location.empty() &&
             !redirectAllowed(url, transfer.location)) {
    result.error = refusedRedirectText(transfer.location);
  } else if (code != CURLE_OK) {
    result.error = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
    // Trailing line ends and a full stop are trimmed so the text can sit inside a longer sentence.
    while (!result.error.empty() && (result.error.back() == '\n' || result.error.back() == '\r' ||
                                     result.error.back() == '.')) {
      result.error.pop_back();
    }
    result.transient = transientCode(code);
  } else {
    result.ok = true;
  }
  return result;
}

}  // namespace scf
