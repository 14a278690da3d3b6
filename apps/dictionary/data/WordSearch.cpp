// Search as you type over the dictionary store: word completion (prefix,
// then infix for longer texts) and the fuzzy fallback over confusable Tamil
// letters, both narrowed by the store's search indexes (SearchIndexes.h).
#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "apps/dictionary/data/DictionaryManager.h"
#include "apps/dictionary/data/SearchIndexes.h"
#include "apps/dictionary/data/SimilarLetters.h"
#include "apps/dictionary/data/StoreSupport.h"
#include "shared/text/StringConvert.h"

namespace velmor::dictdata {

namespace {

using velmor::dictdata::Statement;

constexpr int kCompletionLimit = 30;
constexpr size_t kPrefixOnlyLength = 3;  // texts of up to 3 UTF-16 units

// Rows holding every trigram of an infix text from which on the words are
// read in order instead (about one word in 250 of a million contains the
// text then, and the first 30 come within a few thousand words).
constexpr std::int64_t kDenseInfixCandidates = 4000;

// The words (NOCASE-distinct, in NOCASE order, at most `limit`) for which
// `condition`, an SQL test of `word` with the parameters ?1 and ?2, holds.
void collectWords(sqlite3* db, std::vector<DictionaryEntry>& results, const std::string& condition,
                  const std::u16string& first, const std::u16string* second, int limit) {
  Statement statement(
      db, "SELECT DISTINCT word FROM dictionary WHERE " + condition + " ORDER BY word COLLATE NOCASE LIMIT ?3");
  if (!statement.ok()) {
    results.clear();
    throw std::runtime_error("Failed to prepare statement");
  }
  // Bound as UTF-8, the database's own encoding, so that no test converts
  // it again for every word.
  statement.bindUtf8(1, text::utf16ToUtf8(first));
  if (second != nullptr) statement.bindUtf8(2, text::utf16ToUtf8(*second));
  statement.bindInt(3, limit);
  while (statement.step() == SQLITE_ROW) {
    DictionaryEntry entry;
    entry.word = userdict::getSqliteTextAsWstring(statement.get(), 0);
    results.push_back(std::move(entry));
  }
}

// Sum of the letter costs over the positions both texts have; stops adding
// once the sum reaches `stopAt`.
double positionalCost(const std::u16string& a, const std::u16string& b, double stopAt) {
  const size_t shorter = std::min(a.size(), b.size());
  double cost = 0.0;
  for (size_t i = 0; i < shorter && cost < stopAt; ++i) cost += similarity_cost(a[i], b[i]);
  return cost;
}

// No NUL, no surrogate and no replacement character: the text reads the
// same as UTF-8 in the database.
bool hasPlainLetters(const std::u16string& text) {
  return std::none_of(text.begin(), text.end(),
                      [](char16_t unit) { return unit == 0 || (unit >= 0xD800 && unit <= 0xDFFF) || unit == 0xFFFD; });
}

}  // namespace

int DictionaryManager::GetWordsWithString(std::vector<DictionaryEntry>& results, const std::wstring& text) {
  results.clear();
  if (!m_hasData) return 0;
  // Text that no word can be finds nothing.
  const std::optional<std::u16string> searched = velmor::dictdata::asUtf16(text);
  if (!searched) return 0;
  // The text is bound up to its first NUL, as a NUL-terminated bind would.
  const std::u16string text16 = searched->substr(0, searched->find(u'\0'));

  // The pattern is bound whole (the text followed by "%"), which matches
  // exactly what "LIKE ? || '%'" matches and lets the library turn it into a
  // range of the NOCASE word index instead of testing every word.
  const std::u16string prefix = text16 + u"%";
  collectWords(db, results, "word LIKE ?1", prefix, nullptr, kCompletionLimit);
  if (text16.size() <= kPrefixOnlyLength) return static_cast<int>(results.size());

  // Then, while there is room, the words that contain the text elsewhere. No
  // word is in both parts, so this lists exactly what one query over both
  // parts ordered by part and word would. The trigram index names the few
  // rows that can contain the text; without it (or for a text it cannot
  // narrow) the words are tested in order.
  const int room = kCompletionLimit - static_cast<int>(results.size());
  if (room <= 0) return static_cast<int>(results.size());
  const std::u16string infix = u"%" + text16 + u"%";
  if (!m_searchIndexed || !velmor::dictdata::collectIndexedInfixWords(
                              db, velmor::dictdata::infixTrigramQuery(text16), text::utf16ToUtf8(infix),
                              text::utf16ToUtf8(prefix), room, kDenseInfixCandidates, results)) {
    collectWords(db, results, "word LIKE ?1 AND word NOT LIKE ?2", infix, &prefix, room);
  }
  return static_cast<int>(results.size());
}

int DictionaryManager::FindSimilarWords(std::vector<DictionaryEntry>& results, const std::wstring& text,
                                        double threshold) {
  results.clear();
  if (!m_hasData) return 0;
  const std::optional<std::u16string> searched = velmor::dictdata::asUtf16(text);
  if (!searched) return 0;
  const std::u16string& query = *searched;

  // Below a threshold of 1.0 only words of the text's length whose every
  // letter is the text's or one of its group qualify: exactly the words with
  // the text's confusable-letter key, which the index names. Other
  // thresholds, and texts whose key the database might read otherwise than
  // they are compared here, test every row.
  const bool indexed = m_searchIndexed && threshold <= 1.0 && hasPlainLetters(query);
  std::string sql = std::string("SELECT ") + velmor::dictdata::kEntryColumns + " FROM dictionary";
  if (indexed) sql += " WHERE " + velmor::dictdata::similarWordsCondition();
  Statement statement(db, sql);
  if (!statement.ok()) velmor::dictdata::throwWithMessage("Failed to prepare statement: ", db);
  if (indexed) statement.bindText16(1, query);

  // One candidate per word (its cost depends on the word alone): the first
  // row met, with the letter costs that rank it.
  std::unordered_map<std::u16string, std::pair<double, DictionaryEntry>> candidates;
  while (statement.step() == SQLITE_ROW) {
    std::u16string word = statement.columnText16(1);
    const double lengthCost =
        static_cast<double>(std::max(word.size(), query.size()) - std::min(word.size(), query.size()));
    if (lengthCost >= threshold) continue;
    if (candidates.count(word) != 0) continue;
    // Below the threshold the letter costs were summed whole, never cut short.
    const double letterCost = positionalCost(query, word, threshold);
    if (!(letterCost + lengthCost < threshold)) continue;
    candidates.try_emplace(std::move(word), letterCost, velmor::dictdata::readEntry(statement, {}));
  }
  statement.finalize();

  // Closest first by the letter costs alone; equal costs in word order.
  std::vector<std::pair<double, DictionaryEntry>> ranked;
  ranked.reserve(candidates.size());
  for (auto& [word, candidate] : candidates) ranked.emplace_back(candidate.first, std::move(candidate.second));
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.word < b.second.word;
  });
  results.reserve(ranked.size());
  for (auto& [cost, entry] : ranked) results.push_back(std::move(entry));
  return static_cast<int>(results.size());
}

}  // namespace velmor::dictdata
