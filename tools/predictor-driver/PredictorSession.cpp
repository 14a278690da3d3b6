#include "tools/predictor-driver/PredictorSession.h"

namespace velmor::predictordriver {

namespace {

bool joinsPrevious(char16_t unit) {
  return (unit >= 0x0BBE && unit <= 0x0BCD) || unit == 0x0BD7 || unit == 0xFE0F || unit == 0x200D ||
         (unit >= 0xDC00 && unit <= 0xDFFF);  // the second half of a surrogate pair
}

std::u16string trimmed(const std::u16string& text) {
  const auto blank = [](char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r'; };
  size_t begin = 0, end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

PredictorStatus firstFailure(PredictorStatus so_far, PredictorStatus status) { return so_far != 0 ? so_far : status; }

}  // namespace

size_t perceivedLength(const std::u16string& text) {
  size_t length = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == 0 || !joinsPrevious(text[i])) ++length;
  }
  return length;
}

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
  const bool triple = !earlier_.empty();
  const std::u16string& first = triple ? earlier_ : last_;
  const std::u16string second = triple ? last_ : std::u16string();
  const PredictorStatus status = Predictor_GetNgramPredictions(handle_, first.c_str(), second.c_str(), prefix.c_str(),
                                                               script, annotations, maxResults, &results, &count);
  out = copyResults(results, count);
  Predictor_FreeResults(results);
  return status;
}

PredictorStatus PredictorSession::commit(const std::u16string& word, bool trusted) {
  PredictorStatus status = 0;
  if (perceivedLength(word) > 1) {
    status = Predictor_AddWordEx(handle_, word.c_str(), trusted ? 1 : 0);
    if (perceivedLength(last_) > 1) {
      status = firstFailure(status, Predictor_AddBigram(handle_, last_.c_str(), word.c_str()));
      if (perceivedLength(earlier_) > 1) {
        status = firstFailure(status, Predictor_AddTrigram(handle_, earlier_.c_str(), last_.c_str(), word.c_str()));
      }
    }
  }
  earlier_ = trimmed(last_);
  last_ = trimmed(word);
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
