#include "ime/ibus/Gtk3PassedKeys.h"

#include "ime/controller/ControllerLog.h"
#include "ime/ibus/IbusClient.h"

namespace velmor::ime::ibus {

void Gtk3PassedKeys::clientKey() {
  AwaitingPassedKeys::clientKey();
  // A key, not the reset of a click: the widget tells the shown word as its
  // text.
  if (m_shownInItsText) m_tellsShownAsText = true;
  m_shownInItsText = false;
}

ResetMeaning Gtk3PassedKeys::reset() {
  if (m_shownInItsText) {
    // A click: what was shown (the texts held and the word) is in the field.
    m_shownInItsText = false;
    stopAwaiting();
    return ResetMeaning::WordTaken;
  }
  if (const std::optional<ResetMeaning> meaning = resetForAKey()) return *meaning;
  // With nothing shown there is no word to keep, and it ends as after a
  // click.
  if (side().shown().empty()) return ResetMeaning::WordTaken;
  // A widget that tells the shown word as its text (LibreOffice) drops it
  // on a click, and resets once its caret has moved: the engine puts the
  // word in, and it ends.
  if (m_tellsShownAsText) return ResetMeaning::WordDropped;
  // Not a click (the client would have told its text with the word in it
  // first): the application's own reset.
  return ResetMeaning::ForAKey;
}

void Gtk3PassedKeys::textTold(const SurroundingText& told, bool complete,
                              const std::optional<SurroundingText>& previous) {
  const std::u16string shown = side().shown();
  if (!m_tellsShownAsText && !shown.empty() && side().shownSent() && previous && *previous != told) {
    // What the client was shown (texts held and the word) is at the caret
    // though the engine has not committed it: the client has put it into
    // its text itself, as GTK 3's module does on a click. It is in the
    // field; committed again it would come twice.
    const std::optional<std::u16string> now = TextBeforeSelection(told.text, told.cursor, told.anchor);
    const std::optional<std::u16string> then = TextBeforeSelection(previous->text, previous->cursor, previous->anchor);
    if (now && now->ends_with(shown) && !(then && then->ends_with(shown))) {
      log::Debug(kImeLog, "The client tells what it was shown in its text");
      m_shownInItsText = true;
      return;
    }
  }
  AwaitingPassedKeys::textTold(told, complete, previous);
}

}  // namespace velmor::ime::ibus
