// Search by consonant skeleton: the fall-back when a typed prefix matches
// nothing. A pattern is a run of (consonant, virama) pairs.
#include "ime/engine/BoundedRows.h"
#include "ime/engine/ModelFormat.h"
#include "ime/engine/SubtreeSearch.h"
#include "ime/engine/TamilCharacterSets.h"
#include "ime/engine/TraceText.h"
#include "ime/engine/VectorBasedPredictor.h"

namespace velmor::engine {

namespace fmt = model_format;

namespace {

bool IsValidPattern(const std::u16string& pattern) {
  if (pattern.empty() || pattern.size() % 2 != 0) return false;
  for (size_t i = 0; i < pattern.size(); i += 2) {
    if (!isTamilConsonant(pattern[i]) || pattern[i + 1] != kVirama) return false;
  }
  return true;
}

// Progress of matching a text against a pattern, character by character:
// vowel signs and other characters are passed over, each consonant is
// compared with the next consonant of the pattern until all are matched.
struct PatternMatch {
  size_t pairs;           // consonants in the pattern
  size_t matched = 0;     // consonants matched so far (the pattern position)
  size_t consonants = 0;  // consonants seen in the whole text
  bool mismatch = false;

  explicit PatternMatch(size_t pairCount) : pairs(pairCount) {}

  void feed(const std::u16string& pattern, const std::u16string& text, size_t from) {
    for (size_t i = from; i < text.size() && !mismatch; ++i) {
      const char16_t unit = text[i];
      if (isVowelSign(unit) || !isTamilConsonant(unit)) continue;
      ++consonants;
      if (matched >= pairs) continue;
      if (unit != pattern[2 * matched]) {
        mismatch = true;
      } else {
        ++matched;
      }
    }
  }
};

}  // namespace

std::u16string VectorBasedPredictor::createConsonantPattern(const std::u16string& typed) const {
  std::u16string pattern;
  pattern.reserve(2 * typed.size());
  for (size_t i = 0; i < typed.size(); ++i) {
    const char16_t unit = typed[i];
    const bool consonant = isTamilConsonant(unit);
    if (!consonant && !isTamilVowel(unit)) continue;
    pattern += unit;
    if (consonant) pattern += kVirama;
    if (i + 1 < typed.size() && isVowelSign(typed[i + 1])) ++i;
  }
  return pattern;
}

std::vector<PredictionResult> VectorBasedPredictor::getWordPredictionsByConsonantPattern(const std::u16string& pattern,
                                                                                         size_t maxResults) {
  if (!IsValidPattern(pattern)) {
    if (debugMode) trace([&] { return "Invalid consonant pattern: " + traceText(pattern); });
    return {};
  }
  if (nodes.empty()) return {};
  return filterConsonantPatternResults(getWordPredictionsByConsonantPattern(rootIndex, {}, pattern, maxResults),
                                       pattern);
}

// Best first (see SubtreeSearch.h). A branch ends at a consonant that breaks
// the pattern, or once its text holds more than three consonants beyond the
// pattern's.
std::vector<PredictionResult> VectorBasedPredictor::getWordPredictionsByConsonantPattern(
    uint32_t nodeIndex, const std::u16string& textSoFar, const std::u16string& pattern, size_t maxResults) {
  BoundedRows found(maxResults);
  const size_t pairs = pattern.size() / 2;
  // More than n + 3 consonants needs a non-empty text, so the count alone decides.
  const auto alive = [pairs](const PatternMatch& match) { return !match.mismatch && match.consonants <= pairs + 3; };
  if (nodeIndex < nodes.size()) {
    SubtreeSearch<PatternMatch> search(*this, found);
    const std::u16string text = textSoFar + nodeLabel(nodes[nodeIndex]);
    PatternMatch match(pairs);
    match.feed(pattern, text, 0);
    if (alive(match)) search.start(nodeIndex, text, match);
    search.run(
        [&](const PatternMatch& parent, uint32_t child) -> std::optional<PatternMatch> {
          PatternMatch next = parent;
          next.feed(pattern, nodeLabel(nodes[child]), 0);
          if (!alive(next)) return std::nullopt;
          return next;
        },
        [pairs](const PatternMatch& match) { return match.matched == pairs; });
  }
  if (nodeIndex == rootIndex && debugMode) {
    trace(
        [&] { return "Consonant pattern: " + traceText(pattern) + ", Found words: " + std::to_string(found.size()); });
  }
  return found.take();
}

std::vector<PredictionResult> VectorBasedPredictor::filterConsonantPatternResults(
    const std::vector<PredictionResult>& rows, const std::u16string& pattern) const {
  std::vector<PredictionResult> kept;
  kept.reserve(rows.size());
  for (const PredictionResult& row : rows) {
    if (matchesConsonantPattern(row.word, pattern)) kept.push_back(row);
  }
  return kept;
}

bool VectorBasedPredictor::matchesConsonantPattern(const std::u16string& word, const std::u16string& pattern) const {
  if (word.empty()) return false;
  PatternMatch match(pattern.size() / 2);
  match.feed(pattern, word, 0);
  return !match.mismatch && match.matched == match.pairs;
}

}  // namespace velmor::engine
