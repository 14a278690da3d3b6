/*
 * Gives each test an engine handle on the example model and a new user database, plus a second
 * connection to the same database file. Rows are arranged and read back with SQL on that second
 * connection, while predict and next go through the handle, so a test can change stored data on
 * one side and watch the engine on the other. SetUp attaches the engine to the database first and
 * then opens and keys the test's connection; TearDown closes both.
 */
#include "ime/engine/tests/predictor_api_fixture.h"

#include <optional>

#include "ime/engine/tests/model_fixtures.h"
#include "shared/text/StringConvert.h"
#include "testing/captured_log.h"
#include "testing/test_support.h"
#include "userdict/DatabaseKey.h"
#include "userdict/tests/store_seeding.h"

namespace velmor::enginetest {

void FlatInterfaceTest::SetUp() {
  m_modelPath = WriteModelFile(ExampleInput());
  m_dbPath = (velmor::testing::MakeTempDir("userdict") / "kivrauser.data").string();
  PredictorStatus status = 1;
  {
    // Keeps what the engine prints while starting out of the test's own output.
    velmor::testing::CapturedLog out(true);
    m_handle = Predictor_Create(0, &status);
    ASSERT_NE(m_handle, nullptr);
    ASSERT_EQ(Predictor_Initialize(m_handle, m_modelPath.c_str()), PREDICTOR_SUCCESS);
    ASSERT_EQ(Predictor_SetUserDictionary(m_handle, m_dbPath.c_str()), PREDICTOR_SUCCESS);
  }
  ASSERT_EQ(status, PREDICTOR_SUCCESS);
  ASSERT_EQ(sqlite3_open(m_dbPath.c_str(), &m_raw), SQLITE_OK);
  const std::string key = velmor::userdict::databaseKey();
  // The key has to be set before the first statement on this connection, since an encrypted
  // database cannot be read without it.
  ASSERT_EQ(sqlite3_key(m_raw, key.data(), static_cast<int>(key.size())), SQLITE_OK);
}

void FlatInterfaceTest::TearDown() {
  Predictor_Destroy(m_handle);
  sqlite3_close(m_raw);
}

// SQLite sets the message only on an error; freeing a null pointer does nothing.
void FlatInterfaceTest::exec(const std::string& sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(m_raw, sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message ? message : "");
  sqlite3_free(message);
}

void FlatInterfaceTest::addUserWord(const std::u16string& word, int frequency, int keep, const std::u16string& shortcut,
                                    bool emoji) {
  std::optional<std::wstring> storedShortcut;
  // An empty shortcut is passed on as no value, not as an empty text.
  if (!shortcut.empty()) storedShortcut = text::u16stringToWstring(shortcut);
  velmor::userdict::testing::PutWord(
      m_raw, {text::u16stringToWstring(word), frequency, keep, storedShortcut, 1700000000, emoji ? 1 : 0});
}

// Returns the first column of the first row, or -1 when there is no row, so a stored -1 looks the
// same as a missing row.
int64_t FlatInterfaceTest::integer(const std::string& sql) {
  sqlite3_stmt* select = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(m_raw, sql.c_str(), -1, &select, nullptr), SQLITE_OK) << sql;
  const int64_t value = sqlite3_step(select) == SQLITE_ROW ? sqlite3_column_int64(select, 0) : -1;
  sqlite3_finalize(select);
  return value;
}

void FlatInterfaceTest::loadBlacklist() {
  velmor::testing::CapturedLog out(true);
  int64_t result = -1;
  // The empty word goes through the remove call to get the blacklist loaded; the result must then
  // be 0, and the start value -1 shows that it was written.
  ASSERT_EQ(Predictor_RemoveWord(m_handle, u"", &result), PREDICTOR_SUCCESS);
  ASSERT_EQ(result, 0);
}

std::vector<Candidate> FlatInterfaceTest::predict(const std::u16string& prefix, TargetScript script,
                                                  AnnotationDataType annotations, size_t maxResults) {
  PredictorResult* results = nullptr;
  size_t count = 99;
  EXPECT_EQ(Predictor_GetWordPredictions(m_handle, prefix.c_str(), script, annotations, maxResults, &results, &count),
            PREDICTOR_SUCCESS);
  EXPECT_NE(results, nullptr);
  // The candidates are copied before the engine's records are freed, so the returned list stays
  // usable. The record pointer must be set even when nothing was found.
  std::vector<Candidate> copied = velmor::predictordriver::copyResults(results, count);
  Predictor_FreeResults(results);
  return copied;
}

// The script is always Tamil here, and maxResults comes before annotations, the reverse of
// predict.
std::vector<Candidate> FlatInterfaceTest::next(const std::u16string& first, const std::u16string& second,
                                               const std::u16string& prefix, size_t maxResults,
                                               AnnotationDataType annotations) {
  PredictorResult* results = nullptr;
  size_t count = 99;
  EXPECT_EQ(Predictor_GetNgramPredictions(m_handle, first.c_str(), second.c_str(), prefix.c_str(), TARGET_SCRIPT_TAMIL,
                                          annotations, maxResults, &results, &count),
            PREDICTOR_SUCCESS);
  EXPECT_NE(results, nullptr);
  std::vector<Candidate> copied = velmor::predictordriver::copyResults(results, count);
  Predictor_FreeResults(results);
  return copied;
}

// Keeps order and duplicates, so tests can compare rankings.
std::vector<std::u16string> WordsOf(const std::vector<Candidate>& candidates) {
  std::vector<std::u16string> words;
  for (const Candidate& candidate : candidates) words.push_back(candidate.word);
  return words;
}

std::string SeedFile(const std::string& name) {
  return (velmor::testing::SourceDir() / "ime" / "ibus" / "resources" / name).string();
}

}  // namespace velmor::enginetest
