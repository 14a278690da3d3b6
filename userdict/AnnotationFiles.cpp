// The annotations text file: its marker line, import, export and checker.
#include <sqlite3.h>

#include <array>
#include <climits>
#include <fstream>
#include <stdexcept>
#include <string>

#include "shared/text/StringConvert.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/SqliteStatement.h"
#include "userdict/StoreMessages.h"
#include "userdict/TextFileLines.h"

namespace velmor::userdict {

using velmor::userdict::trimSpaces;

namespace {

// The Tamil word for "annotations", and its first 10 code points.
const std::wstring kTamilMarker = L"\u0B95\u0BC1\u0BB1\u0BBF\u0BAA\u0BCD\u0BAA\u0BC1\u0BB0\u0BC8\u0B95\u0BB3\u0BCD";

bool isAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

std::wstring lineMessage(const wchar_t* head, size_t lineNumber, const wchar_t* tail) {
  return head + std::to_wstring(lineNumber) + tail;
}

// The checker's verdict on the whole text, in wide text.
std::wstring validateLines(const velmor::userdict::DecodedLines& text) {
  size_t lineNumber = 0;
  for (const std::wstring& raw : text.lines) {
    ++lineNumber;
    const std::wstring line = trimSpaces(raw);
    if (velmor::userdict::isCommentLine(line)) continue;
    const size_t colon = line.find(L':');
    if (colon == std::wstring::npos) {
      return lineMessage(L"Error: Invalid format at line ", lineNumber,
                         L". Each line should contain a word and an annotation separated by a colon (:).");
    }
    const std::wstring word = trimSpaces(line.substr(0, colon));
    const std::wstring annotation = trimSpaces(line.substr(colon + 1));
    if (word.empty()) {
      return lineMessage(L"Error: Empty word at line ", lineNumber,
                         L". Each line must have a non-empty word before the colon.");
    }
    if (annotation.empty()) {
      return lineMessage(L"Error: Empty annotation at line ", lineNumber,
                         L". Each line must have a non-empty annotation after the colon.");
    }
    if (!isAllTamil(word, false)) {
      return lineMessage(L"Error: Non-Tamil characters found in word at line ", lineNumber,
                         L". Words must contain only Tamil characters.");
    }
    for (wchar_t c : annotation) {
      if (static_cast<char32_t>(c) <= 0x7F && !isAsciiLetter(c)) {
        return lineMessage(L"Error: Invalid characters found in annotation at line ", lineNumber,
                           L". Annotations must contain only alphabets and Unicode characters. No spaces.");
      }
    }
  }
  if (text.invalidLine) {
    return lineMessage(L"Error: Invalid UTF-8 text at line ", *text.invalidLine,
                       L". The file must be saved as UTF-8 text.");
  }
  if (text.lines.empty()) return L"Error: The file is empty. Please provide a file with valid content.";
  return L"OK";
}

}  // namespace

int QuorinUserDictionary::importAnnotationsFromTextFile(const std::string& path) {
  auto guard = lock();
  const velmor::userdict::DecodedLines text = velmor::userdict::readImportLines(path);
  int imported = 0;
  size_t contentLines = 0;
  for (const std::wstring& line : text.lines) {
    if (velmor::userdict::isCommentLine(line)) continue;
    ++contentLines;
    const size_t colon = line.find(L':');
    if (colon == std::wstring::npos) continue;
    const std::wstring word = velmor::userdict::keepTamil(trimSpaces(line.substr(0, colon)));
    const std::wstring annotation = velmor::userdict::keepLettersAndNonAscii(trimSpaces(line.substr(colon + 1)));
    if (word.empty() || annotation.empty()) continue;
    try {
      if (addSingleWord(word, std::nullopt, kKeepProtected, INT_MAX, std::nullopt, 0) >= 1) {
        addAnnotation(word, annotation);
        ++imported;
      }
    } catch (const std::exception& e) {
      log::Error(kStoreLog, "Error processing line " + std::to_string(contentLines) + ": " + e.what());
    }
  }
  log::Info(kStoreLog, "Processed " + std::to_string(contentLines) + " lines. Successfully imported " +
                           std::to_string(imported) + " annotations.");
  if (text.invalidLine) {
    throw std::runtime_error(velmor::userdict::invalidUtf8Message(path, *text.invalidLine, imported));
  }
  return imported;
}

int QuorinUserDictionary::exportAnnotationsToTextFile(const std::string& path) {
  auto guard = lock();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("Unable to open file for writing: " + path);
  velmor::userdict::Statement select(
      m_db, "SELECT w.word, a.annotation FROM words w JOIN annotations a ON w.id = a.word_id ORDER BY w.word;");
  if (!select.ok()) throw std::runtime_error("Failed to prepare export annotations statement");
  out << "# annotations\n";
  int count = 0;
  int rc;
  while ((rc = select.step()) == SQLITE_ROW) {
    out << text::wstring_to_string(getSqliteTextAsWstring(select.get(), 0)) << " : "
        << text::wstring_to_string(getSqliteTextAsWstring(select.get(), 1)) << "\n";
    ++count;
  }
  // A read that stopped half-way, or a write that failed, is no export.
  if (rc != SQLITE_DONE) throw std::runtime_error("Failed to read annotations: " + select.message());
  out.close();
  if (!out) throw std::runtime_error("Unable to write file: " + path);
  log::Info(kStoreLog, "Exported " + std::to_string(count) + " annotations to " + path);
  return count;
}

bool QuorinUserDictionary::isAnnotationFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string first;
  std::getline(in, first);
  try {
    return isAnnotationMark(text::utf8ToWstring(first));
  } catch (const std::exception&) {
    return false;  // not UTF-8 text
  }
}

bool QuorinUserDictionary::isAnnotationMark(const std::wstring& line) {
  std::wstring rest = trimSpaces(line);
  if (rest.empty() || rest[0] != L'#') return false;
  const size_t word = rest.find_first_not_of(L' ', 1);
  if (word == std::wstring::npos) return false;
  rest.erase(0, word);
  static const std::array<std::wstring, 4> kMarkers = {L"annotations", L"annotation", kTamilMarker,
                                                       kTamilMarker.substr(0, 10)};
  for (const std::wstring& marker : kMarkers) {
    if (rest == marker) return true;
  }
  return false;
}

std::string QuorinUserDictionary::validateAnnotationFile(const std::string& path) {
  const std::optional<std::string> bytes = velmor::userdict::readWholeFile(path);
  if (!bytes) {
    return "Error: Unable to open file. Please check if the file exists and you have permission to read it.";
  }
  return text::wstring_to_string(validateLines(velmor::userdict::decodeLines(*bytes)));
}

}  // namespace velmor::userdict
