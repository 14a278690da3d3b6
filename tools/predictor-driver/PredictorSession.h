// A client of the engine's flat interface that makes the input method's calls
// in the input method's order: create, load the model, open the user
// dictionary, maintain it, seed an empty one from the three seed files, load
// the blacklist; then predictions, learning of committed words with their
// context, and removals. Used by the command-line driver, the flat
// interface's tests and the benchmark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ime/engine/PredictorApi.h"

namespace velmor::predictordriver {

struct SessionPaths {
  std::string model;           // the language model; empty: none
  std::string userDictionary;  // the user dictionary database; empty: none
  std::string seedFolder;      // holds sys_shortcuts.txt, sys_annotations.txt, sys_blacklist.txt
};

// The statuses of the start-up steps (0 success; a step not made keeps 1).
struct StartupReport {
  PredictorStatus create = 1;
  PredictorStatus initialize = 1;
  PredictorStatus setUserDictionary = 1;
  PredictorStatus maintain = 1;
  PredictorStatus annotationsCount = 1;
  int64_t annotations = 0;
  bool seeded = false;  // the seed files were imported
  PredictorStatus importShortcuts = 1;
  PredictorStatus importAnnotations = 1;
  PredictorStatus importBlacklist = 1;
  PredictorStatus loadBlacklist = 1;
};

// One candidate, copied out of the engine's result array.
struct Candidate {
  std::u16string word;
  std::u16string annotation;
  double frequency = 0;
  int32_t wordId = 0;
  float finalScore = 0;
  bool userWord = false;
  bool isEmoji = false;
};

class PredictorSession {
 public:
  PredictorSession(const SessionPaths& paths, bool debug = false);
  ~PredictorSession();
  PredictorSession(const PredictorSession&) = delete;
  PredictorSession& operator=(const PredictorSession&) = delete;

  const StartupReport& startup() const { return m_report; }
  PredictorHandle* handle() const { return m_handle; }

  // Completions of the typed prefix.
  PredictorStatus predict(const std::u16string& prefix, std::vector<Candidate>& out,
                          TargetScript script = TARGET_SCRIPT_TAMIL, AnnotationDataType annotations = ANNOTATION_NONE,
                          size_t maxResults = 10);
  // Next words after the committed context (the two last words when the
  // earlier one is not empty, else the last one), filtered by the prefix.
  PredictorStatus next(const std::u16string& prefix, std::vector<Candidate>& out,
                       TargetScript script = TARGET_SCRIPT_TAMIL, AnnotationDataType annotations = ANNOTATION_NONE,
                       size_t maxResults = 10);
  // Commits a word as the input controller does (ime/controller/
  // LearningRules.h): learns it (when longer than one character) with the
  // pair and the triple it forms with the context, in one write, then moves
  // the context on. The status of Predictor_LearnCommittedWord.
  PredictorStatus commit(const std::u16string& word, bool trusted = false);
  PredictorStatus remove(const std::u16string& word, int64_t& result);
  void clearContext();

  const std::u16string& lastWord() const { return m_last; }
  const std::u16string& earlierWord() const { return m_earlier; }

 private:
  PredictorHandle* m_handle = nullptr;
  StartupReport m_report;
  std::u16string m_last;
  std::u16string m_earlier;
};

// Copies an engine result array (the texts up to their first zero unit).
std::vector<Candidate> copyResults(const PredictorResult* results, size_t count);

}  // namespace velmor::predictordriver
