#include "ime/ibus/XimPassedKeys.h"

#include <ibus.h>

#include <string>

#include "ime/controller/ControllerLog.h"
#include "shared/text/StringConvert.h"

namespace velmor::ime::ibus {

XimPassedKeys::~XimPassedKeys() { side().clock().cancel(m_takingTimer); }

void XimPassedKeys::attach() {
  // What was still to go went to the context that had the focus (sendAll).
  m_outgoing.clear();
  side().clock().cancel(m_takingTimer);
  m_takingTimer = 0;
  m_taking = false;
}

bool XimPassedKeys::passOn(const PassedKey& key) {
  // A modifier or lock key pressed alone types nothing, and the keys after
  // it carry its state: it is not handed on (every event handed to an XIM
  // client is one more in its queue).
  if (key.kind == PassedKey::Kind::None) return true;
  // After everything the key committed and showed, in the same stream. The
  // mark tells an input module that hands it to its application that the
  // input method has had it.
  side().flush();
  send({Outgoing::Kind::Key, {}, key.keyval, key.keycode, key.state | IBUS_FORWARD_MASK | kHandedOnMark});
  return true;
}

void XimPassedKeys::keyCameBack() {
  // The client had the key, and sent it back rather than acting on it. The
  // answer now takes it to the application; what follows it waits until it
  // has taken that as it waits for any key handed on.
  log::Debug(kImeLog, "A key handed on came back: it goes on again");
  awaitTaking(kXimKeyTakesAtMost);
}

void XimPassedKeys::caretMoved(const CaretLocation& was, const CaretLocation& now) {
  if (!m_taking || (now.x == was.x && now.y == was.y)) return;
  // A line end taken shows by a spot on another line; a text committed
  // before it can move the spot along its line more than once.
  if (m_takingLineEnd && now.y == was.y) return;
  // Its spot moved: it has taken what it was sent last.
  taken();
}

void XimPassedKeys::send(const Outgoing& outgoing) {
  m_outgoing.push_back(outgoing);
  sendNext();
}

void XimPassedKeys::sendNext() {
  while (!m_outgoing.empty() && !m_taking) {
    const Outgoing next = std::move(m_outgoing.front());
    m_outgoing.pop_front();
    side().deliver(next);
    if (next.kind == Outgoing::Kind::Preedit || (next.kind == Outgoing::Kind::Commit && next.text.empty())) continue;
    awaitTaking(next.kind == Outgoing::Kind::Key ? kXimKeyTakesAtMost : kXimTakesAtMost);
    m_takingLineEnd =
        next.kind == Outgoing::Kind::Key &&
        (next.keyval == IBUS_KEY_Return || next.keyval == IBUS_KEY_KP_Enter || next.keyval == IBUS_KEY_ISO_Enter);
  }
}

void XimPassedKeys::awaitTaking(std::chrono::milliseconds atMost) {
  EngineClock& clock = side().clock();
  clock.cancel(m_takingTimer);
  m_taking = true;
  m_takingTimer = clock.schedule(atMost, [this] {
    m_takingTimer = 0;
    taken();
  });
}

void XimPassedKeys::taken() {
  side().clock().cancel(m_takingTimer);
  m_takingTimer = 0;
  m_taking = false;
  m_takingLineEnd = false;
  sendNext();
}

void XimPassedKeys::sendAll() {
  side().clock().cancel(m_takingTimer);
  m_takingTimer = 0;
  m_taking = false;
  while (!m_outgoing.empty()) {
    side().deliver(m_outgoing.front());
    m_outgoing.pop_front();
  }
}

}  // namespace velmor::ime::ibus
