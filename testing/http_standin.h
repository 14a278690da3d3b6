// A small HTTP/1.1 server on 127.0.0.1 (a free port) for tests: the stand-in of
// the maker's web services. Each connection is answered by the handler on the
// its own thread, one request per connection ("Connection: close").
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace velmor::testing {

struct StandinRequest {
  std::string method;
  std::string target;                          // path and query, as sent ("/api/lookup?word=...")
  std::string path;                            // target before "?"
  std::string query;                           // target after "?" (raw)
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  // Query values decoded (percent-escapes and "+"); later keys win.
  std::map<std::string, std::string> QueryValues() const;
};

// How an answer tells where its body ends: by a "Content-Length" announced
// first, in chunks ("Transfer-Encoding: chunked"), or by closing the
// connection after the last byte. Only the first tells the client the size
// before the body comes.
enum class BodyFraming { Length, Chunked, Close };

struct StandinResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
  int delayMs = 0;      // wait before answering
  bool silent = false;  // never answer (keep the connection open until the server stops)
  BodyFraming framing = BodyFraming::Length;
};

// An answer with a status and a body (JSON unless said otherwise).
inline StandinResponse Reply(int status, std::string body, std::string contentType = "application/json") {
  StandinResponse response;
  response.status = status;
  response.body = std::move(body);
  response.contentType = std::move(contentType);
  return response;
}

class HttpStandin {
 public:
  using Handler = std::function<StandinResponse(const StandinRequest&)>;
  explicit HttpStandin(Handler handler);
  ~HttpStandin();
  HttpStandin(const HttpStandin&) = delete;
  HttpStandin& operator=(const HttpStandin&) = delete;

  int port() const { return m_port; }
  // "http://127.0.0.1:<port>"
  std::string BaseUrl() const;
  // Every request received so far, in order.
  std::vector<StandinRequest> Requests() const;

 private:
  void Serve();
  void Answer(int fd);

  Handler m_handler;
  int m_listenFd = -1;
  int m_port = 0;
  std::atomic<bool> m_stopping{false};
  std::thread m_thread;
  mutable std::mutex m_mutex;
  std::vector<StandinRequest> m_requests;
};

}  // namespace velmor::testing
