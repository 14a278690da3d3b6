// Search as you type over the dictionary store: word completion (prefix,
// then infix for longer texts) and the fuzzy fallback over confusable Tamil
// letters.
#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "apps/dictionary/data/DictionaryManager.h"
#include "apps/dictionary/data/SimilarLetters.h"
#include "apps/dictionary/data/StoreSupport.h"
#include "shared/text/StringConvert.h"

namespace {

using velmor::dictdata::Statement;

constexpr int kCompletionLimit = 30;
constexpr size_t kPrefixOnlyLength = 3;  // texts of up to 3 UTF-16 units

// The words (NOCASE-distinct, in NOCASE order) that match a LIKE pattern and,
// when `excluded` is given, do not match that one; at most `limit`.
//
// The pattern is bound whole (the text followed or surrounded by "%"), which
// matches exactly what "LIKE ? || '%'" matches, and lets the library turn a
// prefix pattern into a range of the NOCASE word index instead of testing
// every word.
void collectWords(sqlite3* db, std::vector<DictionaryEntry>& results, const std::u16string& pattern,
                  const std::u16string* excluded, int limit) {
  Statement statement(db, excluded == nullptr
                              ? "SELECT DISTINCT word FROM dictionary WHERE word LIKE ?1 "
                                "ORDER BY word COLLATE NOCASE LIMIT ?3"
                              : "SELECT DISTINCT word FROM dictionary WHERE word LIKE ?1 AND word NOT LIKE ?2 "
                                "ORDER BY word COLLATE NOCASE LIMIT ?3");
  if (!statement.ok()) {
    results.clear();
    throw std::runtime_error("Failed to prepare statement");
  }
  statement.bindText16(1, pattern);
  if (excluded != nullptr) statement.bindText16(2, *excluded);
  statement.bindInt(3, limit);
  while (statement.step() == SQLITE_ROW) {
    DictionaryEntry entry;
    entry.word = getSqliteTextAsWstring(statement.get(), 0);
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

}  // namespace

int DictionaryManager::GetWordsWithString(std::vector<DictionaryEntry>& results, const std::wstring& text) {
  results.clear();
  if (!hasData_) return 0;
  std::u16string text16 = wstringToU16string(text);
  // The text is bound up to its first NUL, as a NUL-terminated bind would.
  text16 = text16.substr(0, text16.find(u'\0'));

  const std::u16string prefix = text16 + u"%";
  if (text16.size() <= kPrefixOnlyLength) {
    collectWords(db, results, prefix, nullptr, kCompletionLimit);
    return static_cast<int>(results.size());
  }
  // The words that begin with the text first, then (while there is room) the
  // ones that contain it elsewhere. No word is in both parts, so this lists
  // exactly what one query over both parts ordered by part and word would.
  collectWords(db, results, prefix, nullptr, kCompletionLimit);
  const int room = kCompletionLimit - static_cast<int>(results.size());
  if (room > 0) collectWords(db, results, u"%" + text16 + u"%", &prefix, room);
  return static_cast<int>(results.size());
}

int DictionaryManager::FindSimilarWords(std::vector<DictionaryEntry>& results, const std::wstring& text,
                                        double threshold) {
  const std::u16string query = wstringToU16string(text);
  results.clear();
  if (!hasData_) return 0;

  Statement statement(db, std::string("SELECT ") + velmor::dictdata::kEntryColumns + " FROM dictionary");
  if (!statement.ok()) velmor::dictdata::throwWithMessage("Failed to prepare statement: ", db);

  // One candidate per word: the first row met, at its cost.
  std::unordered_map<std::wstring, std::pair<DictionaryEntry, double>> candidates;
  while (statement.step() == SQLITE_ROW) {
    const std::u16string word = statement.columnText16(1);
    const double lengthCost =
        static_cast<double>(std::max(word.size(), query.size()) - std::min(word.size(), query.size()));
    if (lengthCost >= threshold) continue;
    const double total = positionalCost(query, word, threshold) + lengthCost;
    if (!(total < threshold)) continue;
    DictionaryEntry entry = velmor::dictdata::readEntry(statement, {});
    auto found = candidates.find(entry.word);
    if (found == candidates.end()) {
      std::wstring key = entry.word;
      candidates.emplace(std::move(key), std::make_pair(std::move(entry), total));
    } else if (found->second.second > total) {
      found->second = {std::move(entry), total};
    }
  }
  statement.finalize();

  // Closest first by the letter costs alone; equal costs in word order.
  std::vector<std::pair<double, DictionaryEntry>> ranked;
  ranked.reserve(candidates.size());
  for (auto& [word, candidate] : candidates) {
    const double cost = positionalCost(query, wstringToU16string(candidate.first.word), 1e300);
    ranked.emplace_back(cost, std::move(candidate.first));
  }
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.word < b.second.word;
  });
  results.reserve(ranked.size());
  for (auto& [cost, entry] : ranked) results.push_back(std::move(entry));
  return static_cast<int>(results.size());
}
