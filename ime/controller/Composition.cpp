// Key dispatch and the composition: the marked text, the change reaction
// and applying key translator results.
#include "ime/controller/CandidateWindow.h"
#include "ime/controller/ControllerLog.h"
#include "ime/controller/GraphemeCount.h"
#include "ime/controller/InputClient.h"
#include "ime/controller/InputController.h"
#include "ime/controller/InputMethodServer.h"
#include "ime/keymap/CompositionEdit.h"

namespace velmor::ime {

bool InputController::handle(const KeyEvent& event) {
  log::Debug(kImeLog, [&] { return "handleEvent: " + event.describe(); });
  m_requestToRefresh = 0;  // the person acts on what is on screen
  // A key that acts on the page on screen acts on the page of the text typed
  // before it, made first if it is still to come.
  if (ReadsTheCandidatePage(event)) settleCandidates();
  using Handler = Answer (InputController::*)(const KeyEvent&);
  static constexpr Handler kHandlers[] = {
      &InputController::flagChangedHandler,     &InputController::candidateSelectionHandler,
      &InputController::candidateActionHandler, &InputController::suggestionsKeysHandler,
      &InputController::spaceKeyHandler,        &InputController::characterHandler,
  };
  for (Handler handler : kHandlers) {
    if (const Answer answer = (this->*handler)(event)) return *answer;
  }
  // The client receives the key (the handlers answer nothing else than
  // "consumed"). A key it acts on (one that types, deletes or moves the
  // caret: arrows, pages, Home, End, Delete, function keys, Control
  // shortcuts) ends the word first, so that the word is in the text before
  // the key's edit: a client that resets once its text changed drops the
  // word it shows, and one that receives keys at once puts the key before it.
  if (!m_typedString.empty() && EditOfPassedKey(event).kind != PassedKeyEdit::Kind::None) {
    m_pulliWasDeleted = false;
    commitAsTyped();
  }
  m_textBeforeCaret.keyPassedOn(event);
  return false;
}

std::u16string InputController::textBeforeComposition() const {
  if (std::optional<std::u16string> told = m_client.textBeforeCaret()) return *told;
  return m_textBeforeCaret.text();
}

void InputController::setTypedString(std::u16string value) {
  m_typedString = std::move(value);
  typedStringChanged();
}

void InputController::typedStringChanged() {
  // Candidates asked for an earlier text are not shown.
  dropCandidateRequest();
  if (m_typedString.empty()) {
    // Escape hid the suggestions of a word that is now erased: the next word
    // shows its own, as after a commit.
    m_showSuggestionsForCurrentWord = true;
    m_candidatesWindow.hideCandidates();
    return;
  }
  if (!m_showSuggestionsForCurrentWord) return;
  if (!setting(kAlwaysShowSuggestionsKey, kDefaultAlwaysShowSuggestions)) return;
  // The marked text goes out at once; the candidates follow (see
  // CandidateRequests.cpp). Keys typed faster than they are made skip the
  // candidates of the texts in between.
  requestCandidates(false);
}

void InputController::setMarkedText() {
  m_client.setMarkedTextAndCommittable(m_typedString, committableComposition(),
                                       TextRange{0, GraphemeCount(m_typedString)}, kNoReplacement);
}

void InputController::appendComposition(std::u16string_view translated) {
  std::u16string composition = m_typedString;
  keymap::AppendComposition(composition, translated);
  setTypedString(std::move(composition));
}

}  // namespace velmor::ime
