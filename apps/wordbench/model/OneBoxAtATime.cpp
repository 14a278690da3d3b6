/*
 * Keeps an open flag and one waiting slot; Next empties the slot and leaves the flag set only if
 * it held something.
 */
#include "apps/wordbench/model/OneBoxAtATime.h"

#include <utility>

namespace velmor::wordbench {

bool OneBoxAtATime::Offer(std::wstring message) {
  if (m_open) {
    m_waiting = std::move(message);
    return false;
  }
  m_open = true;
  return true;
}

std::optional<std::wstring> OneBoxAtATime::Next() {
  std::optional<std::wstring> next = std::exchange(m_waiting, std::nullopt);
  m_open = next.has_value();
  return next;
}

}  // namespace velmor::wordbench
