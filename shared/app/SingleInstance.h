// One running copy of a desktop program per user, and the hand-over of a
// later copy's URL or text to it (over the platform's per-user socket).
//
// A program that hands over (dictionary, reader):
//   m_instance = SingleInstance::Start("TarnelReader", HandOverFor(request));
//   switch (m_instance->role()) {
//     case Role::First: case Role::Unguarded: ... create the window ...
//       m_instance->SetReceiver([this](const HandOverMessage& m) { ... });
//     default: ... exit ...
//   }
// A program that only needs the lock (console): SingleInstance::CheckOnly.
// It reports through wxLog: install the program's log target first
// (AppLogging.h), or a refused folder would open the toolkit's log box.
#pragma once

#include <wx/string.h>

#include <functional>
#include <memory>
#include <string>

#include "shared/app/HandOverMessage.h"

namespace velmor::platform {
class InstanceLock;
}

namespace velmor::app {

class SingleInstance {
 public:
  enum class Role {
    First,        // this copy runs the program; later copies' messages arrive through the receiver
    HandedOver,   // another copy runs and has the message: this copy ends
    AnotherRuns,  // another copy runs (lock only, nothing was sent): this copy ends
    Unreachable,  // another copy holds the lock but did not take the message
    Unguarded,    // the private folder was refused: this copy runs without the guard
  };
  using Receiver = std::function<void(const HandOverMessage&)>;

  // The lock alone: First, AnotherRuns or Unguarded.
  static std::unique_ptr<SingleInstance> CheckOnly(const std::string& program);
  // The lock, and the hand-over of `message` when another copy runs: First,
  // HandedOver, Unreachable or Unguarded. As First, the copy listens; when
  // its socket cannot be made it still runs (problem() tells why).
  static std::unique_ptr<SingleInstance> Start(const std::string& program, const HandOverMessage& message,
                                               int handOverTimeoutMs = 15000);

  // Stops receiving, removes the socket and releases the lock.
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  Role role() const { return m_role; }
  // Why the copy is Unguarded or Unreachable, or why a First copy cannot
  // receive; empty otherwise. Already written to the log.
  const wxString& problem() const { return m_problem; }

  // Messages from later copies go to `receiver` on the UI thread, one at a
  // time in order of arrival. Messages that came before a receiver was set
  // are kept and delivered once it is (from the event loop).
  void SetReceiver(Receiver receiver);

  struct Inbox;

 private:
  explicit SingleInstance(Role role);

  Role m_role;
  wxString m_problem;
  std::unique_ptr<platform::InstanceLock> m_lock;
  std::shared_ptr<Inbox> m_inbox;
};

}  // namespace velmor::app
