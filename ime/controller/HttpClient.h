// One web request, answered asynchronously. The platform's implementation is
// libcurl with verified certificates (ime/services/CurlHttpClient.h).
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velmor::ime {

struct HttpRequestSpec {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::chrono::milliseconds timeout{30000};
  bool ignoreCachedData = true;
};

struct HttpAnswer {
  bool received = false;  // a response arrived (any status)
  long status = 0;
  std::string body;
  std::string error;  // why no response arrived
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Sends the request; `done` runs once, on any thread, with the answer.
  virtual void send(HttpRequestSpec request, std::function<void(HttpAnswer)> done) = 0;
};

}  // namespace velmor::ime
