/*
 * Moves text between SQLite columns and wide strings by way of UTF-16, and renders a statement
 * with its bound values for the debug log.
 */
#include "userdict/SqliteText.h"

#include <sqlite3.h>

#include "shared/text/StringConvert.h"
#include "userdict/SqliteStatement.h"
#include "userdict/StoreMessages.h"

namespace velmor::userdict {

std::wstring getSqliteTextAsWstring(sqlite3_stmt* statement, int column) {
  return text::u16stringToWstring(velmor::userdict::columnText16(statement, column));
}

std::optional<std::u16string> convertOptionalWstringToU16string(const std::optional<std::wstring>& text) {
  if (!text) return std::nullopt;
  return text::wstringToU16string(*text);
}

void debugPrintSqliteStatement(sqlite3_stmt* statement) {
  // The statement's values are words the user typed: a debug line.
  log::Debug(kStoreLog, [&] {
    // SQLite allocates the expanded text, so it is copied into line before sqlite3_free releases
    // it; a null result has nothing to free.
    char* expanded = sqlite3_expanded_sql(statement);
    if (!expanded) return std::string("Failed to expand SQL statement.");
    std::string line = std::string("Expanded SQL: ") + expanded;
    sqlite3_free(expanded);
    return line;
  });
}

}  // namespace velmor::userdict
