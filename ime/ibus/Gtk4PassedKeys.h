// GTK 4's input module (GNOME Text Editor, GTK 4 text views and fields): how
// a key passed on reaches the application, and what its resets mean.
//
// - A key passed on is answered as not taken. The module waits for each
//   answer in a main loop of its own, which takes the keys typed meanwhile
//   too, and acts on the key once it has the answer (on a busy desktop,
//   after the keys typed behind it). The texts committed after a key that
//   edits, moves the caret or ends the line are held until the client shows
//   acting on it (AwaitingPassedKeys): its reset, its caret on another line
//   (on X11 GTK 4 tells its whole window with the line's top: another top is
//   another line), its text told changed.
// - The module never puts the shown word into the field on a reset, not
//   even a click's: a reset that is none of the client's for a key is a
//   click, and the engine commits the word (where the click put the caret:
//   GTK 4 tells of the click only once its caret has moved).
#pragma once

#include "ime/ibus/AwaitingPassedKeys.h"

namespace velmor::ime::ibus {

class Gtk4PassedKeys final : public AwaitingPassedKeys {
 public:
  using AwaitingPassedKeys::AwaitingPassedKeys;
  ClientKind kind() const override { return ClientKind::Gtk4; }
  ResetMeaning reset() override {
    if (const std::optional<ResetMeaning> meaning = resetAfterTheWordTaken()) return *meaning;
    if (const std::optional<ResetMeaning> meaning = resetForAKey()) return *meaning;
    return ResetMeaning::WordDropped;
  }

 private:
  // GTK's own text fields tell their text and reset after every edit and
  // caret move; a widget that tells nothing resets only when clicked into,
  // until it is seen to reset after such a key.
  // GTK 4 acts on the keys whose answers it has in its own main loop, and
  // then resets once; its caret tells its line's top, not how many lines
  // that went down.
  bool resetCoversLineEndsTogether() const override { return true; }
  bool mayResetAfter(PassedKey::Kind kind) const override { return side().tellsItsText() || resetsSeenAfter(kind); }
};

}  // namespace velmor::ime::ibus
