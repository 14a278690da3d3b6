/*
 * Tests two ways of examining a JSON file without importing it. One checks that the rows of
 * certain tables have their required fields; the other counts what a merge would leave in the
 * store. Each test writes a document to a file, runs the check on it, and compares the result
 * together with the captured messages. Both are more lenient than an import in places, so passing
 * them does not mean that an import will succeed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "testing/captured_log.h"
#include "testing/test_support.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/tests/store_fixture.h"

namespace velmor::userdict::testing {
namespace {

using Impact = QuorinUserDictionary::MergeImpact;

class DataFileChecks : public StoreTest {
 protected:
  // Every document goes to the same path, so each call overwrites the one before; the parse error
  // test relies on this name.
  std::string file(const std::string& bytes) { return WriteTestFile("check.json", bytes); }
  std::string clean(const std::string& bytes, bool requireDataKey, bool expected) {
    const std::string path = file(bytes);
    velmor::testing::CapturedLog err;
    EXPECT_EQ(QuorinUserDictionary::isJsonDataClean(path, requireDataKey), expected) << bytes;
    return err.Problems();
  }
  Impact impact(const std::string& bytes, std::string* errors = nullptr) {
    const std::string path = file(bytes);
    velmor::testing::CapturedLog err;
    const Impact result = m_store.analyzeMergeImpact(path);
    const std::string text = err.Problems();
    if (errors) *errors = text;
    return result;
  }
};

// The order is current count, then count after the merge, for words, pairs, triples and blacklist.
// Comparing vectors also fails a list that does not have exactly eight numbers.
void expectCounts(const Impact& i, std::initializer_list<std::int64_t> counts) {
  const std::int64_t got[] = {i.currentWords,    i.wordsAfterMerge,    i.currentBigrams,   i.bigramsAfterMerge,
                              i.currentTrigrams, i.trigramsAfterMerge, i.currentBlacklist, i.blacklistAfterMerge};
  EXPECT_EQ(std::vector<std::int64_t>(std::begin(got), std::end(got)), std::vector<std::int64_t>(counts));
}

TEST_F(DataFileChecks, RequiredFieldsOfTheExaminedTables) {
  ASSERT_GT(m_store.addWord(L"அம்மா அப்பா", std::nullopt, 1, 0, std::nullopt, 0), 0);
  ASSERT_TRUE(m_store.exportDatabaseToJson(TestFile("export.json"), false));
  const std::string exported = ReadFile(TestFile("export.json"));
  EXPECT_EQ(clean(exported, true, true), "");
  EXPECT_EQ(clean(exported, false, true), "");  // its root holds none of the tables

  // A word row that lacks keep, which the cases add or leave out. It has no consonants either:
  // this check passes without them, though an import refuses such a row.
  const std::string word = R"("frequency":1,"id":1,"last_used":0,"word":"a")";
  const struct {
    std::string bytes;
    bool requireDataKey;
    std::string message;  // empty when the file passes
  } cases[] = {
      {R"({"data":{"words":[{)" + word + R"(,"keep":0,"shortcut":null}]}})", true, ""},
      {R"({"data":{"words":[{)" + word + R"(,"keep":0}]}} trailing)", true, ""},  // only the first value is read
      {R"({"data":{"words":[{)" + word + R"(,"keep":null}]}})", true,
       "Error: Missing or null value for field 'keep'\n"},
      {R"({"words":[{)" + word + R"(}]})", false, "Error: Missing or null value for field 'keep'\n"},
      {R"({"data":{"bigrams":[{"id":1}],"words":[{"id":1}]}})", true,
       "Error: Missing or null value for field 'frequency'\n"},
      {R"({"data":{"blacklist":["a"]}})", true, "Error: Missing or null value for field 'word'\n"},
      {R"({"data":{"trigrams":[{"frequency":1,"id":1,"last_used":1,"word1_id":1,"word2_id":2}]}})", true,
       "Error: Missing or null value for field 'word3_id'\n"},
      {R"({"data":{"annotations":[{}],"metadata":[1]}})", true, ""},  // tables not examined
      {R"({"data":[]})", true, ""},
      {R"([1,2])", false, ""},
      {R"({"other":{}})", true, "Error: Missing 'data' key in JSON\n"},
      {R"([{"data":{}}])", true, "Error: Missing 'data' key in JSON\n"},
  };
  for (const auto& c : cases) {
    // An empty message doubles as the expected result true. Each failing case expects a single
    // message, even where several fields or tables are incomplete, because the check stops at the
    // first problem.
    EXPECT_EQ(clean(c.bytes, c.requireDataKey, c.message.empty()), c.message) << c.bytes;
  }
  const std::string parseError = clean("{oops", true, false);
  EXPECT_EQ(parseError.rfind("Error: JSON parse error in file " + TestFile("check.json") + ": ", 0), 0u) << parseError;
  velmor::testing::CapturedLog err;
  const std::string missing = TestFile("missing.json");
  EXPECT_FALSE(QuorinUserDictionary::isJsonDataClean(missing, true));
  EXPECT_EQ(err.Problems(), "Error: Unable to open file " + missing + "\n");
}

TEST_F(DataFileChecks, MergeImpactCounts) {
  ASSERT_GT(m_store.addWord(L"அம்மா அப்பா வீடு", std::nullopt, 1, 0, std::nullopt, 0), 0);  // ids 1..3
  ASSERT_EQ(m_store.addToBlacklist(L"முட்டாள்"), kBlacklistStored);
  // Another store's numbering: its 7 is அம்மா and its 8 அப்பா, so its pair
  // 7-8 is the stored pair; 8-9 is new; 7-99 refers to a word it lacks.
  const std::string doc =
      U8(LR"({"data":{"words":[{"id":7,"word":"அம்மா"},{"id":8,"word":"அப்பா"},{"id":9,"word":"கடல்"},)"
         LR"({"id":10,"word":"கடல்"}],)"
         LR"("bigrams":[{"word1_id":7,"word2_id":8},{"word1_id":8,"word2_id":9},{"word1_id":8,"word2_id":10},)"
         LR"({"word1_id":7,"word2_id":99},{"word1_id":"x","word2_id":8}],)"
         LR"("trigrams":[{"word1_id":7,"word2_id":8,"word3_id":9}],)"
         LR"("blacklist":[{"word":"முட்டாள்"},{"word":"மடையன்"},{"word":5}]}})");
  std::string errors;
  expectCounts(impact(doc, &errors), {3, 4, 2, 3, 1, 2, 1, 2});
  EXPECT_EQ(errors, "");
  // Tables the file lacks keep their current counts.
  expectCounts(impact(R"({"data":{}})"), {3, 3, 2, 2, 1, 1, 1, 1});
  expectCounts(impact(R"({"data":7})"), {3, 3, 2, 2, 1, 1, 1, 1});
}

TEST_F(DataFileChecks, MergeImpactOfUnreadableFiles) {
  ASSERT_GT(m_store.addSingleWord(L"அ", std::nullopt, 1, 0, std::nullopt, 0), 0);
  std::string errors;
  // On failure even the current counts are 0, although the store holds a word, so a caller can't
  // read them as the store's real size.
  expectCounts(impact(R"({"nodata":1})", &errors), {0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(errors, "JSON does not contain 'data' key\n");
  expectCounts(impact("{broken", &errors), {0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(errors.rfind("JSON parsing failed: ", 0), 0u) << errors;
  const std::string missing = TestFile("missing.json");
  velmor::testing::CapturedLog err;
  // Calls the analysis directly, because impact() would first write a file.
  expectCounts(m_store.analyzeMergeImpact(missing), {0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(err.Problems(), "Unable to open file for reading: " + missing + "\n");
}

}  // namespace
}  // namespace velmor::userdict::testing
