// Shared set-up of the dictionary store's tests: a database file in the
// test's folder, a raw connection of its own (keyed like the store) to
// arrange and check rows, and a store opened on it.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "apps/dictionary/data/DictionaryManager.h"
#include "testing/captured_log.h"
#include "testing/raw_db.h"
#include "testing/test_support.h"

namespace velmor::dictdata::testing {

using velmor::testing::ReadFile;
using velmor::testing::WriteFile;

// A connection of its own to a database file, keyed with the dictionary key
// (or not at all, for plain files).
class RawDb : public velmor::testing::RawDb {
 public:
  explicit RawDb(const std::string& path, bool keyed = true);
};

// UTF-8 of wide text.
std::string U8(const std::wstring& text);

// The words of entries, in order.
std::vector<std::wstring> wordsOf(const std::vector<DictionaryEntry>& entries);

// The words completion lists for a text as one SQL statement lists them:
// the prefix query for a text of at most 3 UTF-16 units, else the query over
// both parts (the text bound three times).
std::vector<std::string> literalCompletion(sqlite3* db, const std::wstring& text);

class DictionaryTest : public ::testing::Test {
 protected:
  // A fresh folder with the path of a database that does not exist yet.
  void SetUp() override;
  // Makes the database's tables (through a store) and fills `sources` with
  // the given dictionaries and `dictionary` with rows (word, definition,
  // source), through the raw connection.
  void makeDictionary(const std::vector<std::pair<int, std::string>>& sources,
                      const std::vector<std::tuple<std::string, std::string, int>>& rows);
  // A store opened on the database (after makeDictionary: with data).
  DictionaryManager& store();
  RawDb& raw();

  std::string m_folder;
  std::string m_path;

 private:
  std::unique_ptr<DictionaryManager> m_store;
  std::unique_ptr<RawDb> m_raw;
};

}  // namespace velmor::dictdata::testing
