// Words that must never be offered. An entry ending in '*' stands for every
// word that begins with the text before the '*'.
#include <sqlite3.h>

#include <string>

#include "shared/text/StringConvert.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/SqliteStatement.h"
#include "userdict/StoreMessages.h"

namespace velmor::userdict {

using velmor::userdict::Statement;

namespace {

// Runs a write of one entry; false, after a line on standard error that
// begins with the given text, when it cannot be prepared or does not complete.
bool writeEntry(sqlite3* db, const char* sql, const std::wstring& entry, const char* prepareError,
                const char* stepError) {
  Statement write(db, sql);
  if (!write.ok()) {
    log::Error(kStoreLog, prepareError + write.message());
    return false;
  }
  write.bindWide(1, entry);
  // A write that changes no row also ends in SQLITE_DONE, so deleting an absent entry counts as
  // success here.
  if (write.step() != SQLITE_DONE) {
    log::Error(kStoreLog, stepError + write.message());
    return false;
  }
  return true;
}

}  // namespace

// Checks the limit first and writes afterwards, under one guard. The result tells a full list from
// a database failure; an empty entry is reported as stored without touching the table.
int QuorinUserDictionary::addToBlacklist(const std::wstring& entry) {
  auto guard = lock();
  if (entry.empty()) return kBlacklistStored;
  Statement count(m_db, "SELECT COUNT(*) FROM blacklist");
  if (!count.ok()) {
    log::Error(kStoreLog, "Failed to prepare count statement: " + count.message());
    return kBlacklistFailed;
  }
  if (count.step() != SQLITE_ROW) {
    log::Error(kStoreLog, "Failed to count blacklist entries: " + count.message());
    return kBlacklistFailed;
  }
  if (count.columnInt(0) >= kMaxBlacklistEntries) return kBlacklistFull;
  // Ends the count's read, so that it does not stay open while the insert runs.
  count.finalize();

  // With OR IGNORE, an entry that breaks a uniqueness rule is skipped without an error, and the
  // caller still gets kBlacklistStored.
  return writeEntry(m_db, "INSERT OR IGNORE INTO blacklist (word) VALUES (?)", entry,
                    "Failed to prepare insert statement: ", "Failed to add word to blacklist: ")
             ? kBlacklistStored
             : kBlacklistFailed;
}

// Tries the word as an exact entry first and looks through the '*' entries only when that finds
// nothing. A statement that cannot be prepared gives false, so the word then counts as not
// blacklisted.
bool QuorinUserDictionary::isWordBlacklisted(const std::wstring& word) {
  auto guard = lock();
  const std::u16string word16 = text::wstringToU16string(word);
  Statement exact(m_db, "SELECT 1 FROM blacklist WHERE word = ? LIMIT 1");
  if (!exact.ok()) {
    log::Error(kStoreLog, "Failed to prepare exact match statement: " + exact.message());
    return false;
  }
  exact.bindText16(1, word16);
  if (exact.step() == SQLITE_ROW) return true;
  exact.finalize();

  // In LIKE the '*' is an ordinary character and '%' is the wildcard. The entry "ab*" has length
  // 3, so substr keeps "ab" and the pattern becomes "ab%", which matches "abc" and also "ab"
  // itself. A lone "*" leaves the pattern "%", which matches every word.
  Statement prefix(m_db,
                   "SELECT 1 FROM blacklist WHERE word LIKE '%*' AND ? LIKE substr(word, 1, length(word)-1) || '%' "
                   "LIMIT 1");
  if (!prefix.ok()) {
    log::Error(kStoreLog, "Failed to prepare wildcard statement: " + prefix.message());
    return false;
  }
  prefix.bindText16(1, word16);
  return prefix.step() == SQLITE_ROW;
}

// The entry is compared as plain text: removing "ab*" deletes that one entry and leaves a separate
// entry "abc" in place.
bool QuorinUserDictionary::removeFromBlacklist(const std::wstring& entry) {
  auto guard = lock();
  if (!writeEntry(m_db, "DELETE FROM blacklist WHERE word = ?", entry,
                  "Failed to prepare statement: ", "Failed to remove word from blacklist: ")) {
    return false;
  }
  // The entry is text the user typed: shown only while debugging.
  const std::string shown = "Word '" + velmor::userdict::messageText(entry) + "'";
  log::Debug(kStoreLog, [&] {
    return sqlite3_changes(m_db) > 0 ? shown + " successfully removed from the blacklist."
                                     : shown + " was not in the blacklist.";
  });
  // True means that the delete ran, not that the entry was there; only the debug line tells the
  // two apart.
  return true;
}

// Returns '*' entries as they are stored, not expanded. When the statement cannot be prepared the
// list is empty, as for an empty table, and only the log shows the difference.
std::vector<std::wstring> QuorinUserDictionary::getBlacklistedWords() {
  auto guard = lock();
  std::vector<std::wstring> entries;
  Statement select(m_db, "SELECT word FROM blacklist;");
  if (!select.ok()) {
    log::Error(kStoreLog, "Failed to prepare statement: " + select.message());
    return entries;
  }
  while (select.step() == SQLITE_ROW) {
    if (!select.columnIsNull(0)) entries.push_back(getSqliteTextAsWstring(select.get(), 0));
  }
  return entries;
}

}  // namespace velmor::userdict
