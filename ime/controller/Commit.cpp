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
           Utf8(commitAnnotation) + "' trustWord " + BoolText(trustWord) + " typedString '" + Utf8(typedString_) + "'";
  });
  std::u16string commitText, wordToRemember;
  if (targetScript_ == TARGET_SCRIPT_BRAHMI) {
    if (!commitString.empty()) {
      commitText = commitString;
      wordToRemember = commitAnnotation;
    } else {
      LogDebug([&] { return "commitComposition converting " + Utf8(typedString_); });
      std::u16string converted;
      try {
        converted = server_.options().convertToBrahmi(typedString_);
      } catch (const std::exception&) {
        converted.clear();
      }
      LogDebug([&] { return "commitComposition converted Brahmi = '" + Utf8(converted) + "'"; });
      // A conversion that failed or gave nothing leaves the Tamil text: what
      // was typed is never dropped.
      commitText = converted.empty() ? typedString_ : converted;
      wordToRemember = typedString_;
    }
  } else {
    commitText = commitString.empty() ? typedString_ : std::u16string(commitString);
    wordToRemember = commitText;
  }
  wordToRemember = TrimmedWhitespace(wordToRemember);
  LogDebug([&] { return "commitComposition strigToCommit = '" + Utf8(commitText) + "' " + Utf8(wordToRemember); });

  const char32_t last = LastScalar(commitText);
  if (last != 0 && keymap::IsLeftVowelSign(last)) {
    LogDebug([&] {
      return "last " + std::to_string(static_cast<std::uint32_t>(last)) + " is a left wowel sign, clening it up";
    });
    if (keyTranslator_ && keyTranslator_->respondsTo(keymap::KeyTranslator::Operation::CleanupStrayVowelSign))
      commitText = keyTranslator_->cleanupStrayVowelSign(commitText);
  }
  LogDebug([&] { return "   commitComposition saving " + Utf8(wordToRemember) + " in user dictionary"; });
  const LearningPlan plan = PlanLearning(wordToRemember, lastCommittedString_, earlierCommittedString_);
  if (plan.word && setting(kLearnWordsKey, kDefaultLearnWords)) queueLearning(wordToRemember, plan, trustWord);

  LogDebug([&] { return "   commitComposition calling writeTextToClient with '" + Utf8(commitText) + "'"; });
  client_.insertText(commitText, kNoReplacement);
  LogDebug(
      [&] { return "   commitComposition done! saving earlierCommittedString '" + Utf8(lastCommittedString_) + "'"; });
  MoveContext(lastCommittedString_, earlierCommittedString_, wordToRemember);

  setTypedString(u"");
  candidatesWindow_.hideCandidates();
  showSuggestionsForCurrentWord_ = true;
  pulliWasDeleted_ = false;
  if (keyTranslator_) keyTranslator_->terminateComposition();
}

void InputController::queueLearning(const std::u16string& word, const LearningPlan& plan, bool trustWord) {
  LearningJob job;
  job.word = word;
  job.keep = trustWord ? 1 : 0;
  job.trusted = trustWord;
  job.lastWord = lastCommittedString_;
  job.earlierWord = earlierCommittedString_;
  job.learnPair = plan.pair;
  job.learnTriple = plan.triple;
  PredictorManager& predictors = server_.predictors();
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
  std::shared_ptr<Predictor> predictor = server_.predictors().getPredictor();
  std::vector<PredictionResult> results;
  if (!lastCommittedString_.empty()) {
    std::u16string_view prefix = typedString_;
    if (LastScalar(prefix) == kPulli && preferencesManager_.keyboardLayoutId() == 0) prefix = DropLastScalar(prefix);
    try {
      const auto [first, second] = NextWordContext(lastCommittedString_, earlierCommittedString_);
      LogDebug([&, &first = first, &second = second] {
        return second.empty()
                   ? "GNWP Getting bigrams for '" + Utf8(first) + "' ... next word prefix '" + Utf8(prefix) + "'"
                   : "GNWP Getting trigrams for " + Utf8(first) + " " + Utf8(second) + "..";
      });
      if (predictor)
        results =
            predictor->getNgramPredictions(first, second, prefix, targetScript_, annotationDataType_, kMaxPredictions);
    } catch (const std::exception&) {
      results.clear();
    }
    LogDebug([&] { return "GNWP    Received ... " + std::to_string(results.size()) + " " + Listed(results); });
    if (!results.empty()) {
      LogDebug([&] { return "GNWP Cumulative predictions received: " + Listed(results); });
      return results;
    }
  }
  LogDebug([&] { return "GNWP Getting unigrams for " + Utf8(typedString_) + ".."; });
  try {
    if (predictor)
      results = predictor->getWordPredictions(typedString_, targetScript_, annotationDataType_, kMaxPredictions);
  } catch (const std::exception&) {
    results.clear();
  }
  LogDebug([&] { return "GNWP    Received ... " + std::to_string(results.size()) + " " + Listed(results); });
  LogDebug([&] { return "GNWP Cumulative predictions received: " + Listed(results); });
  return results;
}

void InputController::showCandidates(const std::vector<PredictionResult>& predictions) {
  if (predictions.empty()) {
    candidatesWindow_.hideCandidates();
    return;
  }
  const Origin origin = getOriginPoint();
  candidatesWindow_.setCandidates(predictions, origin.point, origin.lineHeight);
}

InputController::Origin InputController::getOriginPoint() const {
  const Rect rect = client_.lineRectForCharacter(0).value_or(Rect{});
  LogDebug([&] { return "LineHeight rect: " + std::to_string(rect.size.height); }, "OriginPoint");
  const Origin origin{{rect.minX(), rect.minY() - 4}, rect.size.height};
  LogDebug([&] { return "Origin : (" + std::to_string(origin.point.x) + ", " + std::to_string(origin.point.y) + ")"; },
           "OriginPoint");
  return origin;
}

}  // namespace velmor::ime
