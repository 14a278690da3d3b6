// GTK 3's input module in a widget that tells its text (GtkTextView,
// GtkEntry, LibreOffice, gedit, mousepad): how a key passed on reaches the
// application, and what its resets mean.
//
// - A key passed on is answered as not taken; the module hands it back to
//   the application on its own main loop, behind what reached it before. The
//   texts committed after a key that edits, moves the caret or ends the line
//   are held until the client shows acting on it (AwaitingPassedKeys): its
//   reset, its caret on another line, its text told changed.
// - The module puts the shown word into the field itself on a click, before
//   the click's reset, and then tells its text (with the word at the caret):
//   a reset right after such a report is a click, and the word ends there,
//   once (AwaitingPassedKeys). Any other reset leaves the word to go on: GTK's text fields reset as
//   they act on a key (late, on a busy desktop), and as the application
//   changes its text itself; neither puts the shown word into the field, so
//   ending the word there would lose it.
// - A widget that tells the shown word as part of its text (LibreOffice)
//   drops it on a click, and resets once its caret has moved: a reset that
//   is none of its for a key is a click, where the engine puts the word in
//   (at the click).
#pragma once

#include "ime/ibus/AwaitingPassedKeys.h"

namespace velmor::ime::ibus {

class Gtk3PassedKeys final : public AwaitingPassedKeys {
 public:
  using AwaitingPassedKeys::AwaitingPassedKeys;
  ClientKind kind() const override { return ClientKind::Gtk3; }
  ResetMeaning reset() override;

 private:
  // GTK's own text fields reset after every edit and caret move.
  bool mayResetAfter(PassedKey::Kind) const override { return true; }
};

}  // namespace velmor::ime::ibus
