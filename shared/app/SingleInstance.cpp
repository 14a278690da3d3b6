#include "shared/app/SingleInstance.h"

#include <wx/app.h>
#include <wx/log.h>

#include <deque>
#include <mutex>
#include <stdexcept>

#include "platform/single_instance.h"

namespace velmor::app {

using platform::HandOverStatus;
using platform::InstanceLock;

// Messages on their way from the socket's thread to the UI thread.
struct SingleInstance::Inbox {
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
      return;
    }
    if (!wxTheApp) throw std::runtime_error("no application to deliver to");
    {
      std::lock_guard lock(inbox->mutex);
      if (!inbox->open) throw std::runtime_error("no longer receiving");
      inbox->pending.push_back(*message);
    }
    wxTheApp->CallAfter([inbox] { Deliver(inbox); });
  }

  // On the UI thread.
  static void Deliver(const std::shared_ptr<Inbox>& inbox) {
    for (;;) {
      HandOverMessage message;
      {
        std::lock_guard lock(inbox->mutex);
        if (!inbox->open || !inbox->receiver || inbox->pending.empty()) return;
        message = std::move(inbox->pending.front());
        inbox->pending.pop_front();
      }
      // A copy: the receiver may replace itself while it runs.
      const Receiver receiver = inbox->receiver;
      receiver(message);
    }
  }
};

namespace {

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

SingleInstance::SingleInstance(Role role) : role_(role) {}

std::unique_ptr<SingleInstance> SingleInstance::CheckOnly(const std::string& program) {
  wxString problem;
  bool refused = false;
  auto lock = Acquire(program, InstanceLock::Mode::LockOnly, &problem, &refused);
  std::unique_ptr<SingleInstance> instance(new SingleInstance(refused ? Role::Unguarded
                                                              : lock  ? Role::First
                                                                      : Role::AnotherRuns));
  instance->problem_ = problem;
  instance->lock_ = std::move(lock);
  return instance;
}

std::unique_ptr<SingleInstance> SingleInstance::Start(const std::string& program, const HandOverMessage& message,
                                                      int handOverTimeoutMs) {
  wxString problem;
  bool refused = false;
  auto lock = Acquire(program, InstanceLock::Mode::Listen, &problem, &refused);
  if (refused) {
    std::unique_ptr<SingleInstance> instance(new SingleInstance(Role::Unguarded));
    instance->problem_ = problem;
    return instance;
  }
  if (!lock) {
    const std::string bytes = EncodeHandOver(message);
    if (bytes.size() > platform::kMaxHandOverBytes) {
      std::unique_ptr<SingleInstance> instance(new SingleInstance(Role::Unreachable));
      instance->problem_ = wxString::Format("the text is too long to hand over (%zu bytes, at most %zu)", bytes.size(),
                                            platform::kMaxHandOverBytes);
      wxLogError("Another copy is running, but %s", instance->problem_);
      return instance;
    }
    const HandOverStatus status = platform::HandOverToRunningCopy(program, bytes, {}, handOverTimeoutMs);
    if (status == HandOverStatus::Delivered)
      return std::unique_ptr<SingleInstance>(new SingleInstance(Role::HandedOver));
    std::unique_ptr<SingleInstance> instance(new SingleInstance(Role::Unreachable));
    instance->problem_ =
        status == HandOverStatus::Refused ? "the running copy's socket was refused" : "the running copy did not answer";
    wxLogError("Another copy is running, but unable to communicate with it: %s", instance->problem_);
    return instance;
  }

  std::unique_ptr<SingleInstance> instance(new SingleInstance(Role::First));
  instance->inbox_ = std::make_shared<Inbox>();
  if (lock->Listening()) {
    lock->Serve([inbox = instance->inbox_](std::string bytes) { Inbox::Post(inbox, bytes); });
  }
  if (!lock->ListenProblem().empty()) {
    instance->problem_ = wxString::FromUTF8(lock->ListenProblem());
    wxLogWarning("Later copies cannot hand over to this one: %s", instance->problem_);
  }
  instance->lock_ = std::move(lock);
  return instance;
}

SingleInstance::~SingleInstance() {
  if (inbox_) {
    std::lock_guard lock(inbox_->mutex);
    inbox_->open = false;
  }
  lock_.reset();
}

void SingleInstance::SetReceiver(Receiver receiver) {
  if (!inbox_) return;
  inbox_->receiver = std::move(receiver);
  bool waiting = false;
  {
    std::lock_guard lock(inbox_->mutex);
    waiting = !inbox_->pending.empty();
  }
  if (waiting && wxTheApp) wxTheApp->CallAfter([inbox = inbox_] { Inbox::Deliver(inbox); });
}

}  // namespace velmor::app
