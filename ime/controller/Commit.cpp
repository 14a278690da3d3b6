// Ending a word: commit, learning (queued), the context, and the requests
// for the next words.
#include "ime/controller/CandidateWindow.h"
#include "ime/controller/ControllerLog.h"
#include "ime/controller/InputClient.h"
#include "ime/controller/InputController.h"
#include "ime/controller/InputMethodServer.h"
#include "ime/controller/LearningRules.h"
#include "ime/controller/TextScalars.h"
#include "ime/keymap/KivraKeyMap.h"

namespace velmor::ime {
namespace {

constexpr int kMaxPredictions = 10;

std::string Listed(const std::vector<PredictionResult>& predictions) {
  std::string list = "[";
  for (const PredictionResult& p : predictions) list += (list.size() > 1 ? ", " : "") + Utf8(p.word);
  return list + "]";
}

}  // namespace

void InputController::commitComposition(std::u16string_view commitString, std::u16string_view commitAnnotation,
                                        bool trustWord) {
  LogDebug([&] {
    return "commitComposition called with commitString '" + Utf8(commitString) + "' commitAnnotation '" +
           Utf8(commitAnnotation) + "' trustWord " + BoolText(trustWord) + " typedString '" + Utf8(m_typedString) + "'";
  });
  std::u16string commitText, wordToRemember;
  if (m_targetScript == TARGET_SCRIPT_BRAHMI) {
    if (!commitString.empty()) {
      commitText = commitString;
      wordToRemember = commitAnnotation;
    } else {
      LogDebug([&] { return "commitComposition converting " + Utf8(m_typedString); });
      std::u16string converted;
      try {
        converted = m_server.options().convertToBrahmi(m_typedString);
      } catch (const std::exception&) {
        converted.clear();
      }
      LogDebug([&] { return "commitComposition converted Brahmi = '" + Utf8(converted) + "'"; });
      // A conversion that failed or gave nothing leaves the Tamil text: what
      // was typed is never dropped.
      commitText = converted.empty() ? m_typedString : converted;
      wordToRemember = m_typedString;
    }
  } else {
    commitText = commitString.empty() ? m_typedString : std::u16string(commitString);
    wordToRemember = commitText;
  }
  wordToRemember = TrimmedWhitespace(wordToRemember);
  LogDebug([&] { return "commitComposition strigToCommit = '" + Utf8(commitText) + "' " + Utf8(wordToRemember); });

  const char32_t last = LastScalar(commitText);
  if (last != 0 && keymap::IsLeftVowelSign(last)) {
    LogDebug([&] {
      return "last " + std::to_string(static_cast<std::uint32_t>(last)) + " is a left wowel sign, clening it up";
    });
    if (m_keyTranslator && m_keyTranslator->respondsTo(keymap::KeyTranslator::Operation::CleanupStrayVowelSign))
      commitText = m_keyTranslator->cleanupStrayVowelSign(commitText);
  }
  LogDebug([&] { return "   commitComposition saving " + Utf8(wordToRemember) + " in user dictionary"; });
  const LearningPlan plan = PlanLearning(wordToRemember, m_lastCommittedString, m_earlierCommittedString);
  if (plan.word && setting(kLearnWordsKey, kDefaultLearnWords)) queueLearning(wordToRemember, plan, trustWord);

  LogDebug([&] { return "   commitComposition calling writeTextToClient with '" + Utf8(commitText) + "'"; });
  m_client.insertText(commitText, kNoReplacement);
  LogDebug(
      [&] { return "   commitComposition done! saving earlierCommittedString '" + Utf8(m_lastCommittedString) + "'"; });
  MoveContext(m_lastCommittedString, m_earlierCommittedString, wordToRemember);

  setTypedString(u"");
  m_candidatesWindow.hideCandidates();
  m_showSuggestionsForCurrentWord = true;
  m_pulliWasDeleted = false;
  if (m_keyTranslator) m_keyTranslator->terminateComposition();
}

void InputController::queueLearning(const std::u16string& word, const LearningPlan& plan, bool trustWord) {
  LearningJob job;
  job.word = word;
  job.keep = trustWord ? 1 : 0;
  job.trusted = trustWord;
  job.lastWord = m_lastCommittedString;
  job.earlierWord = m_earlierCommittedString;
  job.learnPair = plan.pair;
  job.learnTriple = plan.triple;
  PredictorManager& predictors = m_server.predictors();
  if (predictors.getPredictor() && predictors.learning()) {
    predictors.learning()->enqueue(std::move(job));
    return;
  }
  // No predictor: nothing can be learned.
  LogDebug(
      [&] { return "   commitComposition Saving unigram: " + Utf8(word) + ". Keeping word? " + BoolText(trustWord); });
  LogDebug("      commitComposition Saving unigram: DONE!");
}

std::vector<PredictionResult> InputController::getNextWordPredictions() {
  std::shared_ptr<Predictor> predictor = m_server.predictors().getPredictor();
  std::vector<PredictionResult> results;
  if (!m_lastCommittedString.empty()) {
    std::u16string_view prefix = m_typedString;
    if (LastScalar(prefix) == kPulli && m_preferencesManager.keyboardLayoutId() == 0) prefix = DropLastScalar(prefix);
    try {
      const auto [first, second] = NextWordContext(m_lastCommittedString, m_earlierCommittedString);
      LogDebug([&, &first = first, &second = second] {
        return second.empty()
                   ? "GNWP Getting bigrams for '" + Utf8(first) + "' ... next word prefix '" + Utf8(prefix) + "'"
                   : "GNWP Getting trigrams for " + Utf8(first) + " " + Utf8(second) + "..";
      });
      if (predictor)
        results = predictor->getNgramPredictions(first, second, prefix, m_targetScript, m_annotationDataType,
                                                 kMaxPredictions);
    } catch (const std::exception&) {
      results.clear();
    }
    LogDebug([&] { return "GNWP    Received ... " + std::to_string(results.size()) + " " + Listed(results); });
    if (!results.empty()) {
      LogDebug([&] { return "GNWP Cumulative predictions received: " + Listed(results); });
      return results;
    }
  }
  LogDebug([&] { return "GNWP Getting unigrams for " + Utf8(m_typedString) + ".."; });
  try {
    if (predictor)
      results = predictor->getWordPredictions(m_typedString, m_targetScript, m_annotationDataType, kMaxPredictions);
  } catch (const std::exception&) {
    results.clear();
  }
  LogDebug([&] { return "GNWP    Received ... " + std::to_string(results.size()) + " " + Listed(results); });
  LogDebug([&] { return "GNWP Cumulative predictions received: " + Listed(results); });
  return results;
}

void InputController::showCandidates(const std::vector<PredictionResult>& predictions) {
  if (predictions.empty()) {
    m_candidatesWindow.hideCandidates();
    return;
  }
  const Origin origin = getOriginPoint();
  m_candidatesWindow.setCandidates(predictions, origin.point, origin.lineHeight);
}

InputController::Origin InputController::getOriginPoint() const {
  const Rect rect = m_client.lineRectForCharacter(0).value_or(Rect{});
  LogDebug([&] { return "LineHeight rect: " + std::to_string(rect.size.height); }, "OriginPoint");
  const Origin origin{{rect.minX(), rect.minY() - 4}, rect.size.height};
  LogDebug([&] { return "Origin : (" + std::to_string(origin.point.x) + ", " + std::to_string(origin.point.y) + ")"; },
           "OriginPoint");
  return origin;
}

}  // namespace velmor::ime
