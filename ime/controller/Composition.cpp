// Key dispatch and the composition: the marked text, the change reaction
// and applying key translator results.
#include "ime/app/keymap/CompositionEdit.h"
#include "ime/controller/CandidateWindow.h"
#include "ime/controller/ControllerLog.h"
#include "ime/controller/GraphemeCount.h"
#include "ime/controller/InputClient.h"
#include "ime/controller/InputController.h"
#include "ime/controller/InputMethodServer.h"

namespace velmor::ime {

bool InputController::handle(const KeyEvent& event) {
  LogDebug([&] { return "handleEvent: " + event.describe(); });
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
  if (typedString_.empty()) {
    candidatesWindow_.hideCandidates();
    return;
  }
  if (!setting(kAlwaysShowSuggestionsKey, kDefaultAlwaysShowSuggestions)) return;
  if (!showSuggestionsForCurrentWord_) return;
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
