// Finding an entry by its exact bytes (emoji and other non-Tamil entries).
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "shared/text/StringConvert.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/SqliteStatement.h"
#include "userdict/StoreMessages.h"

namespace velmor::userdict {

using velmor::userdict::Statement;

namespace {

std::string upperHex(const std::string& bytes) {
  std::string hex;
  hex.reserve(bytes.size() * 2);
  char digits[3];
  for (unsigned char b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    hex += digits;
  }
  return hex;
}

}  // namespace

// Runs without a transaction of its own: the select and the count are single
// statements, and a caller's open transaction must stay open.
int QuorinUserDictionary::getEmojiWordId(const std::wstring& word, bool countUse) {
  auto guard = lock();
  const std::string hex = upperHex(text::wstring_to_string(word));
  Statement select(m_db, "SELECT * FROM words WHERE hex(word) = ? LIMIT 1;");
  if (!select.ok()) {
    log::Error(kStoreLog, "Failed to prepare statement: " + select.message());
    return 0;
  }
  if (select.bindUtf8(1, hex) != SQLITE_OK) {
    log::Error(kStoreLog, "Failed to bind text: " + select.message());
    return 0;
  }
  const int rc = select.step();
  if (rc == SQLITE_DONE) {
    log::Info(kStoreLog, "No matching row found.");
    return 0;
  }
  if (rc != SQLITE_ROW) {
    log::Error(kStoreLog, "Failed to look up word: " + select.message());
    return 0;
  }
  const int id = select.columnInt(0);
  select.finalize();
  log::Info(kStoreLog, "Found word_id: " + std::to_string(id));
  if (id > 0 && countUse) {
    Statement count(m_db, "UPDATE words SET frequency = MIN(frequency + 1, ?) WHERE id = ?;");
    if (!count.ok()) {
      log::Error(kStoreLog, "Failed to prepare update statement: " + count.message());
    } else {
      count.bindInt(1, kMaxUseCount);
      count.bindInt(2, id);
      if (count.step() != SQLITE_DONE) log::Error(kStoreLog, "Failed to update count: " + count.message());
    }
  }
  return id;
}

}  // namespace velmor::userdict
