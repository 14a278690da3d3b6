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
  typedString_ = std::move(value);
  typedStringChanged();
}

void InputController::typedStringChanged() {
  candidatesPending_ = false;
  if (typedString_.empty()) {
    candidatesWindow_.hideCandidates();
    return;
  }
  if (!showSuggestionsForCurrentWord_) return;
  if (!setting(kAlwaysShowSuggestionsKey, kDefaultAlwaysShowSuggestions)) return;
  // The predictions are made once the key's answer has gone back to the
  // client, on the main loop: the marked text is shown without waiting for
  // them, and a key typed before they are made makes them first. Keys typed
  // faster than that skip the predictions of the texts in between.
  candidatesPending_ = true;
  if (candidatesQueued_) return;
  candidatesQueued_ = true;
  server_.frontEnd().shell.postAfterKeyAnswer([this, alive = std::weak_ptr<int>(alive_)] {
    if (!alive.lock()) return;
    candidatesQueued_ = false;
    refreshCandidatesIfPending();
  });
}

void InputController::refreshCandidatesIfPending() {
  if (!candidatesPending_) return;
  candidatesPending_ = false;
  const std::vector<PredictionResult> predictions = getNextWordPredictions();
  if (predictions.empty()) {
    LogDebug("No suggestions to show!");
    candidatesWindow_.clearCandidates();
    candidatesWindow_.hideCandidates();
    return;
  }
  LogDebug([&] {
    std::string line = "Showing candidates window with " + std::to_string(predictions.size()) + " predictions: ";
    for (const PredictionResult& p : predictions) line += Utf8(p.word) + " ";
    return line;
  });
  showCandidates(predictions);
  LogDebug([&] { return "Trying to select " + Utf8(typedString_) + " from candidates"; });
  if (setting(kSpaceCommitsBestWordKey, kDefaultSpaceCommitsBestWord))
    candidatesWindow_.matchTypedStringWithCandidate(typedString_);
}

void InputController::setMarkedText() {
  client_.setMarkedText(typedString_, TextRange{0, GraphemeCount(typedString_)}, kNoReplacement);
}

void InputController::appendComposition(std::u16string_view translated) {
  std::u16string composition = typedString_;
  keymap::AppendComposition(composition, translated);
  setTypedString(std::move(composition));
}

}  // namespace velmor::ime
