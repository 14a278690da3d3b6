// Next-word look-ups over the bigram and trigram tables.
#include <algorithm>

#include "ime/engine/ModelFormat.h"
#include "ime/engine/VectorBasedPredictor.h"

namespace velmor::engine {

namespace fmt = model_format;

namespace {

// A row found for the context, before its word's text is built.
struct Hit {
  uint16_t frequency;
  uint32_t wordId;
  // Index into nodes, kept so that the text can be built later without a second id look-up.
  uint32_t node;
};

}  // namespace

// An empty secondWord asks for pairs, any other value for triples. An unknown context word gives
// an empty result, not an error.
std::vector<PredictionResult> VectorBasedPredictor::getNgramPredictions(const std::u16string& firstWord,
                                                                        const std::u16string& secondWord,
                                                                        size_t maxResults) {
  std::vector<PredictionResult> rows;
  const auto first = findWordNodeIndex(firstWord);
  // The flag spares a table search for words without followers. It is required for triples too, in
  // addition to the trigram flag tested below.
  if (!first || !(nodes[*first].flags & fmt::kFlagHasBigrams)) return rows;
  const uint32_t firstId = nodes[*first].wordId;
  uint32_t secondId = 0;

  std::vector<Hit> hits;
  if (!secondWord.empty()) {
    // Triples: no fall-back to pairs here; the next-word pipeline makes one.
    if (!(nodes[*first].flags & fmt::kFlagHasTrigrams)) return rows;
    const auto second = findWordNodeIndex(secondWord);
    if (!second) return rows;
    secondId = nodes[*second].wordId;
    // Id 0 is refused because a contextId2 of 0 is what pair results carry.
    if (secondId == 0) return rows;
    // Relies on loadNgrams having ordered the rows by word1Id; the search lands on the first row
    // of firstId, and the loop stops at the first row of another word.
    auto it = std::lower_bound(trigrams.begin(), trigrams.end(), firstId,
                               [](const TrigramEntry& row, uint32_t key) { return row.word1Id.value() < key; });
    for (; it != trigrams.end() && it->word1Id.value() == firstId; ++it) {
      if (it->word2Id.value() != secondId) continue;
      // A row whose predicted id has no word node is dropped, since there would be no text to
      // show.
      const auto word = wordIdIndex.find(it->word3Id);
      if (word != wordIdIndex.end()) hits.push_back({it->frequency, it->word3Id, word->second});
    }
  } else {
    auto it = std::lower_bound(bigrams.begin(), bigrams.end(), firstId,
                               [](const BigramEntry& row, uint32_t key) { return row.word1Id.value() < key; });
    for (; it != bigrams.end() && it->word1Id.value() == firstId; ++it) {
      const auto word = wordIdIndex.find(it->word2Id);
      if (word != wordIdIndex.end()) hits.push_back({it->frequency, it->word2Id, word->second});
    }
  }

  // Highest frequency first; only the rows kept get their text built.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.frequency > b.frequency; });
  // Cut only after sorting, so the best rows survive; among equal frequencies, those earlier in
  // the table do. A maxResults of 0 gives an empty list.
  if (hits.size() > maxResults) hits.resize(maxResults);
  rows.reserve(hits.size());
  for (const Hit& hit : hits) {
    PredictionResult row;
    row.word = getCompleteNodeString(hit.node);
    row.frequency = hit.frequency;
    row.wordId = hit.wordId;
    row.contextLength = secondWord.empty() ? 1 : 2;
    row.contextId1 = firstId;
    row.contextId2 = secondId;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace velmor::engine
