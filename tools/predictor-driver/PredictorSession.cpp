#include "tools/predictor-driver/PredictorSession.h"

#include "ime/controller/LearningRules.h"

namespace velmor::predictordriver {

namespace {

PredictorStatus firstFailure(PredictorStatus so_far, PredictorStatus status) { return so_far != 0 ? so_far : status; }

}  // namespace

std::vector<Candidate> copyResults(const PredictorResult* results, size_t count) {
  std::vector<Candidate> copied;
  if (!results) return copied;
  copied.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const PredictorResult& result = results[i];
    Candidate candidate;
    if (result.word) candidate.word = result.word;
    if (result.annotation) candidate.annotation = result.annotation;
    candidate.frequency = result.frequency;
    candidate.wordId = result.wordId;
    candidate.finalScore = result.finalScore;
    candidate.userWord = result.userWord;
    candidate.isEmoji = result.isEmoji;
    copied.push_back(std::move(candidate));
  }
  return copied;
}

PredictorSession::PredictorSession(const SessionPaths& paths, bool debug) {
  handle_ = Predictor_Create(debug ? 1 : 0, &report_.create);
  if (!handle_) return;
  if (!paths.model.empty()) report_.initialize = Predictor_Initialize(handle_, paths.model.c_str());
  if (paths.userDictionary.empty()) return;
  report_.setUserDictionary = Predictor_SetUserDictionary(handle_, paths.userDictionary.c_str());
  if (report_.setUserDictionary != 0) return;
  report_.maintain = Predictor_MaintainDatabase(handle_);

  // What each input controller does when it starts.
  report_.annotationsCount = Predictor_GetAnnotationsCount(handle_, &report_.annotations);
  if (report_.annotationsCount == 0 && report_.annotations == 0 && !paths.seedFolder.empty()) {
    int64_t imported = 0;
    report_.importShortcuts =
        Predictor_ImportShortcutsFromTextFile(handle_, (paths.seedFolder + "/sys_shortcuts.txt").c_str(), &imported);
    report_.importAnnotations = Predictor_ImportAnnotationsFromTextFile(
        handle_, (paths.seedFolder + "/sys_annotations.txt").c_str(), &imported);
    report_.importBlacklist =
        Predictor_ImportBlacklistFromTextFile(handle_, (paths.seedFolder + "/sys_blacklist.txt").c_str(), &imported);
    report_.seeded = true;
  }
  int64_t result = 0;
  report_.loadBlacklist = Predictor_RemoveWord(handle_, u"", &result);
}

PredictorSession::~PredictorSession() { Predictor_Destroy(handle_); }

PredictorStatus PredictorSession::predict(const std::u16string& prefix, std::vector<Candidate>& out,
                                          TargetScript script, AnnotationDataType annotations, size_t maxResults) {
  PredictorResult* results = nullptr;
  size_t count = 0;
  const PredictorStatus status =
      Predictor_GetWordPredictions(handle_, prefix.c_str(), script, annotations, maxResults, &results, &count);
  out = copyResults(results, count);
  Predictor_FreeResults(results);
  return status;
}

PredictorStatus PredictorSession::next(const std::u16string& prefix, std::vector<Candidate>& out, TargetScript script,
                                       AnnotationDataType annotations, size_t maxResults) {
  PredictorResult* results = nullptr;
  size_t count = 0;
  const auto [first, second] = velmor::ime::NextWordContext(last_, earlier_);
  const PredictorStatus status = Predictor_GetNgramPredictions(handle_, first.c_str(), second.c_str(), prefix.c_str(),
                                                               script, annotations, maxResults, &results, &count);
  out = copyResults(results, count);
  Predictor_FreeResults(results);
  return status;
}

PredictorStatus PredictorSession::commit(const std::u16string& word, bool trusted) {
  PredictorStatus status = 0;
  const velmor::ime::LearningPlan plan = velmor::ime::PlanLearning(word, last_, earlier_);
  if (plan.word) status = Predictor_AddWordEx(handle_, word.c_str(), trusted ? 1 : 0);
  if (plan.pair) status = firstFailure(status, Predictor_AddBigram(handle_, last_.c_str(), word.c_str()));
  if (plan.triple)
    status = firstFailure(status, Predictor_AddTrigram(handle_, earlier_.c_str(), last_.c_str(), word.c_str()));
  velmor::ime::MoveContext(last_, earlier_, word);
  return status;
}

PredictorStatus PredictorSession::remove(const std::u16string& word, int64_t& result) {
  return Predictor_RemoveWord(handle_, word.c_str(), &result);
}

void PredictorSession::clearContext() {
  last_.clear();
  earlier_.clear();
}

}  // namespace velmor::predictordriver
