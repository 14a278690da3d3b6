#include "ime/services/CurlHttpClient.h"

#include <algorithm>

#include "platform/http_request.h"

namespace velmor::ime {
namespace {

constexpr long kConnectTimeoutMs = 10000;
constexpr std::size_t kMaxAnswerBytes = 1u << 20;

HttpAnswer Perform(const HttpRequestSpec& spec) {
  platform::HttpRequest request;
  request.method = spec.method;
  request.url = spec.url;
  request.headers = spec.headers;
  if (spec.ignoreCachedData) request.headers.emplace_back("Cache-Control", "no-cache");
  request.body = spec.body;
  request.totalTimeoutMs = static_cast<long>(spec.timeout.count());
  request.connectTimeoutMs = std::min(kConnectTimeoutMs, request.totalTimeoutMs);
  request.maxBodyBytes = kMaxAnswerBytes;
  const platform::HttpResponse response = platform::PerformHttpRequest(request);
  HttpAnswer answer;
  answer.received = response.completed;
  answer.status = response.status;
  answer.body = response.body;
  answer.error = response.error;
  return answer;
}

}  // namespace

CurlHttpClient::~CurlHttpClient() { finish(); }

void CurlHttpClient::finish() {
  std::list<Request> requests;
  {
    std::lock_guard lock(m_mutex);
    m_finished = true;
    m_held.clear();
    requests.swap(m_requests);
  }
  for (Request& r : requests) r.thread.join();
}

void CurlHttpClient::hold() {
  std::lock_guard lock(m_mutex);
  m_holding = true;
}

void CurlHttpClient::release() {
  std::lock_guard lock(m_mutex);
  if (m_finished) return;
  m_holding = false;
  for (Held& held : m_held) start(std::move(held.request), std::move(held.done));
  m_held.clear();
}

void CurlHttpClient::send(HttpRequestSpec request, std::function<void(HttpAnswer)> done) {
  std::lock_guard lock(m_mutex);
  if (m_finished) return;
  if (m_holding) {
    m_held.push_back({std::move(request), std::move(done)});
    return;
  }
  start(std::move(request), std::move(done));
}

void CurlHttpClient::start(HttpRequestSpec request, std::function<void(HttpAnswer)> done) {
  // The threads of finished requests are joined as new ones come.
  for (auto it = m_requests.begin(); it != m_requests.end();) {
    if (it->finished->load()) {
      it->thread.join();
      it = m_requests.erase(it);
    } else {
      ++it;
    }
  }
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([request = std::move(request), done = std::move(done), finished] {
    done(Perform(request));
    finished->store(true);
  });
  m_requests.push_back({std::move(thread), std::move(finished)});
}

}  // namespace velmor::ime
