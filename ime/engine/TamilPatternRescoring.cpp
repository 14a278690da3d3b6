// Scoring of the candidates found by the consonant skeleton of the typed
// prefix, when the prefix itself completes to nothing.
#include <algorithm>

#include "ime/engine/EnhancerTraceFormat.h"
#include "ime/engine/ScoreOrder.h"
#include "ime/engine/TamilCharacterSets.h"
#include "ime/engine/TamilEnhancer.h"
#include "ime/engine/TraceText.h"

namespace velmor::engine::predictor {

namespace {

// One consonant of a text and the vowel sign (or pulli) right after it.
struct ConsonantInfo {
  // A pair of consonant and sign is the unit of comparison: enhancePatternPredictions counts a
  // match only when both agree.
  char16_t consonant;
  char16_t vowelSign;  // 0 when the next unit is no vowel sign
  size_t position;
};

// Walks the text once and keeps its consonants in text order. Independent vowels and other units
// are skipped, so the index of an entry counts consonants, not units.
std::vector<ConsonantInfo> ConsonantsOf(const std::u16string& text) {
  std::vector<ConsonantInfo> consonants;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!engine::isTamilConsonant(text[i])) continue;
    // The last unit has no successor. The 0 used in its place ends up as a vowelSign of 0
    // whichever way isVowelSign answers.
    const char16_t next = i + 1 < text.size() ? text[i + 1] : u'\0';
    consonants.push_back({text[i], engine::isVowelSign(next) ? next : u'\0', i});
  }
  return consonants;
}

// A sign of 0 prints as nothing instead of putting a NUL character into the trace line.
std::string UnitText(char16_t unit) { return unit == 0 ? std::string() : traceText(std::u16string(1, unit)); }

}  // namespace

std::vector<EnhancedPrediction> TamilEnhancer::enhancePatternPredictions(
    const std::vector<PredictionResult>& candidates, const std::u16string& pattern, const std::u16string& prefix) {
  std::vector<EnhancedPrediction> rows;
  rows.reserve(candidates.size());
  // calculateVariationScore takes the typed text from this member, not from an argument, so it has
  // to be set before the loop.
  currentPrefix = prefix;
  const std::vector<ConsonantInfo> typed = ConsonantsOf(prefix);
  // Two units of the pattern stand for one consonant; an odd unit at the end is dropped, so 5
  // units give 2.
  const size_t expected = pattern.size() / 2;

  for (const PredictionResult& candidate : candidates) {
    const std::vector<ConsonantInfo> found = ConsonantsOf(candidate.word);
    const size_t count = found.size();
    // One consonant more or fewer than typed costs a tenth.
    float countFactor = 1.5f;
    // The counts are unsigned, so each branch subtracts the smaller from the larger. An equal
    // count keeps 1.5, while one consonant too many or too few gives 0.9.
    if (count > expected) {
      countFactor = 1.0f + static_cast<float>(count - expected) * -0.1f;
    } else if (count < expected) {
      countFactor = 1.0f + static_cast<float>(expected - count) * -0.1f;
    }

    log::Debug(kEnhancerLog, "Comparing vowel signs ...");
    float vowelScore = 0.0f;
    size_t matches = 0;
    // Consonants are paired by index. One extra consonant early in the candidate shifts all later
    // pairs, which then seldom match.
    for (size_t i = 0; i < std::min(typed.size(), count); ++i) {
      // Two consonants that both lack a sign have 0 on either side and match as well.
      if (typed[i].consonant == found[i].consonant && typed[i].vowelSign == found[i].vowelSign) {
        vowelScore += 0.5f;
        ++matches;
      }
    }
    // The last signs are compared whatever their consonants or indexes are. With two typed and two
    // found consonants that all agree, the loop gives 1.0 and this line makes it 1.5; at the
    // expected count the pattern score is 1.5 x 2.5 = 3.75.
    if (!typed.empty() && !found.empty() && typed.back().vowelSign == found.back().vowelSign) vowelScore += 0.5f;
    const float patternScore = countFactor * (vowelScore + 1.0f);

    EnhancedPrediction row;
    row.word = candidate.word;
    row.frequency = candidate.frequency;
    row.wordId = candidate.wordId.value();
    row.isUserWord = candidate.isUserWord;
    // Unlike the weights of letter variants, this value can exceed 1.
    row.similarity = patternScore;
    // Must precede the scoring call, which compares this member with currentPrefix unit by unit.
    currentWord = candidate.word;
    // A candidate with the expected number of consonants is scored as an exact match, even when
    // its letters differ from the prefix.
    row.score =
        calculateVariationScore(candidate.frequency, patternScore, 0, candidate.word.size(), false, count == expected);

    if (debugMode) {
      debugPrint([&] { return "\nProcessing prediction: " + traceText(candidate.word); });
      for (const ConsonantInfo& info : found) {
        debugPrint([&] {
          return "Word consonant: " + UnitText(info.consonant) + ", vowel: " + UnitText(info.vowelSign) +
                 ", position: " + std::to_string(info.position);
        });
      }
      debugPrint([&] { return "Vowel matches found: " + std::to_string(matches); });
      debugPrint([&] { return "Vowel match score: " + traceFloat(vowelScore); });
      debugPrint([&] { return "Final pattern score: " + traceFloat(patternScore); });
    }
    rows.push_back(std::move(row));
  }

  sortByScore(rows);
  if (debugMode) {
    debugPrint("\nenhancePatternPredictions results:");
    for (const EnhancedPrediction& row : rows)
      debugPrint([&] { return traceText(row.word) + " (" + traceFloat(row.score) + ")"; });
  }
  return rows;
}

}  // namespace velmor::engine::predictor
