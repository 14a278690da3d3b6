// The candidates of the composition, made off the key path. A change of the
// composition asks for them once the key's answer has gone back to the
// client; the engine thread makes them and the main loop shows them, unless
// the composition has changed again meanwhile (then they are dropped unmade
// or unshown). A key that acts on the page on screen first waits for the
// page of the text typed before it, as long as the predictor has started:
// before that there are no candidates to wait for, and typing goes on.
// Candidates asked for while the user dictionary still opens come from the
// model alone; once it is open they are made again, if no key came between.
#include <condition_variable>
#include <map>
#include <mutex>

#include "ime/controller/CandidateWindow.h"
#include "ime/controller/ControllerLog.h"
#include "ime/controller/InputController.h"
#include "ime/controller/InputMethodServer.h"
#include "ime/controller/NextWordPredictions.h"
#include "ime/controller/TextScalars.h"

namespace velmor::ime {
namespace {

bool IsDigitOneToNine(const std::optional<std::u16string>& text) {
  return text && text->size() == 1 && (*text)[0] >= u'1' && (*text)[0] <= u'9';
}

}  // namespace

struct InputController::CandidateRequest {
  std::uint64_t id = 0;
  bool suggestionKey = false;  // asked for by the suggestion key
  bool submitted = false;      // handed to the engine thread (main thread only)
  bool withoutStore = false;   // made before the user dictionary was opened

  std::mutex mutex;
  std::condition_variable madeSignal;
  bool made = false;
  std::vector<Prediction> predictions;
  // How each prediction may replace the typed word on space; empty when the
  // space bar takes no best word.
  std::vector<Replacement> kinds;

  void finish(std::vector<Prediction> results, std::vector<Replacement> replacements = {}) {
    {
      std::lock_guard lock(mutex);
      predictions = std::move(results);
      kinds = std::move(replacements);
      made = true;
    }
    madeSignal.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex);
    madeSignal.wait(lock, [this] { return made; });
  }
};

bool InputController::ReadsTheCandidatePage(const KeyEvent& event) {
  if (event.type == EventType::FlagsChanged) return false;
  switch (event.keyCode) {
    case kUpArrowKeyCode:
    case kDownArrowKeyCode:
    case kLeftArrowKeyCode:
    case kRightArrowKeyCode:
    case kPageUpKeyCode:
    case kPageDownKeyCode:
    case kReturnKeyCode:
    case kEscapeKeyCode:
    case kSuggestionKeyCode:
      return true;
    case kDeleteKeyCode:
      return event.has(kOptionFlag);  // Option-Delete removes the selected candidate
    default:
      break;
  }
  if (IsDigitOneToNine(event.charactersIgnoringModifiers)) return true;
  const char32_t first = event.characters && !event.characters->empty() ? FirstScalar(*event.characters) : 0;
  return first == U' ' || first == 0x00A0;
}

std::shared_ptr<InputController::CandidateRequest> InputController::newCandidateRequest(bool suggestionKey) {
  dropCandidateRequest();
  auto request = std::make_shared<CandidateRequest>();
  request->id = ++m_requestCount;
  request->suggestionKey = suggestionKey;
  m_candidateRequest = request;
  m_currentRequest->store(request->id);
  return request;
}

void InputController::requestCandidates(bool suggestionKey) {
  const std::shared_ptr<CandidateRequest> request = newCandidateRequest(suggestionKey);
  if (suggestionKey) {
    submitCandidates(request);
    return;
  }
  // Made once the key's answer has reached the client: the engine's work
  // never comes before it.
  m_server.frontEnd().shell.postAfterKeyAnswer([this, request, alive = std::weak_ptr<int>(m_alive)] {
    if (alive.lock() && m_candidateRequest == request && !request->submitted) submitCandidates(request);
  });
}

void InputController::submitCandidates(const std::shared_ptr<CandidateRequest>& request) {
  request->submitted = true;
  NextWordQuery query;
  query.typed = m_typedString;
  query.lastCommitted = m_lastCommittedString;
  query.earlierCommitted = m_earlierCommittedString;
  query.targetScript = m_targetScript;
  query.annotationType = m_annotationDataType;
  query.phoneticLayout = m_preferencesManager.keyboardLayoutId() == 0;
  const bool bestWord = !request->suggestionKey && setting(kSpaceCommitsBestWordKey, kDefaultSpaceCommitsBestWord);
  Shell& shell = m_server.frontEnd().shell;
  PredictorManager& predictors = m_server.predictors();
  predictors.postReading([this, request, query, bestWord, current = m_currentRequest, &shell, &predictors,
                          alive = std::weak_ptr<int>(m_alive)](PredictionEngine* predictor) {
    if (current->load() != request->id) {
      request->finish({});  // the composition has changed since: nobody shows these
      return;
    }
    request->withoutStore = predictor && !predictors.started();
    std::vector<Prediction> predictions = GetNextWordPredictions(predictor, query);
    std::vector<Replacement> kinds;
    if (bestWord && predictor && !predictions.empty()) {
      // The Tamil text of each: the annotation in the Brahmi target script.
      std::vector<std::u16string> words;
      for (const Prediction& p : predictions)
        words.push_back(query.targetScript == TARGET_SCRIPT_BRAHMI ? p.annotation : p.word);
      try {
        kinds = predictor->classifyReplacements(query.typed, words);
      } catch (const std::exception& error) {
        log::Debug(kImeLog, [&] { return std::string("No best word: ") + error.what(); });
      }
    }
    request->finish(std::move(predictions), std::move(kinds));
    shell.postToMainLoop([this, request, alive] {
      if (alive.lock()) showRequestedCandidates(request);
    });
  });
}

void InputController::showRequestedCandidates(const std::shared_ptr<CandidateRequest>& request) {
  if (m_candidateRequest != request) return;  // shown already, or the composition has changed
  dropCandidateRequest();
  if (request->withoutStore) refreshOnceTheStoreIsOpen(request);
  const std::vector<Prediction>& predictions = request->predictions;
  if (request->suggestionKey) {
    if (!predictions.empty()) {
      const Origin origin = getOriginPoint();
      m_candidatesWindow.setCandidates(predictions, origin.point, origin.lineHeight);
    }
    return;
  }
  if (predictions.empty()) {
    log::Debug(kImeLog, "No suggestions to show!");
    m_candidatesWindow.clearCandidates();
    m_candidatesWindow.hideCandidates();
    return;
  }
  log::Debug(kImeLog, [&] {
    std::string line = "Showing candidates window with " + std::to_string(predictions.size()) + " predictions: ";
    for (const Prediction& p : predictions) line += Utf8(p.word) + " ";
    return line;
  });
  showCandidates(predictions);
  log::Debug(kImeLog, [&] { return "Trying to select " + Utf8(m_typedString) + " from candidates"; });
  if (setting(kSpaceCommitsBestWordKey, kDefaultSpaceCommitsBestWord)) preselectBestWord(predictions, request->kinds);
}

void InputController::refreshOnceTheStoreIsOpen(const std::shared_ptr<CandidateRequest>& request) {
  m_requestToRefresh = request->id;
  Shell& shell = m_server.frontEnd().shell;
  // A job of the common kind runs once the start is over.
  m_server.predictors().post([this, &shell, id = request->id, suggestionKey = request->suggestionKey,
                              alive = std::weak_ptr<int>(m_alive)](PredictionEngine*) {
    shell.postToMainLoop([this, id, suggestionKey, alive] {
      if (!alive.lock() || m_requestToRefresh != id) return;
      submitCandidates(newCandidateRequest(suggestionKey));
    });
  });
}

void InputController::preselectBestWord(const std::vector<Prediction>& predictions,
                                        const std::vector<Replacement>& kinds) {
  // Without the engine's answer nothing is preselected.
  std::map<std::u16string, Replacement> kindOf;
  for (std::size_t i = 0; i < predictions.size() && i < kinds.size(); ++i)
    kindOf.emplace(m_targetScript == TARGET_SCRIPT_BRAHMI ? predictions[i].annotation : predictions[i].word, kinds[i]);
  std::vector<Replacement> page;
  for (const Candidate& candidate : m_candidatesWindow.candidatesForPage(m_candidatesWindow.curPage())) {
    const auto found = kindOf.find(m_targetScript == TARGET_SCRIPT_BRAHMI ? candidate.annotation : candidate.text);
    page.push_back(found == kindOf.end() ? Replacement::Nothing : found->second);
  }
  m_candidatesWindow.matchTypedStringWithCandidate(page);
}

void InputController::dropCandidateRequest() {
  m_candidateRequest.reset();
  m_currentRequest->store(0);
  m_requestToRefresh = 0;
}

void InputController::settleCandidates() {
  if (!m_candidateRequest || !m_server.predictors().started()) return;
  const std::shared_ptr<CandidateRequest> request = m_candidateRequest;
  if (!request->submitted) submitCandidates(request);
  request->wait();
  showRequestedCandidates(request);
}

}  // namespace velmor::ime
