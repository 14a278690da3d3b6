// The word pipeline: the ranked completions the input method shows while the
// user types. It completes the prefix and its confusable-letter variations
// from the user dictionary and the model, keeps one slot for a user emoji,
// falls back to the consonant skeleton when nothing matched, hides
// blacklisted words and re-ranks fuzzy-only answers.
#include <algorithm>
#include <limits>
#include <sstream>
#include <unordered_set>

#include "ime/engine/EnhancedVectorPredictor.h"
#include "ime/engine/ScoreOrder.h"
#include "ime/engine/ScriptConverter.h"
#include "ime/engine/TraceText.h"
#include "shared/text/StringConvert.h"
#include "userdict/QuorinUserDictionary.h"

namespace velmor::engine::predictor {

namespace {

// A user word found through its shortcut weighs far more than one found
// through its text.
constexpr int64_t kWordMatchScale = 100;
constexpr int64_t kShortcutMatchScale = 10000;
// Boost of a candidate whose beginning differs from the prefix only by
// allowed letter confusions.
constexpr float kAllowedVariationBoost = 1.97f;

size_t Twice(size_t count) {
  return count > std::numeric_limits<size_t>::max() / 2 ? std::numeric_limits<size_t>::max() : 2 * count;
}

std::string FloatText(float value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace

void EnhancedVectorPredictor::addUserRows(const std::vector<userdict::UserWordData>& rows, const std::u16string& prefix,
                                          std::vector<PredictionResult>& candidates,
                                          std::optional<PredictionResult>& emoji) const {
  for (const userdict::UserWordData& user : rows) {
    PredictionResult row;
    row.word = text::wstringToU16string(user.word);
    const int64_t scale = user.isShortcutMatch ? kShortcutMatchScale : kWordMatchScale;
    row.frequency = saturatedFrequency(static_cast<int64_t>(user.frequency) * scale);
    row.isUserWord = true;
    row.userFrequency = user.frequency;
    row.lastUsed = user.lastUsed;
    if (user.isEmoji) {
      if (!emoji && prefix.size() >= 2) emoji = std::move(row);
    } else {
      candidates.push_back(std::move(row));
    }
  }
}

std::vector<EnhancedPrediction> EnhancedVectorPredictor::getEnhancedWordPredictions(const std::u16string& prefix,
                                                                                    size_t maxResults,
                                                                                    const EnhancementOptions& options) {
  if (!m_languageEnhancer || !options.useCharacterVariations) {
    return wrapBasicPredictions(VectorBasedPredictor::getWordPredictions(prefix, maxResults));
  }
  if (debugMode) traceLine([&] { return "Getting enhanced word prediction for '" + traceText(prefix) + "'"; });

  userdict::QuorinUserDictionary* store = openStore();
  const WeightedVariations variations = m_languageEnhancer->generatePrefixVariations(prefix);
  std::vector<PredictionResult> candidates;
  std::optional<PredictionResult> emoji;
  if (store) addUserRows(store->getPredictionsForVariations(variations), prefix, candidates, emoji);

  // A single letter completes to too much of the model to be useful: only
  // the user's own words answer it (or the consonant fallback below).
  if (prefix.size() > 1) {
    for (const auto& variation : variations) {
      std::vector<PredictionResult> rows = VectorBasedPredictor::getWordPredictions(variation.first, Twice(maxResults));
      std::move(rows.begin(), rows.end(), std::back_inserter(candidates));
    }
  }

  std::vector<EnhancedPrediction> enhanced;
  if (!candidates.empty()) {
    enhanced = m_languageEnhancer->enhancePredictions(candidates, prefix, options);
  } else {
    const std::u16string pattern = createConsonantPattern(prefix);
    if (debugMode) traceLine([&] { return "predicting by consonant pattern: '" + traceText(pattern); });
    candidates = getWordPredictionsByConsonantPattern(pattern, maxResults);
    emoji.reset();
    if (store)
      addUserRows(store->getPredictionsByConsonantPattern(userdict::getConsonantPattern(prefix)), prefix, candidates,
                  emoji);
    enhanced = m_languageEnhancer->enhancePatternPredictions(candidates, pattern, prefix);
  }

  std::vector<EnhancedPrediction> answer = selectCandidates(enhanced, emoji, maxResults);
  attachAnnotations(answer, options.annotationType, true);
  rerankFuzzyMatches(answer, prefix);
  return answer;
}

std::vector<EnhancedPrediction> EnhancedVectorPredictor::selectCandidates(
    const std::vector<EnhancedPrediction>& enhanced, const std::optional<PredictionResult>& emoji,
    size_t maxResults) const {
  // Room by what was found: the caller's maximum may be any number.
  std::vector<EnhancedPrediction> answer;
  answer.reserve(std::min(maxResults, enhanced.size()) + 2);
  std::unordered_set<std::u16string> seen;

  // The top pick is taken whatever the maximum.
  float topScore = 0.0f;
  for (const EnhancedPrediction& candidate : enhanced) {
    if (m_blacklistPatterns.isBlacklisted(candidate.word) || !isValidCandidate(candidate)) continue;
    answer.push_back(candidate);
    seen.insert(candidate.word);
    topScore = candidate.score;
    break;
  }

  // The user's emoji goes right after the top pick, scored just below it.
  if (emoji && !m_blacklistPatterns.isBlacklisted(emoji->word)) {
    float nextScore = 0.0f;
    for (size_t i = 1; i < enhanced.size(); ++i) {
      if (m_blacklistPatterns.isBlacklisted(enhanced[i].word)) continue;
      nextScore = enhanced[i].score;
      break;
    }
    EnhancedPrediction candidate;
    candidate.word = emoji->word;
    candidate.frequency = emoji->frequency;
    candidate.wordId = emoji->wordId.value();
    candidate.isUserWord = emoji->isUserWord;
    candidate.userFrequency = emoji->userFrequency;
    candidate.lastUsed = emoji->lastUsed;
    candidate.similarity = 1.0f;
    candidate.isEmoji = true;
    const float gap = topScore - nextScore;
    const float step = gap * -0.1f;
    candidate.score = topScore + step;
    if (seen.insert(candidate.word).second) {
      answer.insert(answer.begin() + (answer.empty() ? 0 : 1), std::move(candidate));
    }
  }

  for (const EnhancedPrediction& candidate : enhanced) {
    if (answer.size() >= maxResults) break;
    const bool blacklisted = m_blacklistPatterns.isBlacklisted(candidate.word);
    if (debugMode) {
      traceLine([&] { return "Checking word: '" + traceText(candidate.word) + "'"; });
      traceLine([&] { return std::string("Blacklisted  :") + (blacklisted ? "Yes" : "No"); });
      traceLine([&] { return std::string("Valid word   :") + (isValidCandidate(candidate) ? "Yes" : "No"); });
    }
    if (blacklisted) continue;
    // An invalid candidate's word stays seen: a later row of the same word
    // is left out as well.
    if (!seen.insert(candidate.word).second) continue;
    if (isValidCandidate(candidate)) answer.push_back(candidate);
  }
  return answer;
}

void EnhancedVectorPredictor::attachAnnotations(std::vector<EnhancedPrediction>& answer, int32_t annotationType,
                                                bool trace) const {
  if (answer.empty()) return;
  if (annotationType == ANNOTATION_MEANING) {
    userdict::QuorinUserDictionary* store = openStore();
    if (!store) return;
    std::vector<std::u16string> words;
    words.reserve(answer.size());
    for (const EnhancedPrediction& candidate : answer) words.push_back(candidate.word);
    const std::vector<userdict::Annotation> annotations = store->getAnnotationsForWords(words);
    for (size_t i = 0; i < answer.size() && i < annotations.size(); ++i)
      answer[i].annotation = annotations[i].annotation;
  } else if (annotationType == ANNOTATION_TRANSLITERATION) {
    for (EnhancedPrediction& candidate : answer) {
      if (trace && debugMode) traceLine([&] { return "Transliterating '" + traceText(candidate.word) + "'"; });
      // Empty for a word too long to transliterate.
      candidate.annotation =
          text::wstringToU16string(ScriptConverter::transliterate(text::u16stringToWstring(candidate.word)));
    }
  }
}

void EnhancedVectorPredictor::rerankFuzzyMatches(std::vector<EnhancedPrediction>& answer,
                                                 const std::u16string& prefix) const {
  if (prefix.size() <= 1) return;
  const bool anyCompletes = std::any_of(answer.begin(), answer.end(), [&](const EnhancedPrediction& candidate) {
    return candidate.word.starts_with(prefix);
  });
  if (anyCompletes) return;

  for (EnhancedPrediction& candidate : answer) {
    const std::u16string head = candidate.word.substr(0, std::min(candidate.word.size(), prefix.size()));
    if (!m_languageEnhancer->hasOnlyAllowedVariations(prefix, head)) continue;
    candidate.score = candidate.score * kAllowedVariationBoost;
    if (debugMode) {
      traceLine([&] {
        return "Boosting score for word with allowed variations: " + traceText(candidate.word) +
               " New score: " + FloatText(candidate.score);
      });
    }
  }
  // The first two places (top pick and emoji) stay.
  if (answer.size() > 2) {
    std::vector<EnhancedPrediction> rest(std::make_move_iterator(answer.begin() + 2),
                                         std::make_move_iterator(answer.end()));
    sortByScore(rest);
    std::move(rest.begin(), rest.end(), answer.begin() + 2);
  }
}

}  // namespace velmor::engine::predictor
