// Qt's own IBus plugin (Qt 5 and Qt 6: KWrite, Qt Creator, any QWidget or
// Qt Quick text): how a key passed on reaches the application, and what its
// resets mean.
//
// - A key passed on is answered as not taken, never forwarded: the plugin
//   hands it back to the application as the toolkit's own (its shortcuts
//   and menus see it). A key it is forwarded it builds anew, past the
//   shortcuts; with Control and a key that is not a Latin-1 one (an arrow,
//   Backspace) Qt 5 crashes there.
// - The plugin takes the texts committed on its main thread, in the order
//   they came, and the answer there too, behind them; but it looks once for
//   the answer right as it sends the key, and where the answer is there
//   already (its main thread held up meanwhile, on a busy machine) it acts
//   on the key at once, ahead of the texts still waiting. So where texts
//   committed to it are yet to be told back, the answer to a key passed on
//   waits until the plugin sends anything more for the context (it has
//   looked by then, and takes the answer behind the texts), at most
//   kClientTakesTextsAtMost.
// - The key it hands back can still come late to the text: an accessibility
//   client listening (a screen reader) has Qt send each key to it first and
//   wait for its answer, while the texts committed meanwhile go straight
//   into the text. So the texts committed after a key that edits, moves the
//   caret or ends the line are held, as for GTK (AwaitingPassedKeys), until
//   the plugin tells the caret or the text the key left, and two seconds at
//   most. Qt's texts reset only as the plugin lets the word go.
// - A key the engine takes while Alt is held (Alt with a digit types its
//   Tamil digit) never reaches the application, which has had Alt's own
//   press: where Alt then comes up before that key (as a person's fingers
//   may leave them, and as xdotool does), Qt's menu bar sees Alt pressed and
//   released alone, takes the keyboard and opens, and the next words are
//   lost. The key's release is handed to the plugin at once (a release
//   changes nothing in a text), as without an input method the press would
//   have gone between: Alt was not alone.
// - The plugin puts its own copy of the shown word into the field whenever
//   it lets the word go (a click into the text, the focus moving to another
//   field or window), and then resets: IBus is shown the word as one to
//   clear, never to commit (it would put it in again, at the click or in the
//   field that took the focus). A reset is a click: the word ends where it
//   was typed, with the texts held, which were shown with it.
#pragma once

#include <chrono>

#include "ime/ibus/AwaitingPassedKeys.h"

namespace velmor::ime::ibus {

// How long the answer to a key passed on to Qt's plugin waits for the
// plugin to send anything more (see above): longer than a busy machine
// keeps an application's main thread from running, short enough not to be
// felt where the plugin sends nothing (its synchronous mode).
inline constexpr std::chrono::milliseconds kClientTakesTextsAtMost{250};

class QtPassedKeys final : public AwaitingPassedKeys {
 public:
  using AwaitingPassedKeys::AwaitingPassedKeys;
  ClientKind kind() const override { return ClientKind::Qt; }
  bool commitsShownWordItself() const override { return true; }
  bool answerAwaitsClient(bool textsUntold) const override { return textsUntold; }
  ResetMeaning reset() override {
    stopAwaiting();
    return ResetMeaning::WordTaken;
  }
  void taken(const PassedKey& key) override;

 private:
  bool mayResetAfter(PassedKey::Kind) const override { return false; }
  // Qt's texts move the caret for a key from the text, not from where they
  // draw the word shown.
  bool movesFromDrawnCaret() const override { return false; }
};

}  // namespace velmor::ime::ibus
