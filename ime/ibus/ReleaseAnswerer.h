// Answers key releases as soon as they arrive. The engine never takes a
// release (the controller acts on presses only), yet an answer given on the
// main loop waits for whatever the loop is doing: drawing the candidate
// window, the start of the engine. A filter on the D-Bus connection's own
// thread answers "not taken" to every ProcessKeyEvent release for the
// engine's objects at once, so the application has its release back without
// waiting for the main loop.
//
// The answers keep the order of the keys: while a key sent earlier is still
// unanswered (its press being handled on the main loop), a release goes the
// ordinary way and is answered after it. An application that forwards the
// keys the engine does not take therefore never sees a release before its
// press.
//
// Where the engine hands the keys it passes on to the client itself (IBus's
// XIM server), releases are answered as taken: the client gets none from
// IBus (each one it did get would come back as one more event in its queue,
// where a busy XIM client loses the order of the events it is sent).
//
// It also lets the main loop wait, in the middle of handling a key, for the
// client's next call for the same engine object (the client has gone on
// past that key; see IbusClient on Qt's plugin), which the main loop itself
// could come to only once it has answered the key.
//
// The filter also counts the Reset calls for the engine's objects as they
// arrive, before the main loop comes to them: the engine can tell that a
// client's reset is on its way even while its main loop is behind.
//
// And it holds answers: where a key passed on is not to reach the
// application before texts the engine still holds for an earlier key (see
// AwaitingPassedKeys), the main loop answers it as usual and the filter
// keeps the answer, and every answer to a key event that came after it, in
// their order, until the main loop lets that hold go.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GDBusMessage GDBusMessage;

namespace velmor::ime::ibus {

class ReleaseAnswerer {
 public:
  // Watches the key events for objects whose path starts with `objectPaths`;
  // `answered` runs on the connection's thread after each release answered.
  ReleaseAnswerer(GDBusConnection* connection, std::string objectPaths, std::function<void()> answered = nullptr);
  ~ReleaseAnswerer();
  ReleaseAnswerer(const ReleaseAnswerer&) = delete;
  ReleaseAnswerer& operator=(const ReleaseAnswerer&) = delete;

  // Releases answered by the filter so far.
  std::uint64_t answered() const;
  // Key events on their way through the main loop, not answered yet.
  std::size_t unanswered() const;
  // Waits, for at most `atMost`, until a call for the engine object at
  // `path` has arrived after the one numbered `serial` (a key event the
  // main loop is handling); whether one has.
  bool awaitCallAfter(const std::string& path, std::uint32_t serial, std::chrono::milliseconds atMost);
  // Reset calls for the engine's objects that have arrived so far.
  std::uint64_t resetsArrived() const;
  // Whether releases for the engine object at `path` are answered as taken
  // (its client takes the keys the engine hands on).
  void setReleasesTaken(const std::string& path, bool taken);
  // Holds the answer to the key event numbered `serial` (being handled on
  // the main loop), and the answers to the key events after it, until
  // releaseHold.
  void holdAnswersFrom(std::uint32_t serial);
  // Lets the oldest hold go: the answers held up to the next hold go out, in
  // order. `all`: every hold goes.
  void releaseHold(bool all = false);
  // Holds not yet let go.
  std::size_t holds() const;

 private:
  // What the filter uses, kept until the connection lets go of the filter
  // (it may still run on the connection's thread after its removal).
  struct State;
  GDBusConnection* m_connection;
  std::shared_ptr<State> m_state;
  unsigned m_filter = 0;
};

}  // namespace velmor::ime::ibus
