// The proxy a request goes through, read from the environment as curl reads it, and its name as
// a sentence shows it.
#include "platform/http_proxy.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/env.h"
#include "platform/http_client.h"

namespace scf {
namespace {

TEST(ProxyForUrl, FollowsTheUsualVariables) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> variables;
    const char* url;
    const char* proxy;
  };
  const Case cases[] = {
      {"none set", {}, "http://example.org/a", ""},
      {"http_proxy for http",
       {{"http_proxy", "http://p:3128"}},
       "http://example.org/",
       "http://p:3128"},
      {"HTTP_PROXY is never read", {{"HTTP_PROXY", "http://p:3128"}}, "http://example.org/", ""},
      {"http_proxy is not for https",
       {{"http_proxy", "http://p:3128"}},
       "https://example.org/",
       ""},
      {"https_proxy", {{"https_proxy", "http://s:8080"}}, "https://example.org/", "http://s:8080"},
      {"HTTPS_PROXY", {{"HTTPS_PROXY", "http://S:8080"}}, "https://example.org/", "http://S:8080"},
      {"lower case first",
       {{"https_proxy", "http://lower"}, {"HTTPS_PROXY", "http://upper"}},
       "https://example.org/",
       "http://lower"},
      {"all_proxy when none for the scheme",
       {{"all_proxy", "socks5://a:1080"}},
       "https://x.org/",
       "socks5://a:1080"},
      {"ALL_PROXY", {{"ALL_PROXY", "http://A"}}, "http://x.org/", "http://A"},
      {"no_proxy names the host",
       {{"http_proxy", "http://p"}, {"no_proxy", "localhost, example.org"}},
       "http://example.org:8080/x",
       ""},
      {"no_proxy names a domain the host lies in",
       {{"http_proxy", "http://p"}, {"NO_PROXY", ".example.org"}},
       "http://dl.example.org/",
       ""},
      {"a domain without its dot",
       {{"http_proxy", "http://p"}, {"no_proxy", "example.org"}},
       "http://dl.example.org/",
       ""},
      {"a name that only ends alike is not in the domain",
       {{"http_proxy", "http://p"}, {"no_proxy", "example.org"}},
       "http://badexample.org/",
       "http://p"},
      {"no_proxy star", {{"http_proxy", "http://p"}, {"no_proxy", "*"}}, "http://x.org/", ""},
      {"no_proxy with a port",
       {{"http_proxy", "http://p"}, {"no_proxy", "127.0.0.1:8765"}},
       "http://127.0.0.1:9/",
       ""},
      {"an IPv6 host", {{"http_proxy", "http://p"}, {"no_proxy", "[::1]"}}, "http://[::1]:80/", ""},
      {"user info is not the host",
       {{"http_proxy", "http://p"}, {"no_proxy", "example.org"}},
       "http://example.org@evil.org/",
       "http://p"},
      {"upper-case scheme", {{"https_proxy", "http://s"}}, "HTTPS://x.org/", "http://s"},
      {"not an address", {{"all_proxy", "http://p"}}, "x.org", ""},
  };
  for (const Case& c : cases) {
    const auto variable = [&c](const char* name) {
      const auto found = c.variables.find(name);
      return found == c.variables.end() ? std::string() : found->second;
    };
    EXPECT_EQ(proxyForUrl(c.url, variable), c.proxy) << c.what;
  }
}

TEST(ProxyShownName, NeverShowsAPassword) {
  EXPECT_EQ(proxyShownName("http://user:secret@proxy.lan:3128"), "http://proxy.lan:3128");
  EXPECT_EQ(proxyShownName("user:secret@proxy.lan:3128"), "proxy.lan:3128");
  EXPECT_EQ(proxyShownName("http://proxy.lan:3128/"), "http://proxy.lan:3128/");
  EXPECT_EQ(proxyShownName("http://proxy.lan/a@b"), "http://proxy.lan/a@b");
}

#ifndef _WIN32
// The Windows client takes the user's proxy settings, not these variables.
TEST(ProxyForUrl, AProxyThatCannotBeReachedIsNamed) {
  const std::string before = getEnv("http_proxy");
  setEnv("http_proxy", "http://user:secret@127.0.0.1:9");
  const HttpJsonResult got = HttpClient::getJson("http://127.0.0.1:1/x", httpUserAgent(), 100);
  setEnv("http_proxy", before);
  EXPECT_FALSE(got.ok);
  EXPECT_EQ(got.error.rfind("the proxy http://127.0.0.1:9 could not be reached (", 0), 0u)
      << got.error;
}
#endif

}  // namespace
}  // namespace scf
