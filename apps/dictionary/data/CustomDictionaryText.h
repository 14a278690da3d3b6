// Reading the lines of a custom dictionary file (UTF-8 CSV or text).
#pragma once

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace velmor::dictdata {

// True when the first character after leading white space is "#".
bool isAComment(std::wstring line);

// Fields of one line: a double quote toggles quoting and is dropped; a comma
// outside quotes ends a field (kept even when empty); the last field is kept
// only when it is not empty.
std::vector<std::wstring> split_csv(const std::wstring& line);

// The text without spaces, tabs, line feeds and carriage returns at either
// end.
std::wstring trim(const std::wstring& text);

// The text with ASCII letters upper-cased.
std::wstring toUpperCase(std::wstring text);

// The lines of a UTF-8 file, split at line feeds (a carriage return before
// one stays in the line). Text that is not UTF-8 ends the file: the part of
// its line before the bad sequence is still given. A byte-order mark is not
// removed.
class Utf8LineReader {
 public:
  explicit Utf8LineReader(const std::string& path);
  // The next line; absent at the end of the file, after a bad sequence or a
  // read error, and for a file that could not be opened.
  std::optional<std::wstring> next();

 private:
  std::ifstream m_in;
  bool m_ended = false;
};

}  // namespace velmor::dictdata
