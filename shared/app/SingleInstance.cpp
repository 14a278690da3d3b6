/*
 * Decides, by taking a per-program lock, whether this process runs the program or passes its
 * message to the one that already does. In the lock's holder, bytes arrive on the socket's thread,
 * where Inbox::Post decodes and queues them, and Inbox::Deliver takes them out on the UI thread.
 * The Inbox is held by shared_ptr, so calls still waiting in the event loop can outlive the
 * SingleInstance.
 */
#include "shared/app/SingleInstance.h"

#include <wx/app.h>
#include <wx/log.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <stdexcept>

#include "platform/single_instance.h"

namespace velmor::app {

using platform::HandOverStatus;
using platform::InstanceLock;

// Messages on their way from the socket's thread to the UI thread.
struct SingleInstance::Inbox {
  // Guards `pending` and `open`, which both threads touch.
  std::mutex mutex;
  std::deque<HandOverMessage> pending;
  bool open = true;
  Receiver receiver;  // used on the UI thread only

  // Called on the socket's thread; throws when the message cannot be
  // queued, so that the sender hears it was not taken.
  static void Post(const std::shared_ptr<Inbox>& inbox, const std::string& bytes) {
    const auto message = DecodeHandOver(bytes);
    if (!message) {
      wxLogWarning("Ignored a hand-over message that is not well formed");
      // No throw here: a malformed message is dropped with only the log line.
      return;
    }
    if (!wxTheApp) throw std::runtime_error("no application to deliver to");
    {
      std::lock_guard lock(inbox->mutex);
      if (!inbox->open) throw std::runtime_error("no longer receiving");
      inbox->pending.push_back(*message);
    }
    // One Deliver is scheduled for each queued message; as a run drains the queue, a later one may
    // find it empty and just return.
    wxTheApp->CallAfter([inbox] { Deliver(inbox); });
  }

  // On the UI thread.
  static void Deliver(const std::shared_ptr<Inbox>& inbox) {
    for (;;) {
      HandOverMessage message;
      {
        std::lock_guard lock(inbox->mutex);
        // Without a receiver the messages stay queued until SetReceiver schedules another run;
        // once the destructor has cleared `open` they are not handed out.
        if (!inbox->open || !inbox->receiver || inbox->pending.empty()) return;
        message = std::move(inbox->pending.front());
        inbox->pending.pop_front();
      }
      // A copy: the receiver may replace itself while it runs.
      const Receiver receiver = inbox->receiver;
      // The mutex is not held here, so Post can go on queueing while a slow receiver runs.
      receiver(message);
    }
  }
};

namespace {

// Keeps two outcomes apart: null with `refused` unset means another copy holds the lock; null with
// `refused` set means TryAcquire threw, and `problem` has its text.
std::unique_ptr<InstanceLock> Acquire(const std::string& program, InstanceLock::Mode mode, wxString* problem,
                                      bool* refused) {
  try {
    return InstanceLock::TryAcquire(program, mode);
  } catch (const std::exception& error) {
    *refused = true;
    *problem = wxString::FromUTF8(error.what());
    wxLogError("Running without the single-instance guard: %s", *problem);
    return nullptr;
  }
}

}  // namespace

SingleInstance::SingleInstance(Role role) : m_role(role) {}

std::unique_ptr<SingleInstance> SingleInstance::CheckOnly(const std::string& program) {
  wxString problem;
  bool refused = false;
  auto lock = Acquire(program, InstanceLock::Mode::LockOnly, &problem, &refused);
  std::unique_ptr<SingleInstance> instance(new SingleInstance(refused ? Role::Unguarded
                                                              : lock  ? Role::First
                                                                      : Role::AnotherRuns));
  instance->m_problem = problem;
  instance->m_lock = std::move(lock);
  return instance;
}

std::unique_ptr<SingleInstance> SingleInstance::Start(const std::string& program, const HandOverMessage& message,
                                                      int handOverTimeoutMs) {
  wxString problem;
  bool refused = false;
  auto lock = Acquire(program, InstanceLock::Mode::Listen, &problem, &refused);
  if (refused) {
    std::unique_ptr<SingleInstance> instance(new SingleInstance(Role::Unguarded));
    instance->m_problem = problem;
    return instance;
  }
  if (!lock) {
    const std::string bytes = EncodeHandOver(message);
    // Measured on the encoded bytes, not on characters, since the limit applies to what is sent.
    if (bytes.size() > platform::kMaxHandOverBytes) {
      std::unique_ptr<SingleInstance> instance(new SingleInstance(Role::Unreachable));
      instance->m_problem = wxString::Format("the text is too long to hand over (%zu bytes, at most %zu)", bytes.size(),
                                             platform::kMaxHandOverBytes);
      wxLogError("Another copy is running, but %s", instance->m_problem);
      return instance;
    }
    const HandOverStatus status = platform::HandOverToRunningCopy(program, bytes, {}, handOverTimeoutMs);
    if (status == HandOverStatus::Delivered)
      return std::unique_ptr<SingleInstance>(new SingleInstance(Role::HandedOver));
    std::unique_ptr<SingleInstance> instance(new SingleInstance(Role::Unreachable));
    // The time is rounded up to whole seconds: 1000 ms gives (1000 + 999) / 1000 = 1, and 1500 ms
    // gives 2. A negative timeout counts as 0.
    instance->m_problem = status == HandOverStatus::Refused
                              ? wxString("the running copy's socket was refused")
                              : wxString::Format("the running copy did not answer within %d s",
                                                 (std::max(handOverTimeoutMs, 0) + 999) / 1000);
    wxLogError("Another copy is running, but unable to communicate with it: %s", instance->m_problem);
    return instance;
  }

  std::unique_ptr<SingleInstance> instance(new SingleInstance(Role::First));
  instance->m_inbox = std::make_shared<Inbox>();
  if (lock->Listening()) {
    lock->Serve([inbox = instance->m_inbox](std::string bytes) { Inbox::Post(inbox, bytes); });
  }
  if (!lock->ListenProblem().empty()) {
    instance->m_problem = wxString::FromUTF8(lock->ListenProblem());
    wxLogWarning("Later copies cannot hand over to this one: %s", instance->m_problem);
  }
  instance->m_lock = std::move(lock);
  return instance;
}

SingleInstance::~SingleInstance() {
  if (m_inbox) {
    std::lock_guard lock(m_inbox->mutex);
    // From here on Post throws and a Deliver still scheduled returns at once. The mutex is freed
    // before the lock is reset, so a Post waiting for it can finish.
    m_inbox->open = false;
  }
  m_lock.reset();
}

void SingleInstance::SetReceiver(Receiver receiver) {
  if (!m_inbox) return;
  m_inbox->receiver = std::move(receiver);
  bool waiting = false;
  {
    std::lock_guard lock(m_inbox->mutex);
    waiting = !m_inbox->pending.empty();
  }
  // Delivery is left to the event loop, so the receiver does not run inside SetReceiver. A message
  // queued after the look at `pending` schedules its own Deliver, which finds the receiver already
  // set.
  if (waiting && wxTheApp) wxTheApp->CallAfter([inbox = m_inbox] { Inbox::Deliver(inbox); });
}

}  // namespace velmor::app
