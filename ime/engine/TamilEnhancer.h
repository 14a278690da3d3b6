// The Tamil enhancer: confusable-letter and colloquial variants of words, and
// the Tamil scoring and ordering of the engine's candidates.
//
// Every operation works on UTF-16 text unit by unit; Tamil lies wholly in the
// Basic Multilingual Plane. The tables are in TamilEnhancerTables.cpp, the
// generators in TamilVariations.cpp and TamilPrefixVariations.cpp, the score
// in TamilScoring.cpp, the re-ranking in TamilReranking.cpp and the
// consonant-pattern re-scoring in TamilPatternRescoring.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ime/engine/LanguageEnhancer.h"

namespace velmor::engine::predictor {

// One rewrite rule: `pattern` becomes `replacement` where `position` allows.
struct TamilPattern {
  std::u16string pattern;
  std::u16string replacement;
  float weight;      // multiplied into the weight of every rewrite made with the rule
  bool isDialectal;  // a colloquial form
  // 0 start of the word, 1 inside it (touching neither end), 2 end, 3 anywhere;
  // any other value never matches.
  int32_t position;
};

// One pair of easily confused letters.
struct TamilVariation {
  char32_t from;
  char32_t to;
  float similarity;
};

class TamilEnhancer : public LanguageEnhancer {
 public:
  // Current time in Unix seconds; user words lose weight with the days
  // since their last use.
  using Clock = std::function<int64_t()>;

  // The most entries generatePrefixVariations returns (the prefix itself
  // included). Every prefix whose full list fits comes out complete and in
  // order; see TamilPrefixVariations.cpp for what a longer prefix keeps.
  static constexpr size_t kMaxPrefixVariations = 64;

  static const std::vector<TamilPattern> dialectalPatterns;
  static const std::vector<TamilPattern> phoneticPatterns;
  static const std::array<TamilVariation, 24> characterVariations;
  static const std::vector<std::u16string> commonPrefixes;
  static const std::vector<std::u16string> commonSuffixes;

  TamilEnhancer();

  std::vector<EnhancedPrediction> enhancePredictions(const std::vector<PredictionResult>& candidates,
                                                     const std::u16string& prefix,
                                                     const EnhancementOptions& options) override;
  std::vector<EnhancedPrediction> enhancePatternPredictions(const std::vector<PredictionResult>& candidates,
                                                            const std::u16string& pattern,
                                                            const std::u16string& prefix) override;
  bool hasOnlyAllowedVariations(const std::u16string& a, const std::u16string& b) const override;
  // A TamilScoringFactors replaces every weight; any other configuration
  // replaces only the base weights.
  void configure(const ScoringConfig& newConfig) override;
  void setDebugMode(bool enabled) override;
  WeightedVariations generatePrefixVariations(const std::u16string& prefix) const override;

  // Single-letter variants of a candidate word (a consonant first letter is
  // never changed). The limit is tested before each position only.
  WeightedVariations generateCharacterVariations(const std::u16string& word, size_t maxVariations) const;
  // Rewrites of `word` by `patterns`, breadth-first, up to three levels.
  WeightedVariations findPatternMatches(const std::u16string& word, const std::vector<TamilPattern>& patterns,
                                        bool allowDialectal) const;

  // The score of `currentWord` against `currentPrefix`. `similarity` shows
  // only in the trace.
  float calculateVariationScore(uint32_t frequency, float similarity, size_t position, size_t length, bool isDialectal,
                                bool isExactMatch) const;
  // The weight of the kind of letter change between `currentPrefix` and
  // `currentWord`.
  float calculateVariationTypeWeight(size_t position) const;
  bool isCompoundJoinPoint(size_t position, size_t length) const;

  // The frequency a user-dictionary row is scored with: its frequency plus a
  // boost that grows with the user's count and fades with the days since its
  // last use. Saturates at the largest 32-bit value.
  static uint32_t userScoringFrequency(uint32_t frequency, int32_t userFrequency, int64_t lastUsed, int64_t now);

  static bool isVowelMark(char16_t unit);
  static bool isRestrictedInitialVariation(char32_t from, char32_t to);

  void debugPrintVariation(const std::u16string& source, const std::u16string& variant, float weight) const;

  void setClock(Clock now);
  const TamilScoringFactors& scoringFactors() const { return factors; }
  const ScoringConfig& baseConfig() const { return config; }

 protected:
  std::u16string currentPrefix;  // the typed prefix of the running re-ranking
  std::u16string currentWord;    // the candidate being scored
  TamilScoringFactors factors;
  Clock clock;
};

}  // namespace velmor::engine::predictor
