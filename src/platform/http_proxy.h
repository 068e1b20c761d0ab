#pragma once

#include <functional>
#include <string>

namespace scf {

// The proxy a request to url goes through, chosen from the environment the way curl reads it:
// "http_proxy" (lower case only) for http, "https_proxy" or "HTTPS_PROXY" for https, else
// "all_proxy" or "ALL_PROXY"; none when "no_proxy" or "NO_PROXY" names the host ("*", the host
// itself, or a domain it lies in). Empty when the request goes direct. variable reads one
// variable (empty when unset).
std::string proxyForUrl(const std::string& url,
                        const std::function<std::string(const char* name)>& variable);

// The proxy as a sentence may name it: without a user name or password it may carry.
std::string proxyShownName(const std::string& proxy);

}  // namespace scf
