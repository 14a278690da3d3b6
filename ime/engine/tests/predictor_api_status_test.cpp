// The flat interface's statuses, argument checks, the engine without a store,
// and the lifetime of the texts it hands out.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "ime/engine/PredictorApi.h"
#include "ime/engine/tests/model_fixtures.h"
#include "ime/engine/tests/predictor_api_fixture.h"
#include "testing/captured_log.h"
#include "testing/small_disk.h"
#include "testing/test_support.h"

extern "C" {
// predictor_api_c_check.c: the interface used from C.
int velmor_c_api_check(const char* modelPath, const char* databasePath);
size_t velmor_c_result_size(void);
// The field numbers follow the order checked in UsableFromC: 0 annotation, 1 frequency, 2 wordId,
// 3 finalScore, 4 userWord, 5 isEmoji. The C source and that test must use the same order, or an
// offset is compared with the wrong field.
size_t velmor_c_result_offset(int field);
}

namespace velmor::enginetest {
namespace {

TEST(FlatInterfaceCreate, AnswersAHandleWithOrWithoutAStatus) {
  velmor::testing::CapturedLog out(true);
  // The start value 7 differs from the expected status, so the check holds only if the call writes
  // it. The second create passes no status pointer at all, since that output is optional.
  PredictorStatus status = 7;
  PredictorHandle* handle = Predictor_Create(0, &status);
  EXPECT_NE(handle, nullptr);
  EXPECT_EQ(status, PREDICTOR_SUCCESS);
  PredictorHandle* second = Predictor_Create(1, nullptr);
  EXPECT_NE(second, nullptr);
  Predictor_Destroy(handle);
  Predictor_Destroy(second);
  // All three releasing functions take null as a no-op, so a caller can release without checking
  // first.
  Predictor_Destroy(nullptr);
  Predictor_FreeResults(nullptr);
  Predictor_FreeString(nullptr);
  const std::string text = out.Notes();
  // The four log lines are searched for as one string, so their order and the absence of anything
  // between them are part of the check. The 0 in debug_mode=0 is the argument of the first create
  // call.
  EXPECT_NE(text.find("Creating predictor in debug_mode=0\n   handle obtained\n"
                      "   setting status = PREDICTOR_SUCCESS\n   returning handle\n"),
            std::string::npos)
      << text;
}

// A failed Initialize must not spoil the handle: a user dictionary can still be attached and
// predictions asked, which then succeed with no words.
TEST(FlatInterfaceCreate, AModelThatDoesNotLoadAnswersInternalErrorAndTheHandleStaysUsable) {
  velmor::testing::CapturedLog out(true);
  PredictorHandle* handle = Predictor_Create(0, nullptr);
  EXPECT_EQ(Predictor_Initialize(handle, "/nonexistent/ta_main.data"), PREDICTOR_ERROR_INTERNAL);
  const std::string dbPath = (velmor::testing::MakeTempDir() / "kivrauser.data").string();
  EXPECT_EQ(Predictor_SetUserDictionary(handle, dbPath.c_str()), PREDICTOR_SUCCESS);
  PredictorResult* results = nullptr;
  // Starts at 5 so that the 0 expected below has to come from the call.
  size_t count = 5;
  EXPECT_EQ(Predictor_GetWordPredictions(handle, u"கல", 0, 0, 10, &results, &count), PREDICTOR_SUCCESS);
  EXPECT_NE(results, nullptr);
  EXPECT_EQ(count, 0u);
  Predictor_FreeResults(results);
  Predictor_Destroy(handle);
  const std::string text = out.Notes();
  // The log carries this line even though the load failed; the outcome is told by "returning
  // success=0" further on. The Tamil enhancer line must be missing, because that step is not
  // reached without a loaded model.
  EXPECT_NE(text.find("predictor initialized successfully\n"), std::string::npos) << text;
  EXPECT_NE(text.find("   trie_path: /nonexistent/ta_main.data\n"), std::string::npos) << text;
  EXPECT_NE(text.find("   returning success=0\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("setting Tamil language enhancer"), std::string::npos) << text;
}

TEST_F(FlatInterfaceTest, NullArgumentsAnswerInvalidArgumentAndLeaveTheOutputsAlone) {
  // The address 0x1 is only a marker to compare with. It is neither read through nor freed.
  PredictorResult* results = reinterpret_cast<PredictorResult*>(0x1);
  size_t count = 42;
  // Captures by reference, so it looks at the outputs as they are when it is called. One check
  // after the ten calls is enough: nothing resets the two variables in between, so a write by any
  // of the calls would still show.
  const auto untouched = [&] { return results == reinterpret_cast<PredictorResult*>(0x1) && count == 42; };
  EXPECT_EQ(Predictor_GetWordPredictions(nullptr, u"க", 0, 0, 10, &results, &count), -1);
  EXPECT_EQ(Predictor_GetWordPredictions(m_handle, nullptr, 0, 0, 10, &results, &count), -1);
  EXPECT_EQ(Predictor_GetWordPredictions(m_handle, u"க", 0, 0, 10, nullptr, &count), -1);
  EXPECT_EQ(Predictor_GetWordPredictions(m_handle, u"க", 0, 0, 10, &results, nullptr), -1);
  EXPECT_EQ(Predictor_GetNgramPredictions(nullptr, u"க", u"", u"", 0, 0, 10, &results, &count), -1);
  EXPECT_EQ(Predictor_GetNgramPredictions(m_handle, nullptr, u"", u"", 0, 0, 10, &results, &count), -1);
  EXPECT_EQ(Predictor_GetNgramPredictions(m_handle, u"க", nullptr, u"", 0, 0, 10, &results, &count), -1);
  EXPECT_EQ(Predictor_GetNgramPredictions(m_handle, u"க", u"", nullptr, 0, 0, 10, &results, &count), -1);
  EXPECT_EQ(Predictor_GetNgramPredictions(m_handle, u"க", u"", u"", 0, 0, 10, nullptr, &count), -1);
  EXPECT_EQ(Predictor_GetNgramPredictions(m_handle, u"க", u"", u"", 0, 0, 10, &results, nullptr), -1);
  EXPECT_TRUE(untouched());

  int64_t value = 0;
  char16_t* converted = nullptr;
  // The calls run while this array is being built, in the order listed, before the loop looks at a
  // single status. The keep argument is refused at 3 and at the largest 32-bit value, while other
  // tests here learn with 0, 1 and 2. Rows for LearnCommittedWord pass null for the part statuses,
  // but each has another argument that is wrong.
  const struct {
    const char* name;
    PredictorStatus status;
  } cases[] = {
      {"Initialize without handle", Predictor_Initialize(nullptr, m_modelPath.c_str())},
      {"Initialize without path", Predictor_Initialize(m_handle, nullptr)},
      {"SetUserDictionary without handle", Predictor_SetUserDictionary(nullptr, m_dbPath.c_str())},
      {"SetUserDictionary without path", Predictor_SetUserDictionary(m_handle, nullptr)},
      {"MaintainDatabase without handle", Predictor_MaintainDatabase(nullptr)},
      {"AddWordEx without handle", Predictor_AddWordEx(nullptr, u"கலம்", 0)},
      {"AddWordEx without word", Predictor_AddWordEx(m_handle, nullptr, 0)},
      {"AddWordEx with keep 3", Predictor_AddWordEx(m_handle, u"கப்பல்", 3)},
      {"AddWordEx with a huge keep", Predictor_AddWordEx(m_handle, u"கப்பல்", 0xFFFFFFFFu)},
      {"AddBigram without second", Predictor_AddBigram(m_handle, u"கலம்", nullptr)},
      {"AddBigram without handle", Predictor_AddBigram(nullptr, u"கலம்", u"கலை")},
      {"AddTrigram without third", Predictor_AddTrigram(m_handle, u"கலம்", u"கலை", nullptr)},
      {"AddTrigram without first", Predictor_AddTrigram(m_handle, nullptr, u"கலை", u"கல")},
      {"LearnCommittedWord without handle", Predictor_LearnCommittedWord(nullptr, u"கலம்", 0, u"", u"", nullptr)},
      {"LearnCommittedWord without word", Predictor_LearnCommittedWord(m_handle, nullptr, 0, u"", u"", nullptr)},
      {"LearnCommittedWord without last word",
       Predictor_LearnCommittedWord(m_handle, u"கலம்", 0, nullptr, u"", nullptr)},
      {"LearnCommittedWord without earlier word",
       Predictor_LearnCommittedWord(m_handle, u"கலம்", 0, u"கலை", nullptr, nullptr)},
      {"LearnCommittedWord with keep 3", Predictor_LearnCommittedWord(m_handle, u"கலம்", 3, u"", u"", nullptr)},
      {"RemoveWord without handle", Predictor_RemoveWord(nullptr, u"கலம்", &value)},
      {"RemoveWord without word", Predictor_RemoveWord(m_handle, nullptr, &value)},
      {"RemoveWord without result", Predictor_RemoveWord(m_handle, u"கலம்", nullptr)},
      {"GetAnnotationsCount without handle", Predictor_GetAnnotationsCount(nullptr, &value)},
      {"GetAnnotationsCount without count", Predictor_GetAnnotationsCount(m_handle, nullptr)},
      {"ImportAnnotations without path", Predictor_ImportAnnotationsFromTextFile(m_handle, nullptr, &value)},
      {"ImportShortcuts without handle", Predictor_ImportShortcutsFromTextFile(nullptr, "x", &value)},
      {"ImportBlacklist without count", Predictor_ImportBlacklistFromTextFile(m_handle, "x", nullptr)},
      {"ConvertToBrahmi without out pointer", Predictor_ConvertToBrahmi(u"க", nullptr)},
  };
  // The statuses were collected beforehand, so the name is what tells which call failed.
  for (const auto& c : cases) EXPECT_EQ(c.status, PREDICTOR_ERROR_INVALID_ARGUMENT) << c.name;
  // Several rows pair a valid word with one bad argument, so an empty table shows that the
  // arguments are checked before anything is written.
  EXPECT_EQ(integer("SELECT COUNT(*) FROM words"), 0) << "nothing was learned";

  // A null text is not an argument error, unlike the null output pointer in the table above: the
  // call succeeds and the converted text is null.
  EXPECT_EQ(Predictor_ConvertToBrahmi(nullptr, &converted), PREDICTOR_SUCCESS);
  EXPECT_EQ(converted, nullptr);
}

TEST_F(FlatInterfaceTest, EmptyAnswersAreNonNullArraysOfNoRecords) {
  // An empty prefix is accepted; a prefix that completes to nothing gives an
  // empty array; so does a next word after a word nobody knows.
  for (const std::u16string prefix : {u"", u"ஜஜஜ", u"abc"}) {
    PredictorResult* results = nullptr;
    // Starts at 7, so a count of 0 below must have been written by the call.
    size_t count = 7;
    EXPECT_EQ(Predictor_GetWordPredictions(m_handle, prefix.c_str(), 0, 0, 10, &results, &count), PREDICTOR_SUCCESS);
    EXPECT_NE(results, nullptr);
    // For the empty prefix only the success and the non-null array are fixed; how many words it
    // brings is left open.
    if (!prefix.empty()) {
      EXPECT_EQ(count, 0u);
    }
    // Even an array of no records is the caller's to release, on each pass of the loop.
    Predictor_FreeResults(results);
  }
  EXPECT_TRUE(next(u"ஜஜஜ", u"").empty());
}

TEST_F(FlatInterfaceTest, ImportsOfMissingFilesAnswerInternalError) {
  velmor::testing::CapturedLog err(true);
  // A valid count pointer is passed, so the error can only come from the file and not from the
  // argument check.
  int64_t count = 5;
  EXPECT_EQ(Predictor_ImportShortcutsFromTextFile(m_handle, "/nonexistent/sys_shortcuts.txt", &count), -4);
  EXPECT_EQ(Predictor_ImportAnnotationsFromTextFile(m_handle, "/nonexistent/sys_annotations.txt", &count), -4);
  EXPECT_EQ(Predictor_ImportBlacklistFromTextFile(m_handle, "/nonexistent/sys_blacklist.txt", &count), -4);
  // The failed imports leave the handle and its store usable.
  EXPECT_EQ(Predictor_MaintainDatabase(m_handle), PREDICTOR_SUCCESS);
}

TEST_F(FlatInterfaceTest, AStoreThatDoesNotOpenIsReportedAndTheModelStillAnswers) {
  velmor::testing::CapturedLog out(true);
  const auto folder = velmor::testing::MakeTempDir("bad");
  // A block of the letter x is not a database, so this file exists and can be read but cannot be
  // used as a store.
  velmor::testing::WriteFile(folder / "garbage.data", std::string(4096, 'x'));
  for (const std::string& path :
       {(folder / "garbage.data").string(), (folder / "missing" / "u.data").string(), folder.string(), std::string()}) {
    // A failed open also gives up the store the fixture had attached: the learning calls below are
    // refused until a good path is set again.
    EXPECT_EQ(Predictor_SetUserDictionary(m_handle, path.c_str()), PREDICTOR_ERROR_INTERNAL) << path;
  }
  // Predictions from the model alone.
  const auto words = WordsOf(predict(u"கல"));
  EXPECT_FALSE(words.empty());
  // Completion treats ல and ள alike here, so the typed கல may also bring words that begin with கள.
  for (const auto& word : words) EXPECT_TRUE(word.starts_with(u"கல") || word.starts_with(u"கள"));
  EXPECT_FALSE(next(u"வணக்கம்", u"").empty());
  EXPECT_FALSE(predict(u"கல", TARGET_SCRIPT_TAMIL, ANNOTATION_MEANING).empty());
  // What needs the store is refused (learning as a store that cannot be
  // written, which a later call may write); the blacklist load and
  // maintenance are no-ops.
  int64_t value = 9;
  EXPECT_EQ(Predictor_AddWordEx(m_handle, u"கப்பல்", 0), PREDICTOR_ERROR_STORE_UNAVAILABLE);
  EXPECT_EQ(Predictor_AddBigram(m_handle, u"கப்பல்", u"கடல்"), PREDICTOR_ERROR_STORE_UNAVAILABLE);
  EXPECT_EQ(Predictor_GetAnnotationsCount(m_handle, &value), PREDICTOR_ERROR_INTERNAL);
  // The empty word asks only for the blacklist to be loaded, which succeeds with result 0 even
  // without a store. A real word has to be removed from the store, so the same call then answers
  // an internal error.
  EXPECT_EQ(Predictor_RemoveWord(m_handle, u"", &value), PREDICTOR_SUCCESS);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(Predictor_RemoveWord(m_handle, u"கலம்", &value), PREDICTOR_ERROR_INTERNAL);
  EXPECT_EQ(Predictor_MaintainDatabase(m_handle), PREDICTOR_SUCCESS);
  // A later good file is taken.
  EXPECT_EQ(Predictor_SetUserDictionary(m_handle, m_dbPath.c_str()), PREDICTOR_SUCCESS);
  // The same word was refused a few calls earlier, so the refusal is not remembered once a store
  // is open.
  EXPECT_EQ(Predictor_AddWordEx(m_handle, u"கப்பல்", 0), PREDICTOR_SUCCESS);
}

// A commit's learning in one call: the word, the pair and the triple asked,
// each answered as its own call would be; a store that cannot be written
// takes none of them.
TEST_F(FlatInterfaceTest, ACommitsLearningIsStoredInOneCall) {
  // Frequencies are summed rather than rows counted, so another use of a known word shows up too.
  // SUM over an empty table is NULL in SQL, and COALESCE turns that into 0.
  const auto rows = [&] {
    return std::to_string(integer("SELECT COALESCE(SUM(frequency), 0) FROM words")) + " words, " +
           std::to_string(integer("SELECT COUNT(*) FROM bigrams")) + " pairs, " +
           std::to_string(integer("SELECT COUNT(*) FROM trigrams")) + " triples";
  };
  // The parts are the statuses of the word, the pair and the triple, in that order; a part that
  // was not asked for answers 0. The call's own status is -4 in the last row although the word
  // itself was stored, so one refused part is enough to make the whole call report failure.
  const struct {
    const char* name;
    const char16_t* word;
    const char16_t* last;
    const char16_t* earlier;
    PredictorStatus status;
    std::vector<PredictorStatus> parts;
    // Totals add up from row to row. They fit one use for each word of each part: the second row
    // adds 1 for the word and 2 for the pair, from 1 to 4; the fourth adds 1, 2 and 3 for the
    // triple, from 5 to 11. In the last row the sum still rises by 2, but no pair or triple is
    // added.
    std::string stored;  // the store after the call
  } cases[] = {
      {"the word alone", u"கப்பல்", u"", u"", 0, {0, 0, 0}, "1 words, 0 pairs, 0 triples"},
      {"with its pair", u"கடல்", u"கப்பல்", u"", 0, {0, 0, 0}, "4 words, 1 pairs, 0 triples"},
      {"an earlier word alone asks for nothing more", u"அலை", u"", u"கடல்", 0, {0, 0, 0}, "5 words, 1 pairs, 0 triples"},
      {"with its pair and triple", u"அலை", u"கடல்", u"கப்பல்", 0, {0, 0, 0}, "11 words, 2 pairs, 1 triples"},
      {"a last word the store refuses", u"மணல்", u"sand", u"அலை", -4, {0, -4, -4}, "13 words, 2 pairs, 1 triples"},
  };
  // The rows share one store and must run in this order; moving or adding one changes the expected
  // totals of those after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled with 9, which is no expected status, so each of the three entries has to be written
    // by the call.
    PredictorStatus parts[3] = {9, 9, 9};
    EXPECT_EQ(Predictor_LearnCommittedWord(m_handle, c.word, 0, c.last, c.earlier, parts), c.status);
    EXPECT_EQ(std::vector<PredictorStatus>(parts, parts + 3), c.parts);
    EXPECT_EQ(rows(), c.stored);
  }

  // Another program holds the write lock past the store's busy wait.
  exec("BEGIN IMMEDIATE");
  PredictorStatus parts[3] = {9, 9, 9};
  // The earlier word is empty, so no triple is asked for and its part stays 0, while the word and
  // the pair both answer that the store is unavailable.
  EXPECT_EQ(Predictor_LearnCommittedWord(m_handle, u"கரை", 0, u"மணல்", u"", parts), PREDICTOR_ERROR_STORE_UNAVAILABLE);
  EXPECT_EQ(std::vector<PredictorStatus>(parts, parts + 3),
            (std::vector<PredictorStatus>{PREDICTOR_ERROR_STORE_UNAVAILABLE, PREDICTOR_ERROR_STORE_UNAVAILABLE, 0}));
  exec("ROLLBACK");
  // The same totals as after the last row of the table, so the refused commit left nothing behind,
  // not even the use of its word.
  EXPECT_EQ(rows(), "13 words, 2 pairs, 1 triples");
}

// A user dictionary that cannot be opened for want of space is told apart
// from one that is damaged; with space it opens.
TEST(FlatInterfaceOnAFullDisk, AUserDictionaryThatCannotBeOpenedForSpaceIsToldApart) {
  // The body needs a small disk it can fill. Without such a folder the test goes to
  // RunThisTestOnSmallDisk at the end; with one it does its work here and returns, so that it does
  // not start another run.
  if (const auto folder = velmor::testing::SmallDiskFolder()) {
    velmor::testing::CapturedLog out(true);
    const std::string made = (*folder / "made.data").string();
    PredictorHandle* handle = Predictor_Create(0, nullptr);
    // A good dictionary is made while there is space, and its handle is destroyed before the disk
    // is filled. The first case below then reopens an existing valid file.
    ASSERT_EQ(Predictor_SetUserDictionary(handle, made.c_str()), PREDICTOR_SUCCESS);
    Predictor_Destroy(handle);
    // Has to be written before the disk is filled, since there would be no room for it afterwards.
    velmor::testing::WriteFile(*folder / "garbage.data", std::string(4096, 'x'));
    ASSERT_TRUE(velmor::testing::FillDisk(*folder));
    // An existing good file and a file yet to be created both answer that the disk is full. The
    // damaged file still answers an internal error, so a full disk does not hide damage.
    const struct {
      std::string path;
      PredictorStatus status;
    } cases[] = {{made, PREDICTOR_ERROR_DISK_FULL},
                 {(*folder / "new.data").string(), PREDICTOR_ERROR_DISK_FULL},
                 {(*folder / "garbage.data").string(), PREDICTOR_ERROR_INTERNAL}};
    handle = Predictor_Create(0, nullptr);
    for (const auto& c : cases) EXPECT_EQ(Predictor_SetUserDictionary(handle, c.path.c_str()), c.status) << c.path;
    // Gives the space back. The name must be that of the file FillDisk writes, or the disk stays
    // full and the reopening fails. The handle that was refused three times is then used again.
    std::filesystem::remove(*folder / "filler");
    EXPECT_EQ(Predictor_SetUserDictionary(handle, made.c_str()), PREDICTOR_SUCCESS);
    Predictor_Destroy(handle);
    return;
  }
  velmor::testing::RunThisTestOnSmallDisk(1024);
}

TEST_F(FlatInterfaceTest, ASecondStoreReplacesTheFirst) {
  const std::string other = (velmor::testing::MakeTempDir("other") / "kivrauser.data").string();
  ASSERT_EQ(Predictor_SetUserDictionary(m_handle, other.c_str()), PREDICTOR_SUCCESS);
  ASSERT_EQ(Predictor_AddWordEx(m_handle, u"கப்பல்", 1), PREDICTOR_SUCCESS);
  // The fixture's query helper reads the first file, not the one just attached.
  EXPECT_EQ(integer("SELECT COUNT(*) FROM words"), 0) << "the first file is no longer written";
  // The model does not know கப்பல், so this one answer must come from the second store.
  EXPECT_EQ(WordsOf(predict(u"கப")), std::vector<std::u16string>{u"கப்பல்"});
}

TEST_F(FlatInterfaceTest, HugeMaximumsAnswerWhatWasFound) {
  addUserWord(u"கப்பம்", 9);
  // Both values overflow easily: the largest plus 1 is 0, and half of it plus 1, doubled, is also
  // 0. A maximum used in such a sum or as a size to reserve would go wrong, so the answers are
  // compared with those of an ordinary request.
  for (const size_t maximum : {std::numeric_limits<size_t>::max(), std::numeric_limits<size_t>::max() / 2 + 1}) {
    EXPECT_EQ(predict(u"கல", TARGET_SCRIPT_TAMIL, ANNOTATION_NONE, maximum).size(), predict(u"கல").size());
    EXPECT_EQ(WordsOf(predict(u"கப", TARGET_SCRIPT_TAMIL, ANNOTATION_NONE, maximum)),
              std::vector<std::u16string>{u"கப்பம்"});
    EXPECT_EQ(next(u"வணக்கம்", u"", u"", maximum).size(), 2u);
  }
}

TEST_F(FlatInterfaceTest, TextsStayValidUntilTheNextPredictionCall) {
  PredictorResult* first = nullptr;
  size_t firstCount = 0;
  ASSERT_EQ(Predictor_GetWordPredictions(m_handle, u"கல", 0, 0, 10, &first, &firstCount), PREDICTOR_SUCCESS);
  // At least two texts are needed, so that the check covers more than the first record.
  ASSERT_GE(firstCount, 2u);
  std::vector<std::u16string> words;
  // The strings above are copies, while these pointers lead into memory the engine keeps.
  // Comparing the two later shows whether that memory was left alone.
  std::vector<const char16_t*> pointers;
  for (size_t i = 0; i < firstCount; ++i) {
    words.emplace_back(first[i].word);
    pointers.push_back(first[i].word);
    EXPECT_NE(first[i].annotation, nullptr);
  }
  // Releasing the array, learning and failing calls leave the texts alone.
  Predictor_FreeResults(first);
  EXPECT_EQ(Predictor_AddWordEx(m_handle, u"கலகம்", 0), PREDICTOR_SUCCESS);
  // The array behind first is already released. The failing call leaves the pointer as it was, so
  // it must not be read or freed again; only the collected pointers are used from here on.
  EXPECT_EQ(Predictor_GetWordPredictions(m_handle, nullptr, 0, 0, 10, &first, &firstCount), -1);
  for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(std::u16string(pointers[i]), words[i]);

  // The next call replaces the texts but not an array still held.
  PredictorResult* held = nullptr;
  size_t heldCount = 0;
  ASSERT_EQ(Predictor_GetWordPredictions(m_handle, u"தமி", 0, 0, 10, &held, &heldCount), PREDICTOR_SUCCESS);
  const double frequency = held[0].frequency;
  // Copied now because the next prediction call ends the life of held[0].word. After that call
  // only the plain numbers in the held array may be read.
  std::u16string heldWord = held[0].word;
  PredictorResult* later = nullptr;
  size_t laterCount = 0;
  ASSERT_EQ(Predictor_GetNgramPredictions(m_handle, u"வணக்கம்", u"", u"", 0, 0, 10, &later, &laterCount), 0);
  EXPECT_EQ(held[0].frequency, frequency);
  EXPECT_EQ(std::u16string(later[0].word), u"நன்றி");
  // Each prediction call hands out its own array, and each has to be released once.
  Predictor_FreeResults(held);
  Predictor_FreeResults(later);
  EXPECT_EQ(heldWord, u"தமிழ்");
}

TEST_F(FlatInterfaceTest, UsableFromC) {
  velmor::testing::CapturedLog out(true);
  // The C check gets a database of its own, so it does not write to the fixture's file.
  const std::string other = (velmor::testing::MakeTempDir("c") / "kivrauser.data").string();
  EXPECT_EQ(velmor_c_api_check(m_modelPath.c_str(), other.c_str()), 0);
  // The record has the same layout in both languages.
  EXPECT_EQ(velmor_c_result_size(), sizeof(PredictorResult));
  EXPECT_EQ(velmor_c_result_offset(0), offsetof(PredictorResult, annotation));
  EXPECT_EQ(velmor_c_result_offset(1), offsetof(PredictorResult, frequency));
  EXPECT_EQ(velmor_c_result_offset(2), offsetof(PredictorResult, wordId));
  EXPECT_EQ(velmor_c_result_offset(3), offsetof(PredictorResult, finalScore));
  EXPECT_EQ(velmor_c_result_offset(4), offsetof(PredictorResult, userWord));
  EXPECT_EQ(velmor_c_result_offset(5), offsetof(PredictorResult, isEmoji));
}

}  // namespace
}  // namespace velmor::enginetest
