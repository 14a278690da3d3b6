// Set-up of the flat interface's tests: a handle on the small example model
// (model_fixtures.h) and a fresh user dictionary, with a connection of the
// test's own to that database for arranging rows as the word-list editor
// would.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstddef>
#include <string>
#include <vector>

#include "ime/engine/PredictorApi.h"
#include "tools/predictor-driver/PredictorSession.h"

namespace velmor::enginetest {

using velmor::predictordriver::Candidate;

class FlatInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs SQL on the test's own connection; a failure fails the test.
  void exec(const std::string& sql);
  // A word row as the editor stores it (consonant pattern included).
  void addUserWord(const std::u16string& word, int frequency, int keep = 0, const std::u16string& shortcut = u"",
                   bool emoji = false);
  int64_t integer(const std::string& sql);
  // Loads the stored blacklist into the engine, as each input controller does.
  void loadBlacklist();

  std::vector<Candidate> predict(const std::u16string& prefix, TargetScript script = TARGET_SCRIPT_TAMIL,
                                 AnnotationDataType annotations = ANNOTATION_NONE, size_t maxResults = 10);
  std::vector<Candidate> next(const std::u16string& first, const std::u16string& second,
                              const std::u16string& prefix = u"", size_t maxResults = 10,
                              AnnotationDataType annotations = ANNOTATION_NONE);

  PredictorHandle* m_handle = nullptr;
  std::string m_modelPath;
  std::string m_dbPath;

 private:
  sqlite3* m_raw = nullptr;
};

std::vector<std::u16string> WordsOf(const std::vector<Candidate>& candidates);

// The seed files of the input method, in the source tree.
std::string SeedFile(const std::string& name);

}  // namespace velmor::enginetest
