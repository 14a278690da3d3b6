// The score of one candidate against the typed prefix. Every product is a
// single-precision product taken in the order written, so the scores are the
// same on every build (the engine is built without contraction or fast-math).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "ime/engine/EnhancerTraceFormat.h"
#include "ime/engine/TamilEnhancer.h"
#include "ime/engine/TraceText.h"

namespace velmor::engine::predictor {

namespace {

// True when `unit` is exchanged for a consonant by some row of the table.
bool IsConsonantVariationSource(char16_t unit) {
  // Only the `from` side is searched, so a letter that occurs solely as a target is not found. The
  // caller therefore asks about both letters of a differing pair.
  return std::any_of(TamilEnhancer::characterVariations.begin(), TamilEnhancer::characterVariations.end(),
                     [unit](const TamilVariation& row) {
                       return row.from == unit && !TamilEnhancer::isVowelMark(static_cast<char16_t>(row.to));
                     });
}

}  // namespace

// Starts from the logarithm of the frequency and multiplies it by one factor after another. The
// caller must have set currentPrefix and currentWord for the same candidate, since the length
// penalty, the join test and the type weight read them.
float TamilEnhancer::calculateVariationScore(uint32_t frequency, float similarity, size_t position, size_t length,
                                             bool isDialectal, bool isExactMatch) const {
  // The logarithm flattens large frequencies: 999 gives about 6.91 and 999999 about 13.82, so a
  // thousandfold frequency only doubles the base. A frequency of 0 gives 0, which no later finite
  // factor can raise.
  float s = std::log1p(static_cast<float>(frequency));
  const size_t prefixLength = currentPrefix.size();
  if (debugMode) {
    debugPrint("\n=== Calculating Variation Score ===");
    debugPrint([&] { return "Word: " + traceText(currentWord); });
    debugPrint([&] { return "Frequency: " + std::to_string(frequency); });
    debugPrint([&] { return "Similarity: " + traceFloat(similarity); });
    debugPrint([&] { return "Position: " + std::to_string(position); });
    debugPrint([&] { return "Word Length: " + std::to_string(length); });
    debugPrint([&] { return std::string("Is Dialectal: ") + (isDialectal ? "1" : "0"); });
    debugPrint([&] { return std::string("Is Exact Match: ") + (isExactMatch ? "1" : "0"); });
    debugPrint([&] { return "Base score (log1p): " + traceFloat(s); });
  }

  // Lengths are in UTF-16 units, so vowel signs count too. A prefix of 3 units against a word of 6
  // halves the score; a word no longer than the prefix is left alone. A length of 0 cannot get in
  // here, so the division is defined.
  if (length > prefixLength) {
    const float penalty = static_cast<float>(prefixLength) / static_cast<float>(length);
    s = s * penalty;
    if (debugMode) {
      debugPrint([&] {
        return "Applied length penalty (" + traceFloat(penalty) + ") for word length " + std::to_string(length) +
               " vs prefix length " + std::to_string(prefixLength);
      });
    }
  }

  // An exact match leaves here with the length penalty and the boost applied, and skips all the
  // weights below.
  if (isExactMatch) {
    s = s * factors.exactMatchBoost;
    if (debugMode) debugPrint([&] { return "Exact match score: " + traceFloat(s); });
    return s;
  }

  // The bands are up to 3 units, 4 to 5, 6 to 7, and 8 or more, which keeps this starting value.
  float lengthFactor = factors.veryLongWordFactor;
  if (length < 4) {
    lengthFactor = factors.shortWordFactor;
  } else if (length < 6) {
    lengthFactor = factors.mediumWordFactor;
  } else if (length < 8) {
    lengthFactor = factors.longWordFactor;
  }
  s = s * lengthFactor;
  if (debugMode) debugPrint([&] { return "After length factor (" + traceFloat(lengthFactor) + "): " + traceFloat(s); });

  // For an empty word the ratio is not a number and falls in neither the low
  // nor the high range.
  const float ratio = static_cast<float>(position) / static_cast<float>(length);
  // The bounds themselves belong to the middle: position 3 of 10 is not below 0.3. An empty word
  // also lands there and gets the plain middle weight, because isCompoundJoinPoint refuses a
  // length of 0.
  float structureWeight;
  if (ratio < 0.3f) {
    structureWeight = factors.structureStartWeight;
  } else if (ratio > 0.7f) {
    structureWeight = factors.structureEndWeight;
  } else {
    structureWeight =
        isCompoundJoinPoint(position, length) ? factors.compoundJoinWeight : factors.structureMiddleWeight;
  }
  s = s * structureWeight;
  if (debugMode)
    debugPrint([&] { return "After structure weight (" + traceFloat(structureWeight) + "): " + traceFloat(s); });

  float positionWeight;
  // These end ranges are narrower than the ones above, so the two weights can disagree: position 2
  // of 8 has ratio 0.25 and takes the start weight for structure but the middle weight for
  // position.
  if (ratio < 0.2f) {
    positionWeight = factors.positionStartWeight;
  } else if (ratio > 0.8f) {
    positionWeight = factors.positionEndWeight;
  } else {
    positionWeight = factors.positionMiddleWeight;
  }
  s = s * positionWeight;
  if (debugMode)
    debugPrint([&] { return "After position weight (" + traceFloat(positionWeight) + "): " + traceFloat(s); });

  // Here the position has another role: it names the unit at which a difference from the prefix
  // escapes the off-position penalty.
  const float typeWeight = calculateVariationTypeWeight(position);
  s = s * typeWeight;
  if (debugMode) debugPrint([&] { return "After type weight (" + traceFloat(typeWeight) + "): " + traceFloat(s); });

  if (isDialectal) {
    s = s * factors.dialectalWeight;
    if (debugMode)
      debugPrint(
          [&] { return "After dialectal weight (" + traceFloat(factors.dialectalWeight) + "): " + traceFloat(s); });
  }
  if (debugMode) debugPrint([&] { return "Final score: " + traceFloat(s) + "\n"; });
  return s;
}

// Compares prefix and candidate unit by unit and turns the kinds of difference found into one
// factor. Without a vowel or consonant variation the factor is 1.0, as it is when the position
// lies past the end of the word, which covers an empty word.
float TamilEnhancer::calculateVariationTypeWeight(size_t position) const {
  if (position >= currentWord.size()) return 1.0f;
  if (debugMode) {
    debugPrint("\n=== Calculating Variation Type Weight ===");
    debugPrint([&] { return "Input word: " + traceText(currentPrefix); });
    debugPrint([&] { return "Candidate word: " + traceText(currentWord); });
  }

  // Only the shared length is compared; units beyond it are no variation, and a longer word has
  // already paid through the length penalty.
  const size_t common = std::min(currentPrefix.size(), currentWord.size());
  float vowelPenalty = 1.0f;
  float consonantPenalty = 1.0f;
  bool vowelFound = false;
  bool consonantFound = false;
  for (size_t i = 0; i < common; ++i) {
    const char16_t typed = currentPrefix[i];
    const char16_t candidate = currentWord[i];
    if (typed == candidate) continue;
    // With position 0, a difference in the first unit counts as 1.0 and any later one as
    // offPositionWeight.
    const float penalty = i == position ? 1.0f : factors.offPositionWeight;
    if (debugMode) {
      debugPrint([&] {
        return "Found difference at position " + std::to_string(i) + ": Input: U+" + traceUnitHex(typed) +
               " vs Candidate: U+" + traceUnitHex(candidate);
      });
    }
    // Vowel marks are tested first, so a pair with a mark on either side counts as a vowel
    // variation even if the other letter is a consonant with variants. A pair that fits neither
    // test leaves the weight unchanged.
    if (isVowelMark(candidate) || isVowelMark(typed)) {
      // The minimum is kept rather than a product, so three differing vowel marks weigh no more
      // than the one with the lowest penalty.
      vowelPenalty = std::min(vowelPenalty, penalty);
      vowelFound = true;
      if (debugMode) debugPrint([&] { return "Found vowel mark variation at position " + std::to_string(i); });
    } else if (IsConsonantVariationSource(candidate) || IsConsonantVariationSource(typed)) {
      consonantPenalty = std::min(consonantPenalty, penalty);
      consonantFound = true;
      if (debugMode) debugPrint([&] { return "Found consonant variation at position " + std::to_string(i); });
    }
  }

  float weight = 1.0f;
  if (vowelFound) {
    weight = vowelPenalty * factors.vowelVariationWeight;
    if (debugMode) {
      debugPrint([&] {
        return "Applied vowel variation weight: " + traceFloat(factors.vowelVariationWeight) +
               " with penalty: " + traceFloat(vowelPenalty);
      });
    }
  }
  if (consonantFound) {
    // Multiplies into the vowel result, or into 1.0 when no vowel mark differed.
    weight = weight * (consonantPenalty * factors.consonantVariationWeight);
    if (debugMode) {
      debugPrint([&] {
        return "Applied consonant variation weight: " + traceFloat(factors.consonantVariationWeight) +
               " with penalty: " + traceFloat(consonantPenalty);
      });
    }
    // The extra penalty is for mixing the two kinds; several differences of one kind do not bring
    // it.
    if (vowelFound) {
      weight = weight * factors.multipleVariationPenalty;
      if (debugMode)
        debugPrint(
            [&] { return "Applied multiple variation penalty: " + traceFloat(factors.multipleVariationPenalty); });
    }
  }
  if (debugMode) debugPrint([&] { return "Final variation weight: " + traceFloat(weight) + "\n"; });
  return weight;
}

// Looks for a join pattern in the units around the position. For position 4 the window is units 2
// to 5, so a three-unit pattern fits when the position is on its middle or its last unit.
bool TamilEnhancer::isCompoundJoinPoint(size_t position, size_t length) const {
  // Doubled consonants where two words of a compound meet.
  static const std::array<std::u16string, 5> joinPatterns = {
      u"\u0BA4\u0BCD\u0BA4",  // த்த
      u"\u0B95\u0BCD\u0B95",  // க்க
      u"\u0BAA\u0BCD\u0BAA",  // ப்ப
      u"\u0B99\u0BCD\u0B95",  // ங்க
      u"\u0BA8\u0BCD\u0BA4",  // ந்த
  };
  // Inside the word only: at least two units from either end.
  if (position < 2 || position + 2 > length) return false;
  // The check above guarantees a position of at least 2, so this unsigned subtraction cannot wrap.
  const size_t start = position - 2;
  // The length comes from the caller and need not be that of currentWord; substr throws when the
  // start lies beyond the end.
  if (start >= currentWord.size()) return false;
  // Near the end of the word substr returns fewer than four units, and a shorter pattern can still
  // be found in them.
  const std::u16string window = currentWord.substr(start, 4);
  return std::any_of(joinPatterns.begin(), joinPatterns.end(),
                     [&window](const std::u16string& join) { return window.find(join) != std::u16string::npos; });
}

}  // namespace velmor::engine::predictor
