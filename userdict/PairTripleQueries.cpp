// Next-word queries over the stored word pairs and triples.
#include <sqlite3.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "userdict/QuorinUserDictionary.h"
#include "userdict/SqliteStatement.h"
#include "userdict/WordRows.h"

namespace velmor::userdict {

using velmor::userdict::readWordFrequencyRows;
using velmor::userdict::Statement;

namespace {

// The two joins to words do opposite jobs: words_match turns the bound text into an id,
// words_result turns the follower's id back into text. Frequency and last use are the pair's, not
// the word's. Ties go to the later use: pairs (frequency, last_used) of (9, 100), (4, 300), (9,
// 200) come out as (9, 200), (9, 100), (4, 300).
const char kBigramRows[] =
    "SELECT words_result.word, bigrams.frequency, bigrams.last_used FROM bigrams JOIN words AS words_match ON "
    "bigrams.word1_id = words_match.id JOIN words AS words_result ON bigrams.word2_id = words_result.id WHERE "
    "words_match.word = ? ORDER BY bigrams.frequency DESC, bigrams.last_used DESC LIMIT 5;";

// The first placeholder is the older word, the second the newer one. Both must match; there is no
// fallback to pairs here.
const char kTrigramRows[] =
    "SELECT words_result.word, trigrams.frequency, trigrams.last_used FROM trigrams JOIN words AS words_match1 ON "
    "trigrams.word1_id = words_match1.id JOIN words AS words_match2 ON trigrams.word2_id = words_match2.id JOIN "
    "words AS words_result ON trigrams.word3_id = words_result.id WHERE words_match1.word = ? AND words_match2.word = "
    "? ORDER BY trigrams.frequency DESC, trigrams.last_used DESC LIMIT 5;";

// Binds the context words in order; false when the statement did not prepare.
bool prepareWithWords(Statement& select, std::initializer_list<const std::wstring*> words) {
  if (!select.ok()) return false;
  int index = 1;
  // SQLite numbers parameters from 1, so {&first, &second} binds first to 1 and second to 2; the
  // list must follow the placeholders' order.
  for (const std::wstring* word : words) select.bindWide(index++, *word);
  return true;
}

// The words of next-word rows, in order.
std::vector<std::wstring> wordsOf(std::vector<UserWordData> rows) {
  std::vector<std::wstring> words;
  words.reserve(rows.size());
  // The rows are this function's own, so their texts can be moved out; frequency and last use are
  // dropped.
  for (UserWordData& row : rows) words.push_back(std::move(row.word));
  return words;
}

}  // namespace

std::vector<UserWordData> QuorinUserDictionary::getBigramPredictionsEx(const std::wstring& previous) {
  // Declared before the statement, so the statement is destroyed while the mutex is still held.
  auto guard = lock();
  Statement select(m_db, kBigramRows);
  if (!prepareWithWords(select, {&previous})) return {};
  return readWordFrequencyRows(select);
}

std::vector<UserWordData> QuorinUserDictionary::getTrigramPredictionsEx(const std::wstring& first,
                                                                        const std::wstring& second) {
  auto guard = lock();
  Statement select(m_db, kTrigramRows);
  // A failed prepare gives the same empty result as a context with no stored follower.
  if (!prepareWithWords(select, {&first, &second})) return {};
  return readWordFrequencyRows(select);
}

std::vector<std::wstring> QuorinUserDictionary::getBigramPredictions(const std::wstring& previous) {
  // No lock is needed here: the Ex call holds it while reading, and the conversion touches only
  // the returned rows.
  return wordsOf(getBigramPredictionsEx(previous));
}

std::vector<std::wstring> QuorinUserDictionary::getTrigramPredictions(const std::wstring& first,
                                                                      const std::wstring& second) {
  return wordsOf(getTrigramPredictionsEx(first, second));
}

}  // namespace velmor::userdict
