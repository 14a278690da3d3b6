// The next-word pipeline: the words proposed after one or two committed
// words, from the model's pairs and triples and the user's own, the user's
// first.
#include <algorithm>
#include <unordered_set>

#include "ime/engine/EnhancedVectorPredictor.h"
#include "shared/text/StringConvert.h"
#include "userdict/QuorinUserDictionary.h"

namespace velmor::engine::predictor {

namespace {

// The user's rows are ranked mostly by count, a little by recency.
double UserWeight(const PredictionResult& row) {
  return 0.7 * static_cast<double>(row.userFrequency) + 0.3 * (static_cast<double>(row.lastUsed) / 1000000.0);
}

// User rows first (by weight), then the model's (by frequency). Equal rows
// keep the order they were merged in.
bool RanksBefore(const PredictionResult& a, const PredictionResult& b) {
  const bool userA = a.isUserNgram == 1;
  const bool userB = b.isUserNgram == 1;
  if (userA != userB) return userA;
  if (userA) return UserWeight(a) > UserWeight(b);
  return a.frequency > b.frequency;
}

}  // namespace

std::vector<EnhancedPrediction> EnhancedVectorPredictor::getEnhancedNgramPredictions(const std::u16string& firstWord,
                                                                                     const std::u16string& secondWord,
                                                                                     int32_t annotationType,
                                                                                     size_t maxResults) {
  std::vector<PredictionResult> merged = getNgramPredictions(firstWord, secondWord, maxResults);
  // No triple known for the two words: the pairs of the word just typed.
  if (merged.empty() && !firstWord.empty() && !secondWord.empty()) {
    merged = getNgramPredictions(secondWord, std::u16string(), maxResults);
  }

  if (userdict::QuorinUserDictionary* store = openStore()) {
    const std::vector<userdict::UserWordData> userRows =
        secondWord.empty()
            ? store->getBigramPredictionsEx(text::u16stringToWstring(firstWord))
            : store->getTrigramPredictionsEx(text::u16stringToWstring(firstWord), text::u16stringToWstring(secondWord));
    for (const userdict::UserWordData& user : userRows) {
      PredictionResult row;
      row.word = text::wstringToU16string(user.word);
      row.frequency = saturatedFrequency(user.frequency);
      row.contextLength = secondWord.empty() ? 1 : 2;
      row.isUserNgram = 1;
      row.isUserWord = true;
      row.userFrequency = user.frequency;
      row.lastUsed = user.lastUsed;
      merged.push_back(std::move(row));
    }
  }
  std::stable_sort(merged.begin(), merged.end(), RanksBefore);

  std::vector<EnhancedPrediction> answer;
  answer.reserve(std::min(maxResults, merged.size()));
  std::unordered_set<std::u16string> seen;
  for (const PredictionResult& row : merged) {
    if (answer.size() >= maxResults) break;
    if (seen.count(row.word) != 0 || m_blacklistPatterns.isBlacklisted(row.word)) continue;
    EnhancedPrediction candidate;
    candidate.word = row.word;
    candidate.frequency = row.frequency;
    candidate.wordId = row.wordId.value();
    candidate.isUserWord = row.isUserWord;
    candidate.similarity = 1.0f;
    candidate.score = 0.0f;
    seen.insert(row.word);
    answer.push_back(std::move(candidate));
  }
  attachAnnotations(answer, annotationType, false);
  return answer;
}

}  // namespace velmor::engine::predictor
