// Completion queries of the store: by prefix variations, by consonant
// pattern, by prefix re-ranked by edit distance, and the shortcut look-up.
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shared/text/StringConvert.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/SqliteStatement.h"
#include "userdict/VariationQuery.h"
#include "userdict/WordRows.h"

namespace velmor::userdict {

using velmor::userdict::readWordFrequencyRows;
using velmor::userdict::Statement;

std::vector<UserWordData> QuorinUserDictionary::getPredictionsForVariations(const PrefixVariations& variations) {
  auto guard = lock();
  return velmor::userdict::queryVariations(m_db, variations, velmor::userdict::VariationQueryForm::kIndexed);
}

std::vector<UserWordData> QuorinUserDictionary::getPredictionsByConsonantPattern(const std::u16string& pattern) {
  auto guard = lock();
  std::vector<UserWordData> rows;
  if (pattern.empty()) return rows;
  // "+shortcut" keeps the planner off the shortcut index: "IS NULL" looks
  // like an equality on a unique column, yet almost every row matches it. The
  // pattern's range on the consonants index is what narrows the rows.
  Statement select(m_db,
                   "SELECT word, frequency, last_used FROM words WHERE consonants GLOB ? AND length(consonants) <= ? "
                   "AND (frequency > 3 OR keep == 1) AND +shortcut IS NULL ORDER BY frequency DESC, last_used DESC "
                   "LIMIT 5;");
  if (!select.ok()) return rows;
  select.bindText16(1, pattern + u"*");
  select.bindInt64(2, static_cast<std::int64_t>(pattern.size()) + 3);
  return readWordFrequencyRows(select);
}

std::vector<std::wstring> QuorinUserDictionary::getPredictions(const std::wstring& prefix) {
  auto guard = lock();
  const std::u16string prefix16 = text::wstringToU16string(prefix);
  Statement select(m_db,
                   "SELECT word, shortcut, frequency FROM words WHERE word LIKE ? || '%' AND (frequency > 3 OR keep "
                   "== 1) ORDER BY frequency DESC, last_used DESC LIMIT 10;");
  if (!select.ok()) return {};
  select.bindText16(1, prefix16);

  struct Ranked {
    std::wstring word;
    int distance;
    int frequency;
  };
  std::vector<Ranked> ranked;
  while (select.step() == SQLITE_ROW) {
    std::wstring word = getSqliteTextAsWstring(select.get(), 0);
    // Words with a shortcut are offered through their shortcut only.
    if (word.empty() || !getSqliteTextAsWstring(select.get(), 1).empty()) continue;
    const std::u16string head = text::wstringToU16string(word.substr(0, std::min(word.size(), prefix.size())));
    ranked.push_back({std::move(word), editDistance(prefix16, head), select.columnInt(2)});
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.frequency > b.frequency;
  });
  std::vector<std::wstring> words;
  for (size_t i = 0; i < ranked.size() && i < 5; ++i) words.push_back(std::move(ranked[i].word));
  return words;
}

std::optional<std::wstring> QuorinUserDictionary::getWordForShortcut(const std::wstring& shortcut) {
  auto guard = lock();
  Statement select(m_db, "SELECT word FROM words WHERE shortcut = ?;");
  if (!select.ok()) return std::nullopt;
  select.bindWide(1, shortcut);
  if (select.step() != SQLITE_ROW) return std::nullopt;
  std::wstring word = getSqliteTextAsWstring(select.get(), 0);
  if (word.empty()) return std::nullopt;
  return word;
}

int editDistance(const std::u16string& a, const std::u16string& b) {
  // Two rows of the distance table: previous[j] is the distance between the
  // first i-1 units of a and the first j units of b.
  std::vector<int> previous(b.size() + 1), current(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) previous[j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    current[0] = static_cast<int>(i);
    for (size_t j = 1; j <= b.size(); ++j) {
      const int substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
    }
    std::swap(previous, current);
  }
  return previous[b.size()];
}

}  // namespace velmor::userdict
