// Scoring and ordering of the engine's candidates, with their near variants
// and colloquial rewrites.
#include <unordered_map>

#include "ime/engine/ScoreOrder.h"
#include "ime/engine/TamilEnhancer.h"

namespace velmor::engine::predictor {

namespace {

// Variant rows by word: a word made again keeps the row of higher score
// (the earlier one on a tie). Rows stay in the order their words first came.
class VariantRows {
 public:
  void offer(EnhancedPrediction row) {
    const auto [it, inserted] = m_index.try_emplace(row.word, m_rows.size());
    if (inserted) {
      m_rows.push_back(std::move(row));
    } else if (row.score > m_rows[it->second].score) {
      m_rows[it->second] = std::move(row);
    }
  }
  std::vector<EnhancedPrediction>& rows() { return m_rows; }

 private:
  std::unordered_map<std::u16string, size_t> m_index;
  std::vector<EnhancedPrediction> m_rows;
};

}  // namespace

std::vector<EnhancedPrediction> TamilEnhancer::enhancePredictions(const std::vector<PredictionResult>& candidates,
                                                                  const std::u16string& prefix,
                                                                  const EnhancementOptions& options) {
  std::vector<EnhancedPrediction> rows;
  rows.reserve(2 * candidates.size());
  currentPrefix = prefix;
  const int64_t now = clock();

  for (const PredictionResult& candidate : candidates) {
    EnhancedPrediction row;
    row.word = candidate.word;
    row.frequency = candidate.frequency;
    row.wordId = candidate.wordId.value();
    row.isUserWord = candidate.isUserWord;
    row.userFrequency = candidate.userFrequency;
    row.lastUsed = candidate.lastUsed;
    currentWord = candidate.word;
    const bool exact = candidate.word == prefix;
    const uint32_t scoringFrequency =
        candidate.isUserWord
            ? userScoringFrequency(candidate.frequency, candidate.userFrequency, candidate.lastUsed, now)
            : candidate.frequency;
    row.score = calculateVariationScore(scoringFrequency, 1.0f, 0, candidate.word.size(), false, exact);
    rows.push_back(std::move(row));
  }

  if (!options.useCharacterVariations && !options.useDialectalPatterns) return rows;

  // Variants score with their source's plain frequency: the user boost stays
  // with the word the user actually used.
  VariantRows variants;
  auto addVariant = [&](const PredictionResult& source, std::u16string word, float weight, bool dialectal) {
    if (options.minSimilarity > weight) return;
    EnhancedPrediction row;
    row.frequency = source.frequency;
    row.wordId = source.wordId.value();
    row.similarity = weight;
    row.isVariation = true;
    row.isDialectal = dialectal;
    currentWord = word;
    row.score = calculateVariationScore(source.frequency, weight, 0, word.size(), dialectal, false);
    row.word = std::move(word);
    variants.offer(std::move(row));
  };
  for (const PredictionResult& candidate : candidates) {
    if (options.useCharacterVariations) {
      for (auto& [word, weight] : generateCharacterVariations(candidate.word, options.maxVariations)) {
        addVariant(candidate, std::move(word), weight, false);
      }
    }
    if (options.useDialectalPatterns) {
      for (auto& [word, weight] : findPatternMatches(candidate.word, dialectalPatterns, true)) {
        addVariant(candidate, std::move(word), weight, true);
      }
    }
  }

  for (auto& row : variants.rows()) rows.push_back(std::move(row));
  sortByScore(rows);
  return rows;
}

}  // namespace velmor::engine::predictor
