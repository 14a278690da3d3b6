/*
 * Turns statement columns into entries and time points, and checks text before it is used in a
 * search. readEntry reads its stamp through readStamp, which takes the text as UTC.
 */
#include "apps/dictionary/data/StoreSupport.h"

#include "apps/dictionary/data/StampTime.h"
#include "shared/text/StringConvert.h"

namespace velmor::dictdata {

void execOrThrow(sqlite3* db, const char* sql) {
  std::string error;
  if (velmor::userdict::execSql(db, sql, &error) != SQLITE_OK) throw std::runtime_error("SQL error: " + error);
}

std::chrono::system_clock::time_point readStamp(const Statement& statement, int column,
                                                std::chrono::system_clock::time_point whenNull) {
  if (statement.columnIsNull(column)) return whenNull;
  return parseUtcStamp(statement.columnUtf8(column)).value_or(std::chrono::system_clock::now());
}

// The column numbers follow the order of kEntryColumns, so the two must change together.
DictionaryEntry readEntry(const Statement& statement, std::chrono::system_clock::time_point viewedWhenNull) {
  DictionaryEntry entry;
  entry.id = statement.columnInt(0);
  entry.word = userdict::getSqliteTextAsWstring(statement.get(), 1);
  entry.definition = userdict::getSqliteTextAsWstring(statement.get(), 2);
  entry.viewed = readStamp(statement, 3, viewedWhenNull);
  entry.bookmark = statement.columnInt(4) != 0;
  entry.source = statement.columnInt(5);
  return entry;
}

std::optional<std::u16string> asUtf16(const std::wstring& text) {
  for (wchar_t c : text) {
    // Each wchar_t is taken as a whole code point, so a high and a low surrogate side by side are
    // refused too. A negative wchar_t becomes a huge value and fails the upper bound.
    const auto point = static_cast<char32_t>(c);
    if (point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return std::nullopt;
  }
  return text::wstringToU16string(text);
}

}  // namespace velmor::dictdata
