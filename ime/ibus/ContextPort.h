// What the engine sends an input context's client, and the time it goes by:
// the two things an IbusClient needs of IBus and of the main loop. The
// engine process gives it IBus's engine object and GLib's timers; the tests
// give it a recording and a clock they move themselves.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

typedef struct _IBusEngine IBusEngine;

namespace velmor::ime::ibus {

class ContextPort {
 public:
  virtual ~ContextPort() = default;
  // The word shown, underlined. `ibusCommitsIt`: in IBus's commit mode (IBus
  // or the toolkit puts it into the field when the context loses the focus
  // or is reset); else IBus clears it then (the client puts in its own copy).
  virtual void showPreedit(const std::u16string& text, bool ibusCommitsIt) = 0;
  virtual void commitText(const std::u16string& text) = 0;
  // A key handed on to the client, marked as the input method's own.
  virtual void forwardKey(std::uint32_t keyval, std::uint32_t keycode, std::uint32_t state) = 0;
  // Tells the client that the engine uses its text: a client that offers it
  // then tells it before each key.
  virtual void requireSurroundingText() = 0;
};

// The engine's time and its timers, on the main loop.
class EngineClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~EngineClock() = default;
  virtual TimePoint now() const = 0;
  // Runs `task` once, `after` from now; an id for cancel (never 0).
  virtual unsigned schedule(std::chrono::milliseconds after, std::function<void()> task) = 0;
  virtual void cancel(unsigned id) = 0;
};

// The steady clock and GLib's main loop.
EngineClock& MainLoopClock();

// IBus's engine object, which sends to the client of the context it serves.
class IbusEnginePort final : public ContextPort {
 public:
  explicit IbusEnginePort(IBusEngine* engine) : m_engine(engine) {}
  void showPreedit(const std::u16string& text, bool ibusCommitsIt) override;
  void commitText(const std::u16string& text) override;
  void forwardKey(std::uint32_t keyval, std::uint32_t keycode, std::uint32_t state) override;
  void requireSurroundingText() override;

 private:
  IBusEngine* m_engine;
};

}  // namespace velmor::ime::ibus
