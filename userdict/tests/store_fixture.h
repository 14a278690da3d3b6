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
class RawDb {
 public:
  explicit RawDb(const std::string& path);
  ~RawDb();
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // Runs SQL; a failure fails the test.
  void exec(const std::string& sql);
  // Holds the file's exclusive lock past the store's busy wait, until
  // releaseLock(). Readers are kept out only in rollback-journal mode (see
  // StoreTest::useRollbackJournal); in write-ahead-log mode only writers are.
  void lockOutOtherConnections();
  void releaseLock();
  // The first column of the first row: an integer (-1 without a row), or text
  // as UTF-8 ("<null>" for NULL, "<none>" without a row).
  std::int64_t integer(const std::string& sql);
  std::string text(const std::string& sql);
  // The first column of every row, as UTF-8 text.
  std::vector<std::string> column(const std::string& sql);
  sqlite3* get() { return m_db; }

 private:
  sqlite3* m_db = nullptr;
};

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  RawDb& raw();
  // An integer column of the word's row (-1 when the word is not stored).
  std::int64_t wordInteger(const std::string& column, const std::wstring& word);
  // Puts the store's file back in rollback-journal mode, as a file the store
  // could not switch to its write-ahead log stays; there a writer keeps
  // readers out, which lets tests reach the store's failed-read paths.
  void useRollbackJournal();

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
