// A list of callbacks with RAII registrations: a Subscription removes its
// callback when it is destroyed, also after the list itself is gone.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace velmor::ime {

class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  ~Subscription() { reset(); }
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      cancel_ = std::exchange(other.cancel_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  void reset() {
    if (cancel_) std::exchange(cancel_, nullptr)();
  }

 private:
  std::function<void()> cancel_;
};

// Callbacks run synchronously, in registration order, on the notifying thread.
template <typename... Args>
class Observers {
 public:
  using Callback = std::function<void(Args...)>;

  Subscription subscribe(Callback callback) {
    const int id = ++state_->nextId;
    state_->entries.emplace_back(id, std::make_shared<Callback>(std::move(callback)));
    std::weak_ptr<State> weak = state_;
    return Subscription([weak, id] {
      if (auto state = weak.lock()) std::erase_if(state->entries, [id](const auto& e) { return e.first == id; });
    });
  }

  void notify(Args... args) const {
    // A callback may subscribe or unsubscribe while the list is walked.
    const auto entries = state_->entries;
    for (const auto& entry : entries) (*entry.second)(args...);
  }

 private:
  struct State {
    int nextId = 0;
    std::vector<std::pair<int, std::shared_ptr<Callback>>> entries;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace velmor::ime
