// Annotation look-ups for candidate lists and single words, and the blacklist
// as a set for the engine.
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "userdict/QuorinUserDictionary.h"
#include "userdict/SqliteStatement.h"
#include "userdict/StoreMessages.h"

namespace velmor::userdict {

using velmor::userdict::Statement;

namespace {

// Words per statement: a candidate list always fits in one; a longer list is
// answered in several, since a statement takes a bounded number of parameters.
constexpr size_t kWordsPerStatement = 500;

std::string annotationsSql(size_t count) {
  std::string sql =
      "SELECT w.word, a.annotation, w.keep FROM annotations a JOIN words w ON a.word_id = w.id WHERE w.word IN (";
  for (size_t i = 0; i < count; ++i) sql += i == 0 ? "?" : ",?";
  return sql + ")";
}

}  // namespace

std::vector<Annotation> QuorinUserDictionary::getAnnotationsForWords(const std::vector<std::u16string>& words) {
  auto guard = lock();
  std::vector<Annotation> annotations(words.size());
  // A word given more than once is answered at its last position.
  std::unordered_map<std::u16string, size_t> positions;
  for (size_t i = 0; i < words.size(); ++i) positions[words[i]] = i;

  for (size_t start = 0; start < words.size(); start += kWordsPerStatement) {
    const size_t count = std::min(kWordsPerStatement, words.size() - start);
    Statement select(m_db, annotationsSql(count));
    if (!select.ok()) return annotations;
    for (size_t i = 0; i < count; ++i) select.bindText16(static_cast<int>(i) + 1, words[start + i]);
    while (select.step() == SQLITE_ROW) {
      const auto found = positions.find(select.columnText16(0));
      if (found == positions.end()) continue;
      Annotation& entry = annotations[found->second];
      entry.annotation = select.columnText16(1);
      entry.keep = select.columnInt(2);
    }
  }
  return annotations;
}

Annotation QuorinUserDictionary::getAnnotationForWord(const std::wstring& word) {
  auto guard = lock();
  Annotation result;
  Statement select(m_db,
                   "SELECT a.annotation, w.keep FROM annotations a JOIN words w ON a.word_id = w.id WHERE w.word = ?");
  if (!select.ok()) return result;
  select.bindWide(1, word);
  if (select.step() == SQLITE_ROW) {
    result.annotation = select.columnText16(0);
    result.keep = select.columnInt(1);
  }
  return result;
}

BlacklistSet QuorinUserDictionary::getBlacklistedWordsAsOrderedSet(int limit) {
  auto guard = lock();
  BlacklistSet entries;
  Statement select(m_db, "SELECT word FROM blacklist LIMIT ?;");
  if (!select.ok()) {
    log::Error(kStoreLog, "Failed to prepare statement: " + select.message());
    return entries;
  }
  if (select.bindInt(1, limit) != SQLITE_OK) {
    log::Error(kStoreLog, "Failed to bind parameter: " + select.message());
    return entries;
  }
  while (select.step() == SQLITE_ROW) {
    if (!select.columnIsNull(0)) entries.insert(select.columnText16(0));
  }
  return entries;
}

}  // namespace velmor::userdict
