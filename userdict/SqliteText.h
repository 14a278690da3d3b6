// Text at the database boundary: reading a column as wide text, converting
// optional arguments, and showing a statement with its bound values.
#pragma once

#include <optional>
#include <string>

struct sqlite3_stmt;

namespace velmor::userdict {

// The column's text decoded into code points, every character as stored; a
// NULL column gives the empty string, bytes that are not well-formed UTF-8
// give U+FFFD (columnText16).
std::wstring getSqliteTextAsWstring(sqlite3_stmt* statement, int column);

// Absent stays absent; present text is converted with wstringToU16string.
std::optional<std::u16string> convertOptionalWstringToU16string(const std::optional<std::wstring>& text);

// Writes "Expanded SQL: " and the statement with its bound values to standard
// output. The bound values may be words the user typed, so this writes only
// while the debug setting is on.
void debugPrintSqliteStatement(sqlite3_stmt* statement);

}  // namespace velmor::userdict
