// The controller's HTTP client on this platform: each request runs on a
// thread of its own through the platform's libcurl request (certificates
// verified, connect and overall time-outs, a size cap); the completion runs
// on that thread. Destruction waits for the requests still running.
#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "ime/controller/HttpClient.h"

namespace velmor::ime {

class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient() = default;
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  void send(HttpRequestSpec request, std::function<void(HttpAnswer)> done) override;

 private:
  struct Request {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  std::mutex m_mutex;
  std::list<Request> m_requests;
};

}  // namespace velmor::ime
