/*
 * Picks the proxy for a URL from environment variables, read through a lookup the caller supplies,
 * and strips any credentials from a proxy address before it is shown. proxyForUrl gets the scheme
 * and host from schemeAndHost. It returns nothing when spared finds the host in the no_proxy list,
 * and otherwise tries the scheme's own variable before all_proxy. Matching works on lower-cased
 * text, so case is ignored.
 */
#include "platform/http_proxy.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace scf {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

// The scheme and host of an absolute address, in lower case; empty when it has none.
void schemeAndHost(const std::string& url, std::string& scheme, std::string& host) {
  const std::size_t colon = url.find("://");
  if (colon == std::string::npos) return;
  scheme = lower(std::string_view(url).substr(0, colon));
  std::string_view rest = std::string_view(url).substr(colon + 3);
  // The authority ends at the first '/', '?' or '#'.
  rest = rest.substr(0, rest.find_first_of("/?#"));
  // The last '@' is used, so "u:p@ss@host" still leaves "host".
  if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos)
    rest.remove_prefix(at + 1);
  // A bracketed address keeps its colons: "[::1]:8080" gives "::1".
  if (!rest.empty() && rest.front() == '[') {
    const std::size_t close = rest.find(']');
    host = lower(rest.substr(1, close == std::string_view::npos ? rest.size() - 1 : close - 1));
    return;
  }
  // For example, "Example.com:443" gives "example.com".
  host = lower(rest.substr(0, rest.find(':')));
}

// Whether the no_proxy list spares host: "*", the host itself, or a domain it lies in (with or
// without a leading dot); a port after an entry is ignored.
bool spared(const std::string& list, const std::string& host) {
  std::string_view rest = list;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    std::string entry = lower(trimmed(rest.substr(0, comma)));
    // An empty entry, such as one after a trailing comma, is skipped further down.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (entry == "*") return true;
    if (!entry.empty() && entry.front() == '[') {
      entry = entry.substr(1, entry.find(']') - 1);
    } else if (std::count(entry.begin(), entry.end(), ':') == 1) {
      entry = entry.substr(0, entry.find(':'));
    }
    while (!entry.empty() && entry.front() == '.')
      entry.erase(0, 1);
    if (entry.empty()) continue;
    if (host == entry) return true;
    if (host.size() > entry.size() &&
        host.compare(host.size() - entry.size(), entry.size(), entry) == 0 &&
        host[host.size() - entry.size() - 1] == '.') {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string proxyForUrl(const std::string& url,
                        const std::function<std::string(const char* name)>& variable) {
  std::string scheme;
  std::string host;
  schemeAndHost(url, scheme, host);
  // Without "://" there is no scheme, and so no proxy.
  if (scheme.empty()) return {};
  std::string noProxy = variable("no_proxy");
  if (noProxy.empty()) noProxy = variable("NO_PROXY");
  if (spared(noProxy, host)) return {};
  std::string proxy;
  if (scheme == "http") {
    proxy = variable("http_proxy");  // never HTTP_PROXY: a web server's CGI sets that one
  } else if (scheme == "https") {
    proxy = variable("https_proxy");
    if (proxy.empty()) proxy = variable("HTTPS_PROXY");
  }
  if (proxy.empty()) proxy = variable("all_proxy");
  if (proxy.empty()) proxy = variable("ALL_PROXY");
  return std::string(trimmed(proxy));
}

std::string proxyShownName(const std::string& proxy) {
  const std::size_t scheme = proxy.find("://");
  const std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
  const std::size_t hostEnd = proxy.find_first_of("/?#", hostStart);
  const std::size_t at = proxy.rfind('@', hostEnd == std::string::npos ? proxy.size() : hostEnd);
  // An '@' found before "://" is not a credential separator, so the proxy is returned unchanged.
  if (at == std::string::npos || at < hostStart) return proxy;
  return proxy.substr(0, hostStart) + proxy.substr(at + 1);
}

}  // namespace scf
