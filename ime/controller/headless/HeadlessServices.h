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

#include "ime/controller/AppGroupDefaults.h"
#include "ime/controller/HttpClient.h"
#include "ime/controller/Screens.h"
#include "shared/support/Clock.h"

namespace velmor::ime::headless {

class HeadlessScreens final : public Screens {
 public:
  // One 1280 x 1024 screen whose lowest 24 points are a panel.
  HeadlessScreens() : screens_{{{{0, 0}, {1280, 1024}}, {{0, 24}, {1280, 1000}}}} {}
  std::vector<Screen> screens() const override { return screens_; }
  std::optional<Screen> mainScreen() const override {
    if (main_ < 0 || main_ >= static_cast<int>(screens_.size())) return std::nullopt;
    return screens_[main_];
  }
  // The screens in the system's order and the main one's index (-1: none).
  void set(std::vector<Screen> screens, int main = 0) {
    screens_ = std::move(screens);
    main_ = main;
  }

 private:
  std::vector<Screen> screens_;
  int main_ = 0;
};

// Answers each request at once (on the calling thread) with what the
// responder gives: by default no response at all.
class RecordingHttpClient final : public HttpClient {
 public:
  using Responder = std::function<HttpAnswer(const HttpRequestSpec&)>;
  void send(HttpRequestSpec request, std::function<void(HttpAnswer)> done) override {
    HttpAnswer answer;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
      if (responder_) answer = responder_(request);
    }
    done(std::move(answer));
  }
  void setResponder(Responder responder) {
    std::lock_guard lock(mutex_);
    responder_ = std::move(responder);
  }
  std::vector<HttpRequestSpec> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  mutable std::mutex mutex_;
  Responder responder_;
  std::vector<HttpRequestSpec> requests_;
};

using velmor::ime::MemoryAppGroup;

// The wall clock the daily report reads (today's day, the event's time),
// fixed at a moment the test moves; the system clock again when destroyed.
class FakeClock {
 public:
  explicit FakeClock(std::time_t now) : now_(std::make_shared<std::time_t>(now)) {
    support::SetClockForTesting([now = now_] { return *now; });
  }
  ~FakeClock() { support::SetClockForTesting({}); }
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;
  void set(std::time_t now) { *now_ = now; }
  void advance(std::time_t seconds) { *now_ += seconds; }

 private:
  std::shared_ptr<std::time_t> now_;
};

}  // namespace velmor::ime::headless
