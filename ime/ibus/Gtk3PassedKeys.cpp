#include "ime/ibus/Gtk3PassedKeys.h"

#include "ime/controller/ControllerLog.h"
#include "ime/ibus/IbusClient.h"

namespace velmor::ime::ibus {

void Gtk3PassedKeys::attach() {
  AwaitingPassedKeys::attach();
  m_shownTaken = false;
}

void Gtk3PassedKeys::clientKey() {
  AwaitingPassedKeys::clientKey();
  m_shownTaken = false;
}

ResetMeaning Gtk3PassedKeys::reset() {
  if (m_shownTaken) {
    m_shownTaken = false;
    return ResetMeaning::WordTaken;
  }
  if (const std::optional<ResetMeaning> meaning = resetForAKey()) return *meaning;
  // Not a click (the client would have told its text with the word in it
  // first): the application's own reset. With nothing shown there is no
  // word to keep, and it ends as after a click.
  return side().shown().empty() ? ResetMeaning::WordTaken : ResetMeaning::ForAKey;
}

void Gtk3PassedKeys::textTold(const SurroundingText& told, bool complete,
                              const std::optional<SurroundingText>& previous) {
  const std::u16string shown = side().shown();
  if (!shown.empty() && side().shownSent() && previous && *previous != told) {
    // What the client was shown (texts held and the word) is at the caret
    // though the engine has not committed it: the client has put it into
    // its text itself, as GTK 3's module does on a click. It is in the
    // field; committed again it would come twice.
    const std::optional<std::u16string> now = TextBeforeSelection(told.text, told.cursor, told.anchor);
    const std::optional<std::u16string> then = TextBeforeSelection(previous->text, previous->cursor, previous->anchor);
    if (now && now->ends_with(shown) && !(then && then->ends_with(shown))) {
      log::Debug(kImeLog, "The client put what it was shown into its field itself");
      stopAwaiting();
      m_shownTaken = true;
      return;
    }
  }
  AwaitingPassedKeys::textTold(told, complete, previous);
}

}  // namespace velmor::ime::ibus
