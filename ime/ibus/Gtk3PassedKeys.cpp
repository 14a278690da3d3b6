#include "ime/ibus/Gtk3PassedKeys.h"

namespace velmor::ime::ibus {

ResetMeaning Gtk3PassedKeys::reset() {
  if (const std::optional<ResetMeaning> meaning = resetAfterTheWordTaken()) return *meaning;
  if (const std::optional<ResetMeaning> meaning = resetForAKey()) return *meaning;
  // With nothing shown there is no word to keep, and it ends as after a
  // click.
  if (side().shown().empty()) return ResetMeaning::WordTaken;
  // A widget that tells the shown word as its text (LibreOffice) drops it
  // on a click, and resets once its caret has moved: the engine puts the
  // word in, and it ends.
  if (tellsShownWordAsText()) return ResetMeaning::WordDropped;
  // Not a click (the client would have told its text with the word in it
  // first): the application's own reset.
  return ResetMeaning::ForAKey;
}

}  // namespace velmor::ime::ibus
