// The brief toast, the alert, removing a suggestion and looking a word up.
#include "ime/controller/CandidateWindow.h"
#include "ime/controller/CompanionUrls.h"
#include "ime/controller/ControllerLog.h"
#include "ime/controller/InputController.h"
#include "ime/controller/InputMethodServer.h"

namespace velmor::ime {
namespace {

constexpr Size kToastSize{120, 30};

}  // namespace

void InputController::showBriefToast(const std::string& message) {
  Shell& shell = m_server.frontEnd().shell;
  shell.postToMainLoop([this, &shell, message, alive = std::weak_ptr<int>(m_alive)] {
    if (!alive.lock()) return;
    const Origin origin = getOriginPoint();
    ToastRequest request;
    request.message = message;
    request.frame = {{origin.point.x, origin.point.y + origin.lineHeight + 10}, kToastSize};
    shell.showToast(request);
  });
}

void InputController::showAlert(const std::string& title, const std::string& message) {
  Shell& shell = m_server.frontEnd().shell;
  // Like the toast, the alert belongs to its controller: once the controller
  // is gone, nothing is shown.
  shell.postToMainLoop([&shell, title, message, alive = std::weak_ptr<int>(m_alive)] {
    if (alive.lock()) shell.showAlert(title, message);
  });
}

void InputController::removeWordFromSuggestions(const Candidate& itemToDelete) {
  log::Debug(kImeLog, [&] { return "Removing word from suggestion: " + Utf8(itemToDelete.text); });
  // On the engine thread; the window follows on the main loop once the
  // predictor has answered.
  PredictorManager& predictors = m_server.predictors();
  const std::chrono::milliseconds drainLimit = m_server.options().deactivationDrainLimit;
  Shell& shell = m_server.frontEnd().shell;
  predictors.post([this, itemToDelete, &predictors, drainLimit, &shell,
                   alive = std::weak_ptr<int>(m_alive)](PredictionEngine* predictor) {
    bool full = false;
    if (predictor) {
      // A learning still queued must not bring the word back after its removal.
      if (LearningQueue* learning = predictors.learning()) learning->drain(drainLimit);
      try {
        full = predictor->remove(itemToDelete.text) == 2;
      } catch (const std::exception& error) {
        log::Debug(kImeLog,
                   [&] { return std::string(std::string("Error deleting word from suggestion: ") + error.what()); });
        return;  // the candidate stays
      }
    }
    shell.postToMainLoop([this, itemToDelete, full, alive] {
      if (!alive.lock()) return;
      if (full) showAlert("Velmor Kivra", "Blacklist is full! Manage it from\nVelmor Kivra Settings");
      m_candidatesWindow.deleteItemFromCandidates(itemToDelete);
    });
  });
}

void InputController::lookupWordInDictionary(std::u16string_view word) {
  const std::optional<std::string> url = createKivraDictionaryURL(word);
  if (!url) {
    log::Debug(kImeLog, "Failed to create URL");
    return;
  }
  m_server.frontEnd().shell.openUrl(*url);
}

}  // namespace velmor::ime
