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
  LogDebug([&] { return "handleEvent: " + event.describe(); });
  // Candidates for the text an earlier key left, not shown yet, are made
  // first: every key acts on the page of the text typed before it.
  refreshCandidatesIfPending();
  using Handler = Answer (InputController::*)(const KeyEvent&);
  static constexpr Handler kHandlers[] = {
      &InputController::flagChangedHandler,     &InputController::candidateSelectionHandler,
      &InputController::candidateActionHandler, &InputController::suggestionsKeysHandler,
      &InputController::spaceKeyHandler,        &InputController::characterHandler,
  };
  for (Handler handler : kHandlers) {
    if (const Answer answer = (this->*handler)(event)) return *answer;
  }
  return false;
}

void InputController::setTypedString(std::u16string value) {
  m_typedString = std::move(value);
  typedStringChanged();
}

void InputController::typedStringChanged() {
  m_candidatesPending = false;
  if (m_typedString.empty()) {
    m_candidatesWindow.hideCandidates();
    return;
  }
  if (!m_showSuggestionsForCurrentWord) return;
  if (!setting(kAlwaysShowSuggestionsKey, kDefaultAlwaysShowSuggestions)) return;
  // The predictions are made once the key's answer has gone back to the
  // client, on the main loop: the marked text is shown without waiting for
  // them, and a key typed before they are made makes them first. Keys typed
  // faster than that skip the predictions of the texts in between.
  m_candidatesPending = true;
  if (m_candidatesQueued) return;
  m_candidatesQueued = true;
  m_server.frontEnd().shell.postAfterKeyAnswer([this, alive = std::weak_ptr<int>(m_alive)] {
    if (!alive.lock()) return;
    m_candidatesQueued = false;
    refreshCandidatesIfPending();
  });
}

void InputController::refreshCandidatesIfPending() {
  if (!m_candidatesPending) return;
  m_candidatesPending = false;
  const std::vector<PredictionResult> predictions = getNextWordPredictions();
  if (predictions.empty()) {
    LogDebug("No suggestions to show!");
    m_candidatesWindow.clearCandidates();
    m_candidatesWindow.hideCandidates();
    return;
  }
  LogDebug([&] {
    std::string line = "Showing candidates window with " + std::to_string(predictions.size()) + " predictions: ";
    for (const PredictionResult& p : predictions) line += Utf8(p.word) + " ";
    return line;
  });
  showCandidates(predictions);
  LogDebug([&] { return "Trying to select " + Utf8(m_typedString) + " from candidates"; });
  if (setting(kSpaceCommitsBestWordKey, kDefaultSpaceCommitsBestWord))
    m_candidatesWindow.matchTypedStringWithCandidate(m_typedString);
}

void InputController::setMarkedText() {
  m_client.setMarkedText(m_typedString, TextRange{0, GraphemeCount(m_typedString)}, kNoReplacement);
}

void InputController::appendComposition(std::u16string_view translated) {
  std::u16string composition = m_typedString;
  keymap::AppendComposition(composition, translated);
  setTypedString(std::move(composition));
}

}  // namespace velmor::ime
