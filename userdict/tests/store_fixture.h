// Shared set-up of the store's tests: a store opened on a fresh file, and a
// second connection to the same file for arranging and checking rows.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/raw_db.h"
#include "testing/test_support.h"
#include "userdict/QuorinUserDictionary.h"

namespace velmor::userdict {

class QuorinUserDictionaryTestAccess {
 public:
  static sqlite3* connection(QuorinUserDictionary& store) { return store.m_db; }
};

}  // namespace velmor::userdict

namespace velmor::userdict::testing {

using velmor::testing::ReadFile;
using velmor::testing::TestRoot;
using velmor::testing::WriteFile;

// No shortcut, no annotation.
inline const std::optional<std::wstring> kNone;

// A connection of its own to a store file, keyed like the store.
class RawDb : public velmor::testing::RawDb {
 public:
  explicit RawDb(const std::string& path);
};

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  RawDb& raw();
  // An integer column of the word's row (-1 when the word is not stored).
  std::int64_t wordInteger(const std::string& column, const std::wstring& word);
  // Puts the store's file back in rollback-journal mode, as a file the store
  // could not switch to its write-ahead log stays; there a writer keeps
  // readers out (RawDb::lockOutOtherConnections), which lets tests reach the
  // store's failed-read paths.
  void useRollbackJournal();
  // Whether a stamp (whole seconds) was made at `since` or later, and not
  // later than now: however long the store took (give or take the second
  // two clocks can differ by as it turns).
  static bool madeSince(std::int64_t stamp, std::int64_t since);

  std::string m_path;
  QuorinUserDictionary m_store;

 private:
  std::unique_ptr<RawDb> m_raw;
};

// UTF-8 form of wide text, for comparing with RawDb's texts.
std::string U8(const std::wstring& text);

// The path of a file in the test's folder; the same after writing the bytes
// to it.
std::string TestFile(const std::string& name);
std::string WriteTestFile(const std::string& name, const std::string& bytes);

}  // namespace velmor::userdict::testing
