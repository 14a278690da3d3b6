#include "apps/dictionary/data/InfixWordIndex.h"

#include <algorithm>
#include <string_view>

#include "apps/dictionary/data/StoreSupport.h"
#include "shared/text/StringConvert.h"

namespace velmor::dictdata {
namespace {

std::string asciiLower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

// The first column of a one-row query; -1 without a row or on failure.
std::int64_t single(sqlite3* db, const char* sql) {
  Statement statement(db, sql);
  if (!statement.ok() || statement.step() != SQLITE_ROW || statement.columnIsNull(0)) return -1;
  return statement.columnInt64(0);
}

bool hasAutoincrement(sqlite3* db) {
  Statement statement(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'dictionary'");
  if (!statement.ok() || statement.step() != SQLITE_ROW) return false;
  return asciiLower(statement.columnUtf8(0)).find("autoincrement") != std::string::npos;
}

}  // namespace

bool InfixWordIndex::refresh(sqlite3* db) {
  // The highest id and the row count are read before the words: a change
  // between the two readings leaves an older key with newer words, which the
  // next call sees as changed (one needless rebuild), never the other way.
  const std::int64_t maxId = single(db, "SELECT MAX(id) FROM dictionary");
  const std::int64_t rows = single(db, "SELECT COUNT(*) FROM dictionary");
  if (rows < 0) return false;
  if (m_built && maxId == m_maxId && rows == m_rows) return true;

  m_built = false;
  m_words.clear();
  m_starts.clear();
  if (!hasAutoincrement(db)) return false;
  Statement statement(db, "SELECT DISTINCT word FROM dictionary ORDER BY word COLLATE NOCASE");
  if (!statement.ok()) return false;
  int rc = SQLITE_DONE;
  while ((rc = statement.step()) == SQLITE_ROW) {
    const std::string word = statement.columnUtf8(0);
    if (word.find('\0') != std::string::npos) return false;
    m_starts.push_back(static_cast<std::uint32_t>(m_words.size()));
    m_words += word;
    m_words.push_back('\0');
    if (m_words.size() >= UINT32_MAX) return false;
  }
  if (rc != SQLITE_DONE) return false;
  m_lowered = asciiLower(m_words);
  m_maxId = maxId;
  m_rows = rows;
  m_built = true;
  return true;
}

bool InfixWordIndex::collect(sqlite3* db, const std::string& text, int limit, std::vector<DictionaryEntry>& results) {
  std::lock_guard lock(m_mutex);
  if (text.empty() || !refresh(db)) return false;
  const std::string needle = asciiLower(text);
  const std::string_view all(m_lowered);
  int found = 0;
  size_t at = all.find(needle);
  while (found < limit && at != std::string_view::npos) {
    // The word the match lies in, and where the next word begins.
    const auto word = std::upper_bound(m_starts.begin(), m_starts.end(), static_cast<std::uint32_t>(at)) - 1;
    const size_t start = *word;
    const size_t end = all.find('\0', start);
    // The first match in a word lies at its start exactly when the word
    // begins with the text: such a word belongs to the prefix part.
    if (at != start) {
      DictionaryEntry entry;
      entry.word = text::utf8ToWstringLenient(m_words.substr(start, end - start));
      results.push_back(std::move(entry));
      ++found;
    }
    at = all.find(needle, end + 1);
  }
  return true;
}

}  // namespace velmor::dictdata
