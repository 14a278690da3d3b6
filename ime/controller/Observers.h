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
  explicit Subscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
  ~Subscription() { reset(); }
  Subscription(Subscription&& other) noexcept : m_cancel(std::exchange(other.m_cancel, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      m_cancel = std::exchange(other.m_cancel, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  void reset() {
    if (m_cancel) std::exchange(m_cancel, nullptr)();
  }

 private:
  std::function<void()> m_cancel;
};

// Callbacks run synchronously, in registration order, on the notifying thread.
template <typename... Args>
class Observers {
 public:
  using Callback = std::function<void(Args...)>;

  Subscription subscribe(Callback callback) {
    const int id = ++m_state->nextId;
    m_state->entries.emplace_back(id, std::make_shared<Callback>(std::move(callback)));
    std::weak_ptr<State> weak = m_state;
    return Subscription([weak, id] {
      if (auto state = weak.lock()) std::erase_if(state->entries, [id](const auto& e) { return e.first == id; });
    });
  }

  void notify(Args... args) const {
    // A callback may subscribe or unsubscribe while the list is walked.
    const auto entries = m_state->entries;
    for (const auto& entry : entries) (*entry.second)(args...);
  }

 private:
  struct State {
    int nextId = 0;
    std::vector<std::pair<int, std::shared_ptr<Callback>>> entries;
  };
  std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace velmor::ime
