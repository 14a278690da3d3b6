// Variants of candidate words: single-letter confusions, rule rewrites, and
// the test whether two texts differ only by such confusions.
#include <algorithm>
#include <deque>
#include <unordered_set>

#include "ime/engine/EnhancerTraceFormat.h"
#include "ime/engine/TamilEnhancer.h"
#include "ime/engine/TraceText.h"

namespace velmor::engine::predictor {

namespace {

// Where a rule's match at `start` of `length` units may stand in a word of
// `wordLength` units.
bool PositionAllows(int32_t position, size_t start, size_t length, size_t wordLength) {
  // 0 ties the match to the start of the word, 1 to its inside, 2 to its end, and 3 leaves it
  // free. A rule with another value matches nowhere.
  switch (position) {
    case 0:
      return start == 0;
    case 1:
      // The match may touch neither end: in a word of 4 units, 2 units fit at 1 but not at 2.
      return start > 0 && start + length < wordLength;
    case 2:
      return start + length == wordLength;
    case 3:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Each variant differs from the word in one unit. Variants come in order of position, and for one
// position in the order of the table.
WeightedVariations TamilEnhancer::generateCharacterVariations(const std::u16string& word, size_t maxVariations) const {
  WeightedVariations variations;
  // At most two rows share a `from`, so no word yields more than two variants
  // per unit: reserving by that bound keeps a huge limit from failing.
  variations.reserve(std::min(maxVariations, 2 * word.size()));
  std::unordered_set<std::u16string> seen;
  // The test for an empty word keeps size() - 1 from wrapping around.
  const size_t last = word.empty() ? 0 : word.size() - 1;
  for (size_t i = 0; i < word.size(); ++i) {
    if (variations.size() >= maxVariations) break;
    const char16_t unit = word[i];
    for (const TamilVariation& row : characterVariations) {
      if (row.from != unit) continue;
      // Some exchanges are barred for the first letter only; the same row still applies further on
      // in the word.
      if (i == 0 && isRestrictedInitialVariation(unit, row.to)) continue;
      std::u16string variant = word;
      variant[i] = static_cast<char16_t>(row.to);
      if (!seen.insert(variant).second) continue;
      // A row of similarity 0.9 gives 0.9 at the first unit, 0.81 at the last and 0.72 in between.
      // In a word of one unit the first-unit factor wins.
      const float positionFactor = i == 0 ? 1.0f : (i == last ? 0.9f : 0.8f);
      const float weight = positionFactor * row.similarity;
      if (debugMode) debugPrintVariation(word, variant, weight);
      variations.emplace_back(std::move(variant), weight);
    }
  }
  return variations;
}

// Searches breadth first: each round applies the rules to the results of the round before, so
// matches come out ordered by number of rewrites. Weights multiply along the way; rules of 0.9 and
// 0.8 in turn give 0.72.
WeightedVariations TamilEnhancer::findPatternMatches(const std::u16string& word,
                                                     const std::vector<TamilPattern>& patterns,
                                                     bool allowDialectal) const {
  WeightedVariations matches;
  // Words under 3 units get no round and so no matches, 3 to 5 units get one, 6 to 8 two, and
  // longer ones three. The bound also ends rules that keep lengthening a word.
  const size_t depthLimit = std::min<size_t>(word.size() / 3, 3);
  std::deque<std::pair<std::u16string, float>> queue = {{word, 1.0f}};
  std::unordered_set<std::u16string> visited = {word};
  for (size_t depth = 0; !queue.empty() && depth < depthLimit; ++depth) {
    // The count is taken once, before the round adds its own results, so these wait for the next
    // round.
    for (size_t count = queue.size(); count > 0; --count) {
      // The entry is moved out first because pop_front destroys it.
      const auto [current, score] = std::move(queue.front());
      queue.pop_front();
      for (const TamilPattern& rule : patterns) {
        if (rule.isDialectal && !allowDialectal) continue;
        // Every occurrence yields a rewrite of its own with the others untouched. Resuming one
        // unit further also finds overlapping occurrences.
        for (size_t at = current.find(rule.pattern); at != std::u16string::npos;
             at = current.find(rule.pattern, at + 1)) {
          if (!PositionAllows(rule.position, at, rule.pattern.size(), current.size())) continue;
          std::u16string rewritten = current;
          rewritten.replace(at, rule.pattern.size(), rule.replacement);
          // The starting word is in the set, so rules that undo each other do not report it. A
          // text reached twice keeps the weight of its first route.
          if (!visited.insert(rewritten).second) continue;
          const float weight = score * rule.weight;
          if (debugMode) debugPrintVariation(current, rewritten, weight);
          // Copied here because the queue takes the string itself on the next line.
          matches.emplace_back(rewritten, weight);
          queue.emplace_back(std::move(rewritten), weight);
        }
      }
    }
  }
  return matches;
}

// True for texts of equal length that differ in one or two units, each pair being confusable.
// Identical texts give false.
bool TamilEnhancer::hasOnlyAllowedVariations(const std::u16string& a, const std::u16string& b) const {
  if (a.size() != b.size() || a.empty()) return false;
  size_t differences = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    // A row counts in both directions here, whereas the generator above goes only from `from` to
    // `to`.
    const bool confusable = std::any_of(characterVariations.begin(), characterVariations.end(), [&](const auto& row) {
      return (row.from == a[i] && row.to == b[i]) || (row.to == a[i] && row.from == b[i]);
    });
    if (!confusable) return false;
    ++differences;
  }
  return differences == 1 || differences == 2;
}

void TamilEnhancer::debugPrintVariation(const std::u16string& source, const std::u16string& variant,
                                        float weight) const {
  if (!debugMode) return;
  debugPrint([&] {
    return "Variation: " + traceText(source) + " -> " + traceText(variant) + " (similarity: " + traceFloat(weight) +
           ")";
  });
}

}  // namespace velmor::engine::predictor
