// IBus's XIM server (xterm, urxvt and other X programs without GTK's or Qt's
// module), and GTK's module in its synchronous mode: how a key passed on
// reaches the application, and what its resets mean.
//
// - The engine hands the key on itself (IBus's forward-key-event): it
//   travels with the texts committed, in one stream, and reaches the
//   application in that order however busy the machine is. Such a key is
//   answered as taken, and so is its release (the client gets no release
//   from IBus), and a modifier or lock key pressed alone is not handed on
//   (the keys after it carry its state). A key answered as not taken would
//   overtake texts still on their way: the XIM server hands it to the
//   application at once.
// - Xlib's XIM client puts each event the input method sends it back into
//   its queue, ahead of the rest, and marks only one of them as the input
//   method's: sent several at once while it waits on the server, it turns
//   their order or sends one back as typed. So it is sent one text or key at
//   a time, the next once its spot has moved (to another line, for a line
//   end: a text committed before it can move the spot along its line more
//   than once) or after
//   kXimTakesAtMost (a text) or kXimKeyTakesAtMost (a key, which need not
//   move the spot: the next word waits behind it, not beside it).
// - Every key handed on carries kHandedOnMark, which X's key events keep
//   through the XIM server: one that comes back is answered as not taken,
//   untouched, and goes to the application before anything sent after it.
// - IBus puts the shown word into the field on a reset and when the context
//   loses the focus: a reset is a click; the word ends where it was typed.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

#include "ime/ibus/PassedKeys.h"

namespace velmor::ime::ibus {

inline constexpr std::chrono::milliseconds kXimTakesAtMost{250};
inline constexpr std::chrono::milliseconds kXimKeyTakesAtMost{1000};

// The mark on the state of a key the engine hands on itself (a bit X's key
// events keep through IBus's XIM server, and no real key has).
inline constexpr std::uint32_t kHandedOnMark = 1u << 15;

class XimPassedKeys final : public PassedKeys {
 public:
  // `leavesTheWordToIbus`: IBus's XIM server (GTK's module in its
  // synchronous mode puts the word into the field itself).
  XimPassedKeys(ClientSide& side, bool leavesTheWordToIbus)
      : PassedKeys(side), m_leavesTheWordToIbus(leavesTheWordToIbus) {}
  ~XimPassedKeys() override;
  ClientKind kind() const override { return ClientKind::Xim; }
  bool handsKeysOn() const override { return true; }
  bool leavesTheWordToIbus() const override { return m_leavesTheWordToIbus; }
  void attach() override;
  bool passOn(const PassedKey& key) override;
  void keyCameBack() override;
  ResetMeaning reset() override { return ResetMeaning::WordTaken; }
  void caretMoved(const CaretLocation& was, const CaretLocation& now) override;
  void send(const Outgoing& outgoing) override;
  void sendAll() override;

 private:
  // Sends the next once the client has taken the last.
  void sendNext();
  void taken();
  void awaitTaking(std::chrono::milliseconds atMost);

  bool m_leavesTheWordToIbus;
  std::deque<Outgoing> m_outgoing;
  // Whether the client is to show taking the last text or key sent, and
  // whether that is a line end.
  bool m_taking = false;
  bool m_takingLineEnd = false;
  unsigned m_takingTimer = 0;
};

}  // namespace velmor::ime::ibus
