// Helpers of the dictionary store's own files: statements, messages and the
// reading of stamp columns. Not part of the store's interface.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "apps/dictionary/data/DictionaryEntry.h"
#include "userdict/SqliteStatement.h"
#include "userdict/SqliteText.h"

namespace velmor::dictdata {

using velmor::userdict::dbMessage;
using velmor::userdict::Statement;

// A runtime error whose text is `what` followed by the connection's message.
[[noreturn]] inline void throwWithMessage(const std::string& what, sqlite3* db) {
  throw std::runtime_error(what + dbMessage(db));
}

// Runs SQL text with the one-shot execute call; on failure throws
// std::runtime_error "SQL error: " and the library's text.
void execOrThrow(sqlite3* db, const char* sql);

// The stamp in `column` (UTC text), `whenNull` for a NULL column and the
// current time for text that is no stamp.
std::chrono::system_clock::time_point readStamp(const Statement& statement, int column,
                                                std::chrono::system_clock::time_point whenNull);

// An entry from columns 0 to 5 of "id, word, definition, viewed, bookmark,
// source".
DictionaryEntry readEntry(const Statement& statement, std::chrono::system_clock::time_point viewedWhenNull);

// The text as UTF-16; nothing for text that no UTF-16 text holds (an
// unpaired surrogate, a value above U+10FFFF), which no stored word can be:
// a search or look-up of it finds nothing.
std::optional<std::u16string> asUtf16(const std::wstring& text);

// The SELECT list of readEntry.
inline constexpr char kEntryColumns[] = "id, word, definition, viewed, bookmark, source";

}  // namespace velmor::dictdata
