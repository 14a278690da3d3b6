// The launch URLs' message boxes, one at a time: a message that comes while
// a box is open waits for it to close, and a later one replaces the one that
// waits, so that a burst of launches shows two boxes, not one per launch.
#pragma once

#include <optional>
#include <string>

namespace velmor::wordbench {

class OneBoxAtATime {
 public:
  // True when the caller shows the message now (then calls Next each time
  // its box closes); false when it waits.
  bool Offer(std::wstring message);
  // After a box closed: the message to show next, or nothing (no box is
  // open any more).
  std::optional<std::wstring> Next();

 private:
  bool m_open = false;
  std::optional<std::wstring> m_waiting;
};

}  // namespace velmor::wordbench
