// Rendered result pages kept per word in the dictionary table (`formatted`
// for the dictionary page, `sorkuvai` for the lexicon page, `updated` for
// when either was written), and their ageing out.
#include <string>

#include "apps/dictionary/data/DictionaryLog.h"
#include "apps/dictionary/data/DictionaryManager.h"
#include "apps/dictionary/data/StoreSupport.h"
#include "shared/log/Join.h"

namespace velmor::dictdata {

using velmor::dictdata::Statement;

// True means that the statement ran, not that a page was stored: an UPDATE matching no row also
// ends in SQLITE_DONE.
bool DictionaryManager::storeCachedPage(const char* sql, const std::wstring& word, const std::wstring& html) {
  const std::optional<std::u16string> word16 = velmor::dictdata::asUtf16(word);
  const std::optional<std::u16string> html16 = velmor::dictdata::asUtf16(html);
  if (!word16 || !html16) return false;
  Statement statement(db, sql);
  if (!statement.ok()) velmor::dictdata::throwWithMessage("Failed to prepare statement: ", db);
  // The page is bound first because its placeholder stands in the SET clause, ahead of the word in
  // WHERE; any statement passed in must keep that order.
  statement.bindText16(1, *html16);
  statement.bindText16(2, *word16);
  return statement.step() == SQLITE_DONE;
}

// An empty result can mean an unconvertible word, no matching row or a NULL column; callers cannot
// tell these apart. Only the first matching row is read.
std::wstring DictionaryManager::readCachedPage(const char* sql, const std::wstring& word) {
  const std::optional<std::u16string> word16 = velmor::dictdata::asUtf16(word);
  if (!word16) return {};
  Statement statement(db, sql);
  if (!statement.ok()) velmor::dictdata::throwWithMessage("Failed to prepare statement: ", db);
  statement.bindText16(1, *word16);
  if (statement.step() != SQLITE_ROW || statement.columnIsNull(0)) return {};
  return userdict::getSqliteTextAsWstring(statement.get(), 0);
}

bool DictionaryManager::SetFormattedDefinitionForWord(const std::wstring& word, const std::wstring& html) {
  // Both setters renew the one `updated` stamp, so writing either page also postpones the ageing
  // out of the other.
  return storeCachedPage(
      "UPDATE dictionary SET formatted = ?, updated = CURRENT_TIMESTAMP WHERE word = ? COLLATE NOCASE;", word, html);
}

bool DictionaryManager::SetFormattedSorkuvaiForWord(const std::wstring& word, const std::wstring& html) {
  return storeCachedPage(
      "UPDATE dictionary SET sorkuvai = ?, updated = CURRENT_TIMESTAMP WHERE word = ? COLLATE NOCASE;", word, html);
}

std::wstring DictionaryManager::GetFormattedDefinitionForWord(const std::wstring& word) {
  return readCachedPage("SELECT formatted FROM dictionary WHERE word = ? COLLATE NOCASE;", word);
}

std::wstring DictionaryManager::GetFormattedSorkuvaiForWord(const std::wstring& word) {
  return readCachedPage("SELECT sorkuvai FROM dictionary WHERE word = ? COLLATE NOCASE;", word);
}

// Empties both pages of rows stamped at least the given number of days ago. The stamp itself
// stays, so rows emptied by an earlier run match again and are included in the logged count.
bool DictionaryManager::CleanUpCachedFormattedData(int days) {
  Statement statement(db,
                      "UPDATE dictionary SET formatted = NULL, sorkuvai = NULL "
                      "WHERE updated IS NOT NULL AND updated <= datetime('now', ? || ' days');");
  if (!statement.ok()) velmor::dictdata::throwWithMessage("Failed to prepare statement: ", db);
  // For 30 days this binds "-30", which the SQL joins into the modifier "-30 days".
  // CURRENT_TIMESTAMP and datetime() both give UTC text in the same format, so comparing the texts
  // compares the times.
  statement.bindUtf8(1, "-" + std::to_string(days));
  if (statement.step() != SQLITE_DONE) return false;
  log::Info(kDictionaryLog, log::Join("Cleaned up cached data for ", sqlite3_changes(db), " entries."));
  return true;
}

}  // namespace velmor::dictdata
