#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "platform/http_client.h"

namespace scf {

// Called once, before the first chunk of the final response's body, with that response's head.
using HttpResponseHook = std::function<void(const HttpAnswerHead& head)>;

// One GET through the system's HTTP library (curl on Linux, WinHTTP on Windows), as
// HttpClient::get makes it; onResponse, when set, is told the final answer's head, and stop,
// when given, ends the request even while it waits for the network ("stopped").
HttpResult httpTransfer(const std::string& url, const std::string& userAgent,
                        const std::string& extraHeaders, long receiveTimeoutMs,
                        const HttpSink& sink, const HttpResponseHook& onResponse,
                        const std::atomic<bool>* stop);

}  // namespace scf
