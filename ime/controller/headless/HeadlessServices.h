// Screens, an HTTP client and app-group preferences held in memory, for
// tests and tools.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "ime/controller/HttpClient.h"
#include "ime/controller/Screens.h"
#include "shared/support/AppGroupDefaults.h"
#include "shared/support/Clock.h"

namespace velmor::ime::headless {

class HeadlessScreens final : public Screens {
 public:
  // One 1280 x 1024 screen whose lowest 24 points are a panel.
  HeadlessScreens() : m_screens{{{{0, 0}, {1280, 1024}}, {{0, 24}, {1280, 1000}}}} {}
  std::vector<Screen> screens() const override { return m_screens; }
  std::optional<Screen> mainScreen() const override {
    if (m_main < 0 || m_main >= static_cast<int>(m_screens.size())) return std::nullopt;
    return m_screens[m_main];
  }
  // The screens in the system's order and the main one's index (-1: none).
  void set(std::vector<Screen> screens, int main = 0) {
    m_screens = std::move(screens);
    m_main = main;
  }

 private:
  std::vector<Screen> m_screens;
  int m_main = 0;
};

// Answers each request at once (on the calling thread) with what the
// responder gives: by default no response at all.
class RecordingHttpClient final : public HttpClient {
 public:
  using Responder = std::function<HttpAnswer(const HttpRequestSpec&)>;
  void send(HttpRequestSpec request, std::function<void(HttpAnswer)> done) override {
    HttpAnswer answer;
    {
      std::lock_guard lock(m_mutex);
      m_requests.push_back(request);
      if (m_responder) answer = m_responder(request);
    }
    done(std::move(answer));
  }
  void setResponder(Responder responder) {
    std::lock_guard lock(m_mutex);
    m_responder = std::move(responder);
  }
  std::vector<HttpRequestSpec> requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
  }

 private:
  mutable std::mutex m_mutex;
  Responder m_responder;
  std::vector<HttpRequestSpec> m_requests;
};

using velmor::support::MemoryAppGroup;

// The wall clock the daily report reads (today's day, the event's time),
// fixed at a moment the test moves; the system clock again when destroyed.
class FakeClock {
 public:
  explicit FakeClock(std::time_t now) : m_now(std::make_shared<std::time_t>(now)) {
    support::SetClockForTesting([now = m_now] { return *now; });
  }
  ~FakeClock() { support::SetClockForTesting({}); }
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;
  void set(std::time_t now) { *m_now = now; }
  void advance(std::time_t seconds) { *m_now += seconds; }

 private:
  std::shared_ptr<std::time_t> m_now;
};

}  // namespace velmor::ime::headless
