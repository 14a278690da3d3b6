// The distinct words of the dictionary table held in memory for the infix
// part of word completion, which otherwise tests every word of the table in
// SQL on every keystroke.
//
// The list is made from the database on first use and made again whenever
// the table's rows have changed since: rows are only ever added (under ids
// above every id used before, as the table's AUTOINCREMENT guarantees) and
// deleted, so the highest id and the number of rows together tell whether
// the words are still the same. A table without AUTOINCREMENT is not held.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "apps/dictionary/data/DictionaryEntry.h"

namespace velmor::dictdata {

class InfixWordIndex {
 public:
  // Appends to `results` at most `limit` distinct words (ASCII letters
  // without case, in that order, as "SELECT DISTINCT word ... ORDER BY word
  // COLLATE NOCASE" lists them) that contain `text` (UTF-8 without the LIKE
  // wildcards "%" and "_" and without NUL; ASCII letters compared without
  // case) but do not begin with it. False, with nothing appended, when the
  // list cannot be held; the caller then asks the database.
  bool collect(sqlite3* db, const std::string& text, int limit, std::vector<DictionaryEntry>& results);

 private:
  bool refresh(sqlite3* db);

  std::mutex m_mutex;
  bool m_built = false;
  std::int64_t m_maxId = -1;
  std::int64_t m_rows = -1;
  std::string m_words;                  // every word followed by a NUL, in NOCASE order
  std::string m_lowered;                // the same with ASCII letters in lower case
  std::vector<std::uint32_t> m_starts;  // where each word begins in both
};

}  // namespace velmor::dictdata
