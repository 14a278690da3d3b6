// One HTTP(S) request through libcurl, blocking the calling thread: the stand-in
// for the platform's URL loading. Certificates are always verified; connect and
// overall time-outs and a cap on the answer's size are always applied. The
// library is loaded at the first request.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmor::platform {

struct HttpRequest {
  std::string method = "GET";  // "GET", "POST", "HEAD", ...
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;  // name, value
  std::string body;                                          // sent when not empty (or method is POST)
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 30000;
  std::size_t maxBodyBytes = 16u << 20;  // answers larger than this fail
  bool followRedirects = false;          // at most 5, same rules for the new address
  // When set, the answer's bytes go here instead of into HttpResponse::body;
  // returning false stops the transfer (reported as cancelled).
  std::function<bool(const char* data, std::size_t size)> sink;
  // Called now and then with bytes received so far and the total when the
  // server announced it (0 otherwise).
  std::function<void(std::uint64_t received, std::uint64_t total)> progress;
  // Checked during the transfer; when it turns true the transfer stops.
  const std::atomic<bool>* cancel = nullptr;
};

struct HttpResponse {
  bool completed = false;  // an answer arrived in full (any status)
  long status = 0;         // HTTP status, 0 when none arrived
  std::string body;
  std::string contentType;
  bool tooLarge = false;   // stopped at maxBodyBytes
  bool cancelled = false;  // stopped by `cancel` or the sink
  bool timedOut = false;
  std::string error;  // why the transfer failed (empty when completed)
};

HttpResponse PerformHttpRequest(const HttpRequest& request);

// The protocols a redirect of a request for `url` may go to: "https" when the
// url's scheme is https in any case ("HTTPS:", "Https:"), so that nothing
// sent over HTTPS follows a redirect into plain HTTP; else "http,https".
const char* RedirectProtocolsFor(std::string_view url);

}  // namespace velmor::platform
