// Ending a word: commit, learning (queued), the context, and where the
// candidates for the next words are shown.
#include "ime/controller/CandidateWindow.h"
#include "ime/controller/ControllerLog.h"
#include "ime/controller/InputClient.h"
#include "ime/controller/InputController.h"
#include "ime/controller/InputMethodServer.h"
#include "ime/controller/LearningRules.h"
#include "ime/controller/TextScalars.h"
#include "ime/keymap/KivraKeyMap.h"
#include "ime/keymap/WellFormedText.h"

namespace velmor::ime {
// Ends the current word: works out the text to insert and the word to remember, queues the
// learning, inserts the text, then moves the context and resets the composition. An empty
// commitString means the typed composition is committed. The order matters, because both the
// learning plan and the queued job read the two previous words before MoveContext updates them.
void InputController::commitComposition(std::u16string_view commitString, std::u16string_view commitAnnotation,
                                        bool trustWord) {
  log::Debug(kImeLog, [&] {
    return "commitComposition called with commitString '" + Utf8(commitString) + "' commitAnnotation '" +
           Utf8(commitAnnotation) + "' trustWord " + BoolText(trustWord) + " typedString '" + Utf8(m_typedString) + "'";
  });
  // A sign still waiting for its consonant is not part of the word.
  const std::u16string composition = committableComposition();
  std::u16string commitText, wordToRemember;
  if (m_targetScript == TARGET_SCRIPT_BRAHMI) {
    if (!commitString.empty()) {
      commitText = commitString;
      // In Brahmi mode the inserted text and the remembered word differ: the annotation is what
      // gets learned and becomes context, not the text the client receives.
      wordToRemember = commitAnnotation;
    } else {
      log::Debug(kImeLog, [&] { return "commitComposition converting " + Utf8(composition); });
      std::u16string converted;
      try {
        converted = m_server.options().convertToBrahmi(composition);
      } catch (const std::exception&) {
        // A thrown conversion error is turned into an empty result, so both failures take the same
        // fallback below.
        converted.clear();
      }
      log::Debug(kImeLog, [&] { return "commitComposition converted Brahmi = '" + Utf8(converted) + "'"; });
      // A conversion that failed or gave nothing leaves the Tamil text: what
      // was typed is never dropped.
      commitText = converted.empty() ? composition : converted;
      wordToRemember = composition;
    }
  } else {
    commitText = commitString.empty() ? composition : std::u16string(commitString);
    wordToRemember = commitText;
  }
  // Only the remembered word is trimmed; commitText reaches the client with its whitespace intact.
  wordToRemember = TrimmedWhitespace(wordToRemember);
  log::Debug(kImeLog,
             [&] { return "commitComposition strigToCommit = '" + Utf8(commitText) + "' " + Utf8(wordToRemember); });
  log::Debug(kImeLog, [&] { return "   commitComposition saving " + Utf8(wordToRemember) + " in user dictionary"; });
  const LearningPlan plan = PlanLearning(wordToRemember, m_lastCommittedString, m_earlierCommittedString);
  if (plan.word && setting(kLearnWordsKey, kDefaultLearnWords)) queueLearning(wordToRemember, plan, trustWord);

  log::Debug(kImeLog, [&] { return "   commitComposition calling writeTextToClient with '" + Utf8(commitText) + "'"; });
  insertIntoClient(commitText);
  log::Debug(kImeLog, [&] {
    return "   commitComposition done! saving earlierCommittedString '" + Utf8(m_lastCommittedString) + "'";
  });
  // Runs whether or not the word was queued for learning, so the context follows the committed
  // text even when learning is switched off.
  MoveContext(m_lastCommittedString, m_earlierCommittedString, wordToRemember);

  setTypedString(u"");
  m_candidatesWindow.hideCandidates();
  m_showSuggestionsForCurrentWord = true;
  m_pulliWasDeleted = false;
  if (m_keyTranslator) m_keyTranslator->terminateComposition();
}

// Packs the word and its context into a job that owns its strings. The job runs later, after
// commitComposition has moved the context on, so reading the members at that point would pair the
// word with the wrong predecessors.
void InputController::queueLearning(const std::u16string& word, const LearningPlan& plan, bool trustWord) {
  LearningJob job;
  job.word = word;
  job.keep = trustWord ? 1 : 0;
  job.trusted = trustWord;
  job.lastWord = m_lastCommittedString;
  job.earlierWord = m_earlierCommittedString;
  job.learnPair = plan.pair;
  job.learnTriple = plan.triple;
  // Through the engine thread, which knows whether there is a predictor: a
  // word committed before the start has made it is learned once it has.
  PredictorManager& predictors = m_server.predictors();
  // Captures the predictor manager and the job but not this controller, so the task does not
  // depend on the controller's state. The lambda is mutable so that the job can be moved into the
  // learning queue.
  predictors.post([&predictors, job = std::move(job)](PredictionEngine* predictor) mutable {
    if (LearningQueue* learning = predictor ? predictors.learning() : nullptr) {
      learning->enqueue(std::move(job));
      return;
    }
    // No predictor: nothing can be learned.
    log::Debug(kImeLog, [&] {
      return "   commitComposition Saving unigram: " + Utf8(job.word) + ". Keeping word? " + BoolText(job.trusted);
    });
    log::Debug(kImeLog, "      commitComposition Saving unigram: DONE!");
  });
}

// Inserts text and records it in m_textBeforeCaret as well, so that the record follows what the
// client received. Text inserted by another route would be missing from it.
void InputController::insertIntoClient(const std::u16string& text) {
  m_client.insertText(text, kNoReplacement);
  m_textBeforeCaret.inserted(text);
}

std::u16string InputController::committableComposition() const {
  const char32_t last = LastScalar(m_typedString);
  // An empty composition, or one that does not end in a dependent sign, is returned as it stands.
  // Otherwise the translator cleans up a copy if it supports that; m_typedString itself is not
  // changed.
  if (last == 0 || !keymap::IsDependentSign(last)) return m_typedString;
  log::Debug(kImeLog, [&] {
    return "last " + std::to_string(static_cast<std::uint32_t>(last)) + " is a left wowel sign, clening it up";
  });
  if (m_keyTranslator && m_keyTranslator->respondsTo(keymap::KeyTranslator::Operation::CleanupStrayVowelSign))
    return m_keyTranslator->cleanupStrayVowelSign(m_typedString);
  return m_typedString;
}

// An empty prediction list hides the window, so candidates for an earlier word do not stay on
// screen.
void InputController::showCandidates(const std::vector<Prediction>& predictions) {
  if (predictions.empty()) {
    m_candidatesWindow.hideCandidates();
    return;
  }
  const Origin origin = getOriginPoint();
  m_candidatesWindow.setCandidates(predictions, origin.point, origin.lineHeight);
}

InputController::Origin InputController::getOriginPoint() const {
  // When the client gives no rectangle, a default one is used, so the candidates are still placed
  // somewhere instead of being dropped.
  const Rect rect = m_client.lineRectForCharacter(0).value_or(Rect{});
  log::Debug(kImeLog, [&] { return "[OriginPoint] LineHeight rect: " + std::to_string(rect.size.height); });
  // The point lies 4 units under the line's bottom edge, with y upwards: a line with minY 104 and
  // height 20 gives y = 100 and lineHeight 20. setCandidates uses that height to clear the line
  // when it places the window above.
  const Origin origin{{rect.minX(), rect.minY() - 4}, rect.size.height};
  log::Debug(kImeLog, [&] {
    return "[OriginPoint] Origin : (" + std::to_string(origin.point.x) + ", " + std::to_string(origin.point.y) + ")";
  });
  return origin;
}

}  // namespace velmor::ime
