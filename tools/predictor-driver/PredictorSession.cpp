/*
 * Runs the prediction engine through its flat interface on a single handle and keeps the two
 * context words that learning and next-word prediction share. The constructor makes the start-up
 * calls and records their statuses, stopping when there is no handle or no opened user dictionary.
 * Both kinds of prediction copy the engine's array into the caller's candidates before freeing it.
 * A commit learns against the old context first and moves it afterwards, so the following
 * prediction starts from the new one.
 */
#include "tools/predictor-driver/PredictorSession.h"

#include "ime/controller/LearningRules.h"

namespace velmor::predictordriver {

std::vector<Candidate> copyResults(const PredictorResult* results, size_t count) {
  std::vector<Candidate> copied;
  // A null array gives an empty list whatever the count says.
  if (!results) return copied;
  copied.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const PredictorResult& result = results[i];
    Candidate candidate;
    // A null text leaves the candidate's string empty; assigning a null pointer to a string would
    // be undefined.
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
  m_handle = Predictor_Create(debug ? 1 : 0, &m_report.create);
  if (!m_handle) return;
  // A model that fails to load does not end the start-up: its status is kept and the user
  // dictionary is still opened.
  if (!paths.model.empty()) m_report.initialize = Predictor_Initialize(m_handle, paths.model.c_str());
  if (paths.userDictionary.empty()) return;
  m_report.setUserDictionary = Predictor_SetUserDictionary(m_handle, paths.userDictionary.c_str());
  // The remaining steps work on the opened dictionary, so their statuses stay 1 when it did not
  // open.
  if (m_report.setUserDictionary != 0) return;
  m_report.maintain = Predictor_MaintainDatabase(m_handle);

  // What each input controller does when it starts.
  m_report.annotationsCount = Predictor_GetAnnotationsCount(m_handle, &m_report.annotations);
  // The count starts at 0, so the status is tested too; otherwise a failed count would look like
  // an empty dictionary and be seeded.
  if (m_report.annotationsCount == 0 && m_report.annotations == 0 && !paths.seedFolder.empty()) {
    int64_t imported = 0;
    m_report.importShortcuts =
        Predictor_ImportShortcutsFromTextFile(m_handle, (paths.seedFolder + "/sys_shortcuts.txt").c_str(), &imported);
    m_report.importAnnotations = Predictor_ImportAnnotationsFromTextFile(
        m_handle, (paths.seedFolder + "/sys_annotations.txt").c_str(), &imported);
    m_report.importBlacklist =
        Predictor_ImportBlacklistFromTextFile(m_handle, (paths.seedFolder + "/sys_blacklist.txt").c_str(), &imported);
    m_report.seeded = true;
  }
  int64_t result = 0;
  m_report.loadBlacklist = Predictor_RemoveWord(m_handle, u"", &result);
}

PredictorSession::~PredictorSession() { Predictor_Destroy(m_handle); }

PredictorStatus PredictorSession::predict(const std::u16string& prefix, std::vector<Candidate>& out,
                                          TargetScript script, AnnotationDataType annotations, size_t maxResults) {
  PredictorResult* results = nullptr;
  size_t count = 0;
  const PredictorStatus status =
      Predictor_GetWordPredictions(m_handle, prefix.c_str(), script, annotations, maxResults, &results, &count);
  // The candidates own their texts, so they outlive the array freed on the next line. Earlier
  // contents of the output are replaced, even when the status reports a failure.
  out = copyResults(results, count);
  Predictor_FreeResults(results);
  return status;
}

PredictorStatus PredictorSession::next(const std::u16string& prefix, std::vector<Candidate>& out, TargetScript script,
                                       AnnotationDataType annotations, size_t maxResults) {
  PredictorResult* results = nullptr;
  size_t count = 0;
  const auto [first, second] = velmor::ime::NextWordContext(m_last, m_earlier);
  const PredictorStatus status = Predictor_GetNgramPredictions(m_handle, first.c_str(), second.c_str(), prefix.c_str(),
                                                               script, annotations, maxResults, &results, &count);
  out = copyResults(results, count);
  Predictor_FreeResults(results);
  return status;
}

PredictorStatus PredictorSession::commit(const std::u16string& word, bool trusted) {
  PredictorStatus status = 0;
  const velmor::ime::LearningPlan plan = velmor::ime::PlanLearning(word, m_last, m_earlier);
  if (plan.word) {
    // A pair or triple that the plan leaves out is passed as an empty string, while the word
    // itself is still learned.
    const std::u16string last = plan.pair ? m_last : std::u16string();
    const std::u16string earlier = plan.triple ? m_earlier : std::u16string();
    status =
        Predictor_LearnCommittedWord(m_handle, word.c_str(), trusted ? 1 : 0, last.c_str(), earlier.c_str(), nullptr);
  }
  // The context moves on even when the word was not learned or the write failed.
  velmor::ime::MoveContext(m_last, m_earlier, word);
  return status;
}

PredictorStatus PredictorSession::remove(const std::u16string& word, int64_t& result) {
  return Predictor_RemoveWord(m_handle, word.c_str(), &result);
}

void PredictorSession::clearContext() {
  m_last.clear();
  m_earlier.clear();
}

}  // namespace velmor::predictordriver
