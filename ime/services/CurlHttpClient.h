// The controller's HTTP client on this platform: each request runs on a
// thread of its own through the platform's libcurl request (certificates
// verified, connect and overall time-outs, a size cap); the completion runs
// on that thread. Requests may be held back for a while (libcurl, loaded by
// the first request, takes the loader's lock from the program's start).
// Destruction waits for the requests still running; those still held are
// dropped unsent (their completions, which may reach parts of the program
// already gone, never run).
#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ime/controller/HttpClient.h"

namespace velmor::ime {

class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient() = default;
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  void send(HttpRequestSpec request, std::function<void(HttpAnswer)> done) override;

  // Requests sent from now on are held until release().
  void hold();
  // Sends the requests held, in their order, and the next ones at once.
  void release();
  // Waits for the requests still running (their completions run), drops
  // those held, and drops every request sent from now on unsent, its
  // completion never run. For a program's end: called before the parts the
  // completions reach are taken down. The destructor calls it.
  void finish();

 private:
  struct Request {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  struct Held {
    HttpRequestSpec request;
    std::function<void(HttpAnswer)> done;
  };
  // Starts the request's thread (the mutex held).
  void start(HttpRequestSpec request, std::function<void(HttpAnswer)> done);

  std::mutex m_mutex;
  std::list<Request> m_requests;
  bool m_holding = false;
  bool m_finished = false;
  std::vector<Held> m_held;
};

}  // namespace velmor::ime
