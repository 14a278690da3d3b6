// Reading the store's plain text files (shortcuts, annotations, blacklist):
// UTF-8 lines ended by a line feed, trimming, comment lines and the character
// filters of those formats. Not part of the store's public interface.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmor::userdict {

// The lines of a UTF-8 text, decoded strictly. Decoding stops at the first
// line that is not valid UTF-8: `lines` holds the lines before it and
// `invalidLine` its 1-based number. A byte-order mark is not removed; a
// carriage return before the line feed stays in its line. A final line feed
// does not start another line.
struct DecodedLines {
  std::vector<std::wstring> lines;
  std::optional<size_t> invalidLine;
};
DecodedLines decodeLines(const std::string& bytes);

// Reads the whole file as bytes; nullopt when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::string& path);

// The decoded lines of a text file to import; raises a runtime error
// "Unable to open file: <path>" when it cannot be read.
DecodedLines readImportLines(const std::string& path);

// White space of the text formats: the Unicode White_Space characters (ASCII
// tab to carriage return, blank, U+0085, U+00A0, U+1680, U+2000..U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000). A byte-order mark is not white
// space. The table is fixed; it does not follow the C library's locale.
bool isFormatSpace(wchar_t c);

// The text without leading and trailing white space (isFormatSpace).
std::wstring trimSpaces(const std::wstring& text);

// A comment line is empty or begins with '#'.
bool isCommentLine(const std::wstring& line);

// The text with only its Tamil characters (U+0B80..U+0BFF).
std::wstring keepTamil(const std::wstring& text);

// A text the user wrote, shown in a message: the text itself while the debug
// setting is on, otherwise "line <number>" so the message still says where.
std::string shownText(const std::wstring& text, size_t lineNumber);
std::string shownText(const std::string& utf8Text, size_t lineNumber);

// The message of an import that met invalid UTF-8.
std::string invalidUtf8Message(const std::string& path, size_t lineNumber, int imported);

}  // namespace velmor::userdict
