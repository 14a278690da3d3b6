// Imports of the shortcuts and blacklist text files (also the seed files the
// programs import into an empty store).
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "userdict/QuorinUserDictionary.h"
#include "userdict/SqliteStatement.h"
#include "userdict/StoreMessages.h"
#include "userdict/TextFileLines.h"

namespace velmor::userdict {

namespace {

constexpr int kShortcutWordLimit = 2000;

// The first `count` comma-separated fields of the line; false when the line
// has fewer, or when the last of them would be empty because the line ends
// right after the comma before it.
bool splitFields(const std::wstring& line, size_t count, std::vector<std::wstring>& fields) {
  size_t start = 0;
  for (size_t k = 0; k < count; ++k) {
    if (start > line.size()) return false;
    const size_t comma = line.find(L',', start);
    const size_t end = comma == std::wstring::npos ? line.size() : comma;
    if (k + 1 == count && start == line.size()) return false;
    fields.push_back(line.substr(start, end - start));
    start = comma == std::wstring::npos ? line.size() + 1 : comma + 1;
  }
  return true;
}

// Reads the file and hands each line that is not a comment to `importLine`,
// which answers whether the store accepted an entry from it; an error on one
// line is reported and the import goes on. Ends with the summary line, then
// raises the invalid UTF-8 error when reading stopped before the end.
template <typename ImportLine>
int importLines(const std::string& path, const std::string& entries, ImportLine importLine) {
  const velmor::userdict::DecodedLines text = velmor::userdict::readImportLines(path);
  int imported = 0;
  size_t lineNumber = 0;
  for (const std::wstring& line : text.lines) {
    ++lineNumber;
    if (velmor::userdict::isCommentLine(line)) continue;
    try {
      if (importLine(line)) ++imported;
    } catch (const std::exception& e) {
      log::Error(kStoreLog, "Error processing line " + std::to_string(lineNumber) + ": " + e.what());
    }
  }
  log::Info(kStoreLog, "Processed " + std::to_string(text.lines.size()) + " lines. Successfully imported " +
                           std::to_string(imported) + " " + entries + ".");
  if (text.invalidLine) {
    throw std::runtime_error(velmor::userdict::invalidUtf8Message(path, *text.invalidLine, imported));
  }
  return imported;
}

}  // namespace

int QuorinUserDictionary::importShortcutsFromTextFile(const std::string& path) {
  auto guard = lock();
  {
    velmor::userdict::Statement any(m_db, "SELECT 1 FROM words LIMIT 1;");
    if (any.step() == SQLITE_ROW) log::Info(kStoreLog, "Database is not empty.");
  }
  using velmor::userdict::trimSpaces;
  return importLines(path, "shortcuts", [&](const std::wstring& line) {
    std::vector<std::wstring> fields;
    if (!splitFields(line, 3, fields)) return false;
    const std::wstring shortcut = trimSpaces(fields[0]);
    const std::wstring word = trimSpaces(fields[1]);
    const std::wstring flag = trimSpaces(fields[2]);
    if (shortcut.empty() || !isAllTamil(shortcut, false) || word.empty() || (flag != L"0" && flag != L"1")) {
      return false;
    }
    // Only entries the store accepted count (a shortcut another word holds
    // is refused by the store).
    return addSingleWord(word, shortcut, kKeepUser, kShortcutWordLimit, std::nullopt, flag == L"1" ? 1 : 0) >= 1;
  });
}

int QuorinUserDictionary::importBlacklistFromTextFile(const std::string& path) {
  auto guard = lock();
  return importLines(path, "blacklist entries", [&](const std::wstring& line) {
    const std::wstring trimmed = velmor::userdict::trimSpaces(line);
    const bool prefix = !trimmed.empty() && trimmed.back() == L'*';
    std::wstring entry = velmor::userdict::keepTamil(trimmed);
    if (entry.empty()) return false;
    if (prefix) entry.push_back(L'*');
    // A full blacklist or a refused write is not an imported entry.
    return addToBlacklist(entry) == kBlacklistStored;
  });
}

}  // namespace velmor::userdict
