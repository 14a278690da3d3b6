/*
 * Turns a text file into decoded lines and supplies the filters that importers run on them. A file
 * that cannot be opened raises an error in readImportLines, but bad UTF-8 comes back as a line
 * number beside the good lines, so a caller must check invalidLine. The shownText overloads keep
 * the user's text out of messages unless debug logging is on.
 */
#include "userdict/TextFileLines.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "shared/text/StringConvert.h"
#include "userdict/StoreMessages.h"
#include "userdict/TamilText.h"

namespace velmor::userdict {

DecodedLines decodeLines(const std::string& bytes) {
  DecodedLines result;
  size_t start = 0;
  size_t number = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    ++number;
    try {
      result.lines.push_back(text::utf8ToWstring(bytes.substr(start, end - start)));
    } catch (const std::exception&) {
      result.invalidLine = number;
      return result;
    }
    // Steps over the line feed: for "a\n" start becomes 2, the size, and the loop ends without an
    // empty last line, while "a\n\nb" does give an empty second line.
    start = end + 1;
  }
  return result;
}

std::optional<std::string> readWholeFile(const std::string& path) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  // An empty file inserts nothing, which sets failbit on `bytes` and not on `in`, so the result is
  // an empty string and not nullopt.
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(bytes).str();
}

DecodedLines readImportLines(const std::string& path) {
  const std::optional<std::string> bytes = readWholeFile(path);
  if (!bytes) throw std::runtime_error("Unable to open file: " + path);
  return decodeLines(*bytes);
}

// The word separators less the zero-width space, which is no white space.
bool isFormatSpace(wchar_t c) { return c != L'\u200B' && isSpaceCharacter(c); }

std::wstring trimSpaces(const std::wstring& text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && isFormatSpace(text[first])) ++first;
  while (last > first && isFormatSpace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

bool isCommentLine(const std::wstring& line) { return line.empty() || line[0] == L'#'; }

// Dropping characters joins what stood around them, and a trailing '*' goes too, so the blacklist
// import notes it beforehand and appends it again.
std::wstring keepTamil(const std::wstring& text) {
  std::wstring kept;
  std::copy_if(text.begin(), text.end(), std::back_inserter(kept), isTamilCharacter);
  return kept;
}

std::string shownText(const std::wstring& text, size_t lineNumber) {
  return log::DebugOn(kStoreLog) ? messageText(text) : "line " + std::to_string(lineNumber);
}

std::string shownText(const std::string& utf8Text, size_t lineNumber) {
  return log::DebugOn(kStoreLog) ? utf8Text : "line " + std::to_string(lineNumber);
}

std::string invalidUtf8Message(const std::string& path, size_t lineNumber, int imported) {
  return "Invalid UTF-8 text at line " + std::to_string(lineNumber) + " of " + path + ": reading stopped there after " +
         std::to_string(imported) + " imported entries.";
}

}  // namespace velmor::userdict
