// The prediction engine the input method holds: the language model joined
// with the user dictionary store, an in-memory blacklist and a language
// enhancer.
//
// The engine owns its store: it opens it in setUserDictionaryFile, closes it
// when another file is set and when the engine goes. Without an open store
// (none set, or the file did not open) the predictions come from the model
// alone; the operations that need the store raise an error.
//
// The word pipeline is in EnhancedWordPredictions.cpp, the next-word pipeline
// in EnhancedNgramPredictions.cpp, the learning and maintenance pass-throughs
// in EngineStoreOperations.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ime/engine/BlacklistPatterns.h"
#include "ime/engine/EnhancedPredictor.h"
#include "ime/engine/VectorBasedPredictor.h"
#include "userdict/WordPredictionTypes.h"

namespace velmor::userdict {
class QuorinUserDictionary;
}

namespace velmor::engine::predictor {

class EnhancedVectorPredictor : public VectorBasedPredictor, public EnhancedPredictor {
 public:
  // Limits the input method prunes the user dictionary to.
  static constexpr int kMaxUserWords = 150000;
  static constexpr int kMaxUserPairs = 150000;
  static constexpr int kMaxUserTriples = 150000;
  // How many blacklist entries are loaded (the store's capacity).
  static constexpr int kBlacklistLoadLimit = 1000;

  explicit EnhancedVectorPredictor(bool debug = false);
  ~EnhancedVectorPredictor() override;

  // Opens the user dictionary at `path` (UTF-8) and makes it the engine's
  // store, closing the one held before. 1 when it opened; 0 when it did not,
  // and the engine then has no store.
  int setUserDictionaryFile(const std::string& path);
  bool hasUserDictionary() const;
  // Whether the last setUserDictionaryFile failed for want of space on the
  // disk that holds the file.
  bool userDictionaryOutOfSpace() const { return m_userDictionaryOutOfSpace; }

  void setLanguageEnhancer(std::unique_ptr<LanguageEnhancer> enhancer) override;
  std::vector<EnhancedPrediction> getEnhancedWordPredictions(const std::u16string& prefix, size_t maxResults,
                                                             const EnhancementOptions& options) override;
  void configureScoringSystem(const ScoringConfig& config) override;
  // The engine's trace flag, passed on to the enhancer.
  void setDebugMode(bool enabled) override;

  // Next words after `firstWord` (and `secondWord`, when not empty): the
  // user's pairs or triples first, then the model's, without blacklisted
  // words; annotated as `annotationType` asks.
  std::vector<EnhancedPrediction> getEnhancedNgramPredictions(const std::u16string& firstWord,
                                                              const std::u16string& secondWord, int32_t annotationType,
                                                              size_t maxResults);

  // How each candidate may take the place of the typed word when the space
  // bar commits the best candidate: PredictorReplacement values, one per
  // candidate (Replacements.cpp).
  std::vector<int32_t> classifyReplacements(const std::u16string& typed, const std::vector<std::u16string>& candidates);

  // One candidate per model row, scored by its frequency.
  std::vector<EnhancedPrediction> wrapBasicPredictions(const std::vector<PredictionResult>& rows) const;

  // Replaces the in-memory blacklist by the store's entries (at most 1000).
  void load_blacklist();
  const BlacklistPatterns& blacklist() const { return m_blacklistPatterns; }

  // Learning: the store's answers (a row id, 0, or a negative refusal code).
  int addWord(const std::wstring& word, int keep);
  int addBigram(const std::wstring& first, const std::wstring& second);
  int addTrigram(const std::wstring& first, const std::wstring& second, const std::wstring& third);
  // Runs learning calls as one write of the store (one commit and one sync;
  // all of them stored or none); raises a StoreError when there is no store
  // or it cannot be written.
  void learnTogether(const std::function<void()>& writes);
  // A commit's learning counted word by word in one write
  // (QuorinUserDictionary::learnInOneWrite); false, with nothing written,
  // for words that need the adds one by one.
  bool learnInOneWrite(const std::wstring& word, int keep, const std::wstring& lastWord,
                       const std::wstring& earlierWord);
  // Deletes the user's word and blacklists it when the model knows it (0
  // stored or nothing to blacklist, 1 the blacklist could not be written, 2
  // the blacklist is full); then reloads the blacklist, also for an empty word.
  int removeWord(const std::wstring& word);
  void maintainDatabase();
  int getAnnotationsCount();
  int importAnnotationsFromTextFile(const std::string& path);
  int importShortcutsFromTextFile(const std::string& path);
  int importBlacklistFromTextFile(const std::string& path);

 private:
  // The open store, or null.
  userdict::QuorinUserDictionary* openStore() const;
  // The open store; raises a runtime error when there is none.
  userdict::QuorinUserDictionary& requireStore() const;

  // Rows of the user's completions: emoji rows go to `emoji` (the first one,
  // when the prefix has at least two units), the others to `candidates`.
  void addUserRows(const std::vector<userdict::UserWordData>& rows, const std::u16string& prefix,
                   std::vector<PredictionResult>& candidates, std::optional<PredictionResult>& emoji) const;
  // The candidates chosen from the ranked list: the top pick, the emoji and
  // the best valid words, without blacklisted or repeated words.
  std::vector<EnhancedPrediction> selectCandidates(const std::vector<EnhancedPrediction>& enhanced,
                                                   const std::optional<PredictionResult>& emoji,
                                                   size_t maxResults) const;
  // Raises candidates that differ from the prefix only by allowed letter
  // confusions when no candidate begins with the prefix.
  void rerankFuzzyMatches(std::vector<EnhancedPrediction>& answer, const std::u16string& prefix) const;
  void attachAnnotations(std::vector<EnhancedPrediction>& answer, int32_t annotationType, bool trace) const;
  // The model knows the word, or it comes from the user dictionary.
  bool isValidCandidate(const EnhancedPrediction& candidate) const;
  // A debug line of the category "engine" while the trace flag is on: a
  // constant text, or a function that builds the line.
  template <typename Line>
  void traceLine(Line&& line) const {
    if (debugMode) log::Debug(kEngineLog, std::forward<Line>(line));
  }

  std::unique_ptr<LanguageEnhancer> m_languageEnhancer;
  std::unique_ptr<userdict::QuorinUserDictionary> m_userDictionary;
  bool m_userDictionaryOutOfSpace = false;
  BlacklistPatterns m_blacklistPatterns;
};

// A user-dictionary count scaled into the 16-bit frequency field, saturating
// at 65535 (and at 0 below).
uint16_t saturatedFrequency(int64_t value);

}  // namespace velmor::engine::predictor
