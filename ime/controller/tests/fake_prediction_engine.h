// A stand-in for the engine: answers predictions from tables the test fills
// and records every call ("word(பா)", "ngram(அ|ஆ|ப)", "addWord(பால்,0)",
// "addBigram(அ,ஆ)", "remove(ஆ)", ...). Learning calls arrive on the learning
// worker's thread, so every member is guarded.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ime/controller/PredictionEngine.h"

namespace velmor::ime::testing {

class FakePredictionEngine final : public PredictionEngine {
 public:
  FakePredictionEngine() = default;

  void initialize(const std::string& triePath) override;
  void setUserDictionary(const std::string& path) override;
  void maintainDatabase() override;
  std::vector<Prediction> getWordPredictions(std::u16string_view prefix, TargetScript targetScript,
                                             AnnotationDataType annotationType, int maxResults) override;
  std::vector<Prediction> getNgramPredictions(std::u16string_view baseWord, std::u16string_view secondWord,
                                              std::u16string_view prefix, TargetScript targetScript,
                                              AnnotationDataType annotationType, int maxResults) override;
  // The candidate equal to the typed word is the same; the word of a shortcut
  // (setShortcut) replaces it; a known word (setKnown) nothing else; then a
  // candidate that begins with it (one word) completes it, one given by
  // setCorrection corrects it.
  std::vector<Replacement> classifyReplacements(std::u16string_view typed,
                                                const std::vector<std::u16string>& candidates) override;
  void addWord(std::u16string_view word, std::int32_t keep) override;
  void addBigram(std::u16string_view word1, std::u16string_view word2) override;
  void addTrigram(std::u16string_view word1, std::u16string_view word2, std::u16string_view word3) override;
  // Records the parts as addWord, addBigram and addTrigram; a part that
  // fails with StoreUnavailable ends the call (as the store's one write
  // takes all of them or none), another failure refuses that part alone.
  LearnedParts learn(std::u16string_view word, std::int32_t keep, std::u16string_view lastWord,
                     std::u16string_view earlierWord) override;
  std::int64_t getAnnotationsCount() override;
  std::int64_t importAnnotations(const std::string& textFile) override;
  std::int64_t importShortcuts(const std::string& textFile) override;
  std::int64_t importBlacklist(const std::string& textFile) override;
  std::int64_t remove(std::u16string_view word) override;

  // Answers completions from a word list: the words that begin with the
  // prefix, in list order (used where no table entry is set).
  void setDictionary(const std::vector<std::string>& words);
  // Completions of a prefix; words given as UTF-8.
  void setWords(const std::string& prefix, std::vector<Prediction> results);
  void setNgrams(const std::string& base, const std::string& second, const std::string& prefix,
                 std::vector<Prediction> results);
  // Operations ("addWord", "remove", "importShortcuts", "getAnnotationsCount",
  // "word", "ngram", ...) that throw an internal error.
  void failOn(const std::string& operation);
  // The next `times` calls of the operation throw an error of `kind`.
  void failNext(const std::string& operation, int times, PredictorError::Kind kind);
  void setKnown(const std::string& word);
  void setShortcut(const std::string& shortcut, const std::string& word);
  void setCorrection(const std::string& typed, const std::string& word);
  void setAnnotationsCount(std::int64_t count) { m_annotations = count; }
  void setRemoveResult(std::int64_t result) { m_removeResult = result; }

  std::vector<std::string> calls() const;
  // The calls that begin with `prefix` ("add", "word", ...).
  std::vector<std::string> callsStartingWith(const std::string& prefix) const;
  void clearCalls();

 private:
  void record(const std::string& call, const std::string& operation);

  mutable std::mutex m_mutex;
  std::vector<std::string> m_calls;
  std::set<std::string> m_failing;
  std::map<std::string, std::pair<int, PredictorError::Kind>> m_failingNext;
  std::map<std::u16string, std::vector<Prediction>> m_words;
  std::vector<std::u16string> m_dictionary;
  std::map<std::tuple<std::u16string, std::u16string, std::u16string>, std::vector<Prediction>> m_ngrams;
  std::set<std::u16string> m_known;
  std::map<std::u16string, std::u16string> m_shortcuts;
  std::set<std::pair<std::u16string, std::u16string>> m_corrections;
  std::int64_t m_annotations = 1;
  std::int64_t m_removeResult = 0;
};

// A prediction of a word (UTF-8).
Prediction P(const std::string& word, float score = 1, bool userWord = false, bool emoji = false,
             const std::string& annotation = "");

}  // namespace velmor::ime::testing
