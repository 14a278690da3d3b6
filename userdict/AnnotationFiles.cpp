// The annotations text file: its marker line, import, export and checker.
#include <sqlite3.h>

#include <algorithm>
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

// A control character (Unicode general category Cc).
bool isControl(wchar_t c) {
  const auto code = static_cast<char32_t>(c);
  return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

// A byte-order mark that an editor put before the file's first line is not
// part of the line's word.
std::wstring withoutByteOrderMark(const std::wstring& firstLine) {
  return !firstLine.empty() && firstLine[0] == L'\uFEFF' ? firstLine.substr(1) : firstLine;
}

std::wstring lineMessage(const wchar_t* head, size_t lineNumber, const wchar_t* tail) {
  return head + std::to_wstring(lineNumber) + tail;
}

// The checker's verdict on the whole text, in wide text.
std::wstring validateLines(const velmor::userdict::DecodedLines& text) {
  size_t lineNumber = 0;
  for (const std::wstring& raw : text.lines) {
    ++lineNumber;
    const std::wstring line = trimSpaces(lineNumber == 1 ? withoutByteOrderMark(raw) : raw);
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
    // The import keeps the annotation as written, less its control
    // characters.
    if (std::any_of(annotation.begin(), annotation.end(), isControl)) {
      return lineMessage(L"Error: Invalid characters found in annotation at line ", lineNumber,
                         L". Annotations must not contain control characters.");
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
  for (size_t index = 0; index < text.lines.size(); ++index) {
    const std::wstring line = index == 0 ? withoutByteOrderMark(text.lines[0]) : text.lines[index];
    if (velmor::userdict::isCommentLine(line)) continue;
    ++contentLines;
    const size_t colon = line.find(L':');
    if (colon == std::wstring::npos) continue;
    // Both as written, so that a line the export wrote reads back as the
    // stored word and annotation: a phrase or an emoji entry keeps its
    // annotation, and "a small house" its spaces.
    const std::wstring word = trimSpaces(line.substr(0, colon));
    const std::wstring annotation = annotationText(line.substr(colon + 1));
    if (word.empty() || annotation.empty()) continue;
    try {
      // A Tamil word is added (or raised) to the protected level; any other
      // word only when stored already (a phrase or an emoji entry, which the
      // file cannot give its shortcut).
      const bool stored = isValidTamilWord(word)
                              ? addSingleWord(word, std::nullopt, kKeepProtected, INT_MAX, std::nullopt, 0) >= 1
                              : findWordDetails(word).has_value();
      if (stored) {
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

int QuorinUserDictionary::exportAnnotationsToTextFile(const std::string& path, int* leftOut) {
  auto guard = lock();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("Unable to open file for writing: " + path);
  velmor::userdict::Statement select(
      m_db, "SELECT w.word, a.annotation FROM words w JOIN annotations a ON w.id = a.word_id ORDER BY w.word;");
  if (!select.ok()) throw std::runtime_error("Failed to prepare export annotations statement");
  out << "# annotations\n";
  int count = 0;
  int notWritten = 0;
  int rc;
  while ((rc = select.step()) == SQLITE_ROW) {
    const std::wstring word = getSqliteTextAsWstring(select.get(), 0);
    // The annotation as its line holds it: one stored with line breaks (by
    // a dictionary-data import, or by an earlier version) is written without
    // them.
    const std::wstring annotation = annotationText(getSqliteTextAsWstring(select.get(), 1));
    // A line that would read back as another word, or as none, is not
    // written.
    if (!annotationFileHoldsWord(word) || annotation.empty()) {
      ++notWritten;
      continue;
    }
    out << text::wstring_to_string(word) << " : " << text::wstring_to_string(annotation) << "\n";
    ++count;
  }
  // A read that stopped half-way, or a write that failed, is no export.
  if (rc != SQLITE_DONE) throw std::runtime_error("Failed to read annotations: " + select.message());
  out.close();
  if (!out) throw std::runtime_error("Unable to write file: " + path);
  log::Info(kStoreLog, "Exported " + std::to_string(count) + " annotations to " + path);
  if (notWritten > 0) {
    log::Warning(kStoreLog, "Left out " + std::to_string(notWritten) +
                                " annotations whose words an annotations file cannot hold, or that are empty");
  }
  if (leftOut != nullptr) *leftOut = notWritten;
  return count;
}

std::wstring QuorinUserDictionary::annotationText(const std::wstring& annotation) {
  std::wstring kept;
  bool breakPending = false;
  for (wchar_t c : annotation) {
    if (isControl(c)) {
      // A tab or line break between two words keeps them apart.
      breakPending = breakPending || velmor::userdict::isFormatSpace(c);
      continue;
    }
    if (breakPending) kept.push_back(L' ');
    breakPending = false;
    kept.push_back(c);
  }
  return trimSpaces(kept);
}

bool QuorinUserDictionary::annotationFileHoldsWord(const std::wstring& word) {
  return !word.empty() && word.find_first_of(L":\n") == std::wstring::npos && !velmor::userdict::isCommentLine(word) &&
         trimSpaces(word) == word;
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
