/*
 * Turns dictionary troubles into at most one alert per trouble. The three failure calls go through
 * tell, which shows the message or holds it until setShow supplies a way to show it; writtenAgain
 * ends the trouble and re-arms telling. One mutex guards this state, and a shared counter lets
 * alerts already handed out find out that they are out of date.
 */
#include "ime/controller/UserDictionaryNotices.h"

namespace velmor::ime {
namespace {

constexpr char kTitle[] = "Velmor Kivra";

}  // namespace

void UserDictionaryNotices::cannotOpen(const std::string& path) {
  tell(
      "Your user dictionary could not be opened: it may be damaged, or made with another key. It is left as it "
      "is. Words you type are kept until it can be opened, but not after the input method stops.\n\n" +
      path);
}

void UserDictionaryNotices::cannotOpenForSpace(const std::string& path) {
  tell(
      "Your user dictionary could not be opened: the disk it is on is full. It is left as it is. Words you type "
      "are kept and saved once there is space on the disk again, but not after the input method stops.\n\n" +
      path);
}

void UserDictionaryNotices::cannotWrite() {
  tell(
      "New words cannot be saved to your user dictionary: the disk may be full, or the file damaged. They are "
      "kept and saved as soon as it can be written again, but not after the input method stops.");
}

void UserDictionaryNotices::writtenAgain() {
  std::lock_guard lock(m_mutex);
  m_told = false;
  m_pending.clear();
  // Makes the stillDue of alerts already handed out answer false, which clearing m_pending cannot
  // do.
  ++*m_troublesOver;
}

void UserDictionaryNotices::setShow(Show show) {
  std::lock_guard lock(m_mutex);
  m_show = std::move(show);
  // With an empty show the pending notice stays for a later call.
  if (m_show && !m_pending.empty()) {
    m_show(kTitle, m_pending, stillDue());
    m_pending.clear();
  }
}

void UserDictionaryNotices::tell(const std::string& message) {
  std::lock_guard lock(m_mutex);
  // The first message stands for the whole trouble: cannotWrite after cannotOpen adds nothing
  // until writtenAgain.
  if (m_told) return;
  m_told = true;
  if (m_show) {
    m_show(kTitle, message, stillDue());
  } else {
    m_pending = message;
  }
}

std::function<bool()> UserDictionaryNotices::stillDue() const {
  // Holds the counter itself, not this object, so it can be asked after the notices are gone. A
  // notice made at count 0 is due until writtenAgain moves it to 1.
  return [troublesOver = m_troublesOver, now = m_troublesOver->load()] { return troublesOver->load() == now; };
}

}  // namespace velmor::ime
