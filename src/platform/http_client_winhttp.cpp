#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <string_view>
#include <vector>

#include "platform/http_client.h"
#include "platform/http_redirect.h"
#include "platform/http_transfer.h"
#include "platform/last_error.h"
#include "platform/utf16_win32.h"

namespace scf {
namespace {

constexpr int kResolveTimeoutMs = 5000;
constexpr int kConnectTimeoutMs = 5000;
constexpr int kSendTimeoutMs = 5000;
constexpr int kMaxRedirects = 20;
constexpr DWORD kHostBufferUnits = 256;  // the longest host name taken
constexpr DWORD kLengthBufferUnits = 32;

// WinHTTP and socket codes in words: the system often has no text for them (wine has none).
struct KnownCode {
  DWORD code;
  const char* text;
};
constexpr KnownCode kKnownCodes[] = {
    {ERROR_WINHTTP_TIMEOUT, "the server did not answer in time"},
    {WSAETIMEDOUT, "the server did not answer in time"},
    {ERROR_WINHTTP_NAME_NOT_RESOLVED, "the server's name could not be resolved"},
    {ERROR_WINHTTP_CANNOT_CONNECT, "the connection to the server could not be made"},
    {WSAECONNREFUSED, "the connection to the server could not be made"},
    {ERROR_WINHTTP_CONNECTION_ERROR, "the connection to the server was broken"},
    {WSAECONNRESET, "the connection to the server was broken"},
    {ERROR_WINHTTP_INVALID_SERVER_RESPONSE, "the server's answer could not be understood"},
    {ERROR_WINHTTP_SECURE_FAILURE, "the secure connection to the server could not be made"},
    {ERROR_WINHTTP_INVALID_URL, "the address is not valid"},
    {ERROR_WINHTTP_UNRECOGNIZED_SCHEME, "the address's scheme is not supported"},
    {ERROR_WINHTTP_OPERATION_CANCELLED, "the request was cancelled"},
    {ERROR_WINHTTP_REDIRECT_FAILED, "the redirect could not be followed"},
    {ERROR_WINHTTP_HEADER_NOT_FOUND, "the server's answer lacks a header"},
    {ERROR_WINHTTP_RESEND_REQUEST, "the request would have to be sent again"},
    {ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED, "the server asks for a client certificate"},
};

std::string networkErrorText(DWORD code) {
  for (const KnownCode& known : kKnownCodes) {
    if (known.code == code)
      return std::string(known.text) + " (error " + std::to_string(code) + ")";
  }
  return errorText(static_cast<int>(code));
}

// The failures of the network rather than of the server's will: worth trying again.
bool transientNetworkCode(DWORD code) {
  return code == ERROR_WINHTTP_TIMEOUT || code == WSAETIMEDOUT ||
         code == ERROR_WINHTTP_NAME_NOT_RESOLVED || code == ERROR_WINHTTP_CANNOT_CONNECT ||
         code == WSAECONNREFUSED || code == ERROR_WINHTTP_CONNECTION_ERROR ||
         code == WSAECONNRESET || code == ERROR_WINHTTP_SECURE_FAILURE;
}

std::string lastNetworkErrorText() {
  return networkErrorText(GetLastError());
}

// Closes a WinHTTP handle on every path.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HINTERNET handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }
  void reset(HINTERNET handle = nullptr) {
    if (handle_) WinHttpCloseHandle(handle_);
    handle_ = handle;
  }
  HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HINTERNET handle_ = nullptr;
};

bool sameLetters(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

// An absolute http or https address split for WinHTTP. The query stays with the path; a
// fragment is never sent.
struct Target {
  bool secure = false;
  std::wstring scheme;
  std::wstring host;
  INTERNET_PORT port = 0;
  std::wstring path;
};

bool crack(const std::wstring& url, Target& target) {
  if (url.empty()) return false;
  // No buffers: each part comes back as a pointer into url and a length, so that an address of
  // any length (a redirect's may well be longer than 2048 units) is split whole.
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) return false;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return false;
  if (!parts.lpszHostName || parts.dwHostNameLength == 0 ||
      parts.dwHostNameLength > kHostBufferUnits) {
    return false;
  }
  target.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  target.scheme = target.secure ? L"https" : L"http";
  target.host.assign(parts.lpszHostName, parts.dwHostNameLength);
  target.port = parts.nPort;
  target.path.clear();
  if (parts.lpszUrlPath) target.path.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
  std::wstring query;
  if (parts.lpszExtraInfo) query.assign(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  query = query.substr(0, query.find(L'#'));
  if (target.path.empty()) target.path = L"/";
  target.path += query;
  return true;
}

// A redirect's Location made absolute against the address that answered. Only http and https
// targets are followed: another scheme comes back empty.
std::wstring resolveLocation(const Target& from, const std::wstring& location) {
  std::size_t colon = location.find(L':');
  const std::size_t firstSlash = location.find_first_of(L"/?#");
  if (colon != std::wstring::npos && (firstSlash == std::wstring::npos || colon < firstSlash) &&
      colon > 0) {
    const std::wstring_view scheme(location.data(), colon);
    if (!sameLetters(scheme, L"http") && !sameLetters(scheme, L"https")) return {};
    return location;
  }
  if (location.rfind(L"//", 0) == 0) return from.scheme + L":" + location;
  std::wstring origin = from.scheme + L"://" + from.host;
  const INTERNET_PORT defaultPort =
      from.secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
  if (from.port != defaultPort) origin += L":" + std::to_wstring(from.port);
  if (!location.empty() && location[0] == L'/') return origin + location;
  const std::wstring path = from.path.substr(0, from.path.find_first_of(L"?#"));
  if (location.empty()) return origin + from.path;
  if (location[0] == L'?') return origin + path + location;
  return origin + path.substr(0, path.rfind(L'/') + 1) + location;
}

bool isRedirect(DWORD status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The Content-Length as the server wrote it, or nothing when absent or not a number.
bool contentLength(HINTERNET request, std::uint64_t& length) {
  wchar_t text[kLengthBufferUnits] = {};
  DWORD bytes = sizeof text;
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX,
                           text, &bytes, WINHTTP_NO_HEADER_INDEX)) {
    return false;
  }
  std::uint64_t value = 0;
  bool digits = false;
  for (std::size_t i = 0; i < bytes / sizeof(wchar_t) && text[i] != L'\0'; ++i) {
    const wchar_t c = text[i];
    if (c == L' ' || c == L'\t') {
      if (digits) break;
      continue;
    }
    if (c < L'0' || c > L'9') break;
    digits = true;
    const auto digit = static_cast<std::uint64_t>(c - L'0');
    value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
  }
  if (digits) length = value;
  return digits;
}

bool location(HINTERNET request, std::wstring& text) {
  DWORD bytes = 0;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX,
                      WINHTTP_NO_OUTPUT_BUFFER, &bytes, WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || bytes == 0) return false;
  std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1);
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX,
                           buffer.data(), &bytes, WINHTTP_NO_HEADER_INDEX)) {
    return false;
  }
  text.assign(buffer.data(), bytes / sizeof(wchar_t));
  return !text.empty();
}

// A header of the answer as UTF-8, empty when absent.
std::string headerText(HINTERNET request, DWORD which) {
  DWORD bytes = 0;
  WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                      &bytes, WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || bytes == 0 || bytes > 65536) return {};
  std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1);
  if (!WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, buffer.data(), &bytes,
                           WINHTTP_NO_HEADER_INDEX)) {
    return {};
  }
  return narrow(std::wstring(buffer.data(), bytes / sizeof(wchar_t)));
}

// The user's proxy settings: the proxy they name (empty when none, or when only an automatic
// configuration is set) and its bypass list.
struct UserProxy {
  std::wstring proxy;
  std::wstring bypass;
  bool automatic = false;  // detection or a configuration script
};

UserProxy userProxy() {
  UserProxy found;
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
  if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) return found;
  if (config.lpszProxy) found.proxy = config.lpszProxy;
  if (config.lpszProxyBypass) found.bypass = config.lpszProxyBypass;
  found.automatic = config.fAutoDetect || config.lpszAutoConfigUrl;
  for (LPWSTR text : {config.lpszAutoConfigUrl, config.lpszProxy, config.lpszProxyBypass})
    if (text) GlobalFree(text);
  return found;
}

// A session that goes through the user's proxy: the system's automatic choice where it has one
// (Windows 8.1 on; it reads the user's settings, configuration scripts included), else the
// proxy the user's settings name, else WinHTTP's own settings.
HINTERNET openSession(const std::wstring& agent, const UserProxy& user) {
  HINTERNET session = WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                                  WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  if (!session && !user.proxy.empty()) {
    session = WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_NAMED_PROXY, user.proxy.c_str(),
                          user.bypass.empty() ? WINHTTP_NO_PROXY_BYPASS : user.bypass.c_str(), 0);
  }
  if (!session) {
    session = WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                          WINHTTP_NO_PROXY_BYPASS, 0);
  }
  return session;
}

// A failure to reach anything while the user's settings name a proxy is the proxy's.
bool unreachable(DWORD code) {
  return code == ERROR_WINHTTP_CANNOT_CONNECT || code == WSAECONNREFUSED ||
         code == ERROR_WINHTTP_NAME_NOT_RESOLVED || code == ERROR_WINHTTP_TIMEOUT;
}

}  // namespace

HttpResult httpTransfer(const std::string& url, const std::string& userAgent,
                        const std::string& extraHeaders, long receiveTimeoutMs,
                        const HttpSink& sink, const HttpResponseHook& onResponse,
                        const std::atomic<bool>* stop) {
  HttpResult result;
  Target target;
  if (!crack(widen(url), target)) {
    result.error = "bad URL";
    return result;
  }
  const std::wstring agent = widen(userAgent);
  const UserProxy user = userProxy();
  const std::string proxyName = narrow(user.proxy);
  Handle session(openSession(agent, user));
  if (!session) {
    result.error = lastNetworkErrorText();
    return result;
  }
  // The receive time-out is an idle limit: it bounds each wait for the next bytes.
  const int receiveMs =
      receiveTimeoutMs <= 0 ? 1000 : static_cast<int>(std::min(receiveTimeoutMs, 0x7fffffffL));
  if (!WinHttpSetTimeouts(session.get(), kResolveTimeoutMs, kConnectTimeoutMs, kSendTimeoutMs,
                          receiveMs)) {
    result.error = lastNetworkErrorText();
    return result;
  }
  const std::wstring headers = widen(extraHeaders);
  const auto stopped = [&] {
    if (!stop || !stop->load()) return false;
    result.error = "stopped";
    return true;
  };
  const auto networkFailed = [&result, &proxyName] {
    const DWORD code = GetLastError();
    result.error = networkErrorText(code);
    result.transient = transientNetworkCode(code);
    if (!proxyName.empty() && unreachable(code))
      result.error = "the proxy " + proxyName + " could not be reached (" + result.error + ")";
  };

  for (int hop = 0;; ++hop) {
    result.status = 0;
    result.contentLength = 0;
    if (stopped()) return result;
    // Declared before the request so that the request closes first.
    Handle connection(WinHttpConnect(session.get(), target.host.c_str(), target.port, 0));
    if (!connection) {
      result.error = lastNetworkErrorText();
      return result;
    }
    Handle request(WinHttpOpenRequest(connection.get(), L"GET", target.path.c_str(), nullptr,
                                      WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                      target.secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request) {
      result.error = lastNetworkErrorText();
      return result;
    }
    // Redirects are followed here, so that one to another scheme is refused; no cookies are
    // kept between them.
    DWORD features = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES;
    if (!WinHttpSetOption(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &features,
                          sizeof features)) {
      result.error = lastNetworkErrorText();
      return result;
    }
    // The wait for the headers has its own limit (wine never ends it otherwise): the same idle
    // limit as for the body, since a server that says nothing at all is as stalled.
    DWORD responseMs = static_cast<DWORD>(receiveMs);
    if (!WinHttpSetOption(request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseMs,
                          sizeof responseMs)) {
      result.error = lastNetworkErrorText();
      return result;
    }
    if (!WinHttpSendRequest(
            request.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
            headers.empty() ? 0 : static_cast<DWORD>(-1L), WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request.get(), nullptr)) {
      networkFailed();
      return result;
    }
    DWORD status = 0;
    DWORD statusBytes = sizeof status;
    if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusBytes,
                             WINHTTP_NO_HEADER_INDEX)) {
      result.error = lastNetworkErrorText();
      return result;
    }
    result.status = status;
    if (status == 407) {
      result.error = "the proxy " +
                     (proxyName.empty() ? std::string("of this computer") : proxyName) +
                     " asks for a sign-in (HTTP 407)";
      return result;
    }
    std::uint64_t announced = 0;
    const bool lengthSeen = contentLength(request.get(), announced);
    result.contentLength = announced;

    std::wstring next;
    if (isRedirect(status) && location(request.get(), next)) {
      if (hop >= kMaxRedirects) {
        result.error = "too many redirects (more than " + std::to_string(kMaxRedirects) + ")";
        return result;
      }
      const std::wstring resolved = resolveLocation(target, next);
      Target following;
      if (resolved.empty() || !redirectAllowed(url, narrow(resolved))) {
        result.error = refusedRedirectText(narrow(resolved.empty() ? next : resolved));
        return result;
      }
      if (!crack(resolved, following)) {
        result.error = "the server redirected to an address that is not valid: " + narrow(next);
        return result;
      }
      target = following;
      continue;
    }

    // The final response: its body, chunk by chunk as the platform has it.
    std::vector<char> buffer;
    std::uint64_t bodyBytes = 0;
    bool firstChunk = true;
    for (;;) {
      if (stopped()) return result;
      DWORD available = 0;
      if (!WinHttpQueryDataAvailable(request.get(), &available)) {
        networkFailed();
        return result;
      }
      if (available == 0) break;
      if (buffer.size() < available) buffer.resize(available);
      DWORD read = 0;
      if (!WinHttpReadData(request.get(), buffer.data(), available, &read)) {
        networkFailed();
        return result;
      }
      if (read == 0) break;
      if (firstChunk) {
        firstChunk = false;
        if (onResponse) {
          HttpAnswerHead head;
          head.status = result.status;
          head.length = result.contentLength;
          head.etag = headerText(request.get(), WINHTTP_QUERY_ETAG);
          head.lastModified = headerText(request.get(), WINHTTP_QUERY_LAST_MODIFIED);
          head.contentRange = headerText(request.get(), WINHTTP_QUERY_CONTENT_RANGE);
          onResponse(head);
        }
      }
      bodyBytes += read;
      if (!sink(buffer.data(), read, result.error)) return result;
    }
    if (lengthSeen && bodyBytes != announced) {
      result.error = "the connection ended after " + std::to_string(bodyBytes) + " of " +
                     std::to_string(announced) + " bytes";
      result.transient = true;
      return result;
    }
    result.ok = true;
    return result;
  }
}

}  // namespace scf
