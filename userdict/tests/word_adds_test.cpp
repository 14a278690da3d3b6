#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "shared/text/StringConvert.h"
#include "testing/captured_log.h"
#include "testing/test_support.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/StoreError.h"
#include "userdict/tests/store_fixture.h"

namespace velmor::userdict::testing {
namespace {

class WordAdds : public StoreTest {
 protected:
  int add(const std::wstring& word, int keep = 1) { return m_store.addSingleWord(word, kNone, keep, 0, kNone, 0); }
};

// Each case breaks several rules; the code is that of the first check in
// order: length, shortcut, word, keep, limit, shortcut in use.
TEST_F(WordAdds, ResultCodesInOrderOfChecks) {
  ASSERT_GT(m_store.addSingleWord(L"அம்மா", L"அ", 1, 0, kNone, 0), 0);
  const std::wstring longWord(101, L'க');
  const struct {
    std::wstring word;
    std::optional<std::wstring> shortcut;
    int keep;
    int limit;
    int expected;
  } cases[] = {
      {longWord, L"abc", 9, 1, kAddWordTooLong},
      {std::wstring(100, L'க'), kNone, 1, 0, 0},  // exactly 100 characters: stored
      {L"அப்பா", L"abc", 9, 1, kAddBadShortcut},
      {L"அப்பா", L"ா", 9, 1, kAddBadShortcut},
      {L"hello", kNone, 9, 1, kAddBadWord},
      {L"அ ஆ", kNone, 9, 1, kAddBadWord},  // a phrase needs a shortcut
      {L"அப்பா", kNone, 3, 1, kAddBadKeep},
      {L"அப்பா", kNone, -1, 1, kAddBadKeep},
      {L"அப்பா", L"அ", 1, 2, kAddLimitReached},  // two keep-1 words stored, limit 2
      {L"அப்பா", L"அ", 1, 0, kAddShortcutTaken},
      {L"அம்மா", L"அ", 1, 0, kAddShortcutTaken},  // the word's own shortcut too
      {L"hello world", L"ஹ", 1, 0, 0},           // any text with a valid shortcut: stored
      {L"", L"அஆ", 1, 0, kAddBadWord},           // an empty entry is never stored
  };
  for (const auto& c : cases) {
    const int result = m_store.addSingleWord(c.word, c.shortcut, c.keep, c.limit, kNone, 0);
    if (c.expected == 0) {
      EXPECT_GT(result, 0) << U8(c.word);
    } else {
      EXPECT_EQ(result, c.expected) << U8(c.word);
    }
  }
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM words"), 3);
  EXPECT_EQ(raw().text("SELECT shortcut FROM words WHERE word = 'hello world'"), U8(L"ஹ"));
}

TEST_F(WordAdds, NotStoredWhenTheUpsertCannotBePrepared) {
  sqlite3* db = QuorinUserDictionaryTestAccess::connection(m_store);
  ASSERT_EQ(sqlite3_exec(db, "DROP TABLE words;", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(add(L"அம்மா"), kAddNotStored);
}

TEST_F(WordAdds, UpsertCountsUsesUpToTheCap) {
  std::int64_t before = std::time(nullptr);
  const int id = add(L"அம்மா");
  ASSERT_GT(id, 0);
  EXPECT_EQ(wordInteger("frequency", L"அம்மா"), 1);
  EXPECT_TRUE(madeSince(wordInteger("last_used", L"அம்மா"), before)) << wordInteger("last_used", L"அம்மா");
  EXPECT_EQ(raw().text("SELECT consonants FROM words"), U8(L"அமம"));
  raw().exec("UPDATE words SET last_used = 0");
  before = std::time(nullptr);
  EXPECT_EQ(add(L"அம்மா"), id);
  EXPECT_EQ(wordInteger("frequency", L"அம்மா"), 2);
  EXPECT_TRUE(madeSince(wordInteger("last_used", L"அம்மா"), before)) << wordInteger("last_used", L"அம்மா");
  raw().exec("UPDATE words SET frequency = 9999999");
  EXPECT_EQ(add(L"அம்மா"), id);
  EXPECT_EQ(add(L"அம்மா"), id);
  EXPECT_EQ(wordInteger("frequency", L"அம்மா"), 10000000);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM words"), 1);
}

TEST_F(WordAdds, KeepLevelOnlyRises) {
  const struct { int stored, added, result; } cases[] = {{0, 1, 1}, {1, 2, 2}, {2, 0, 2}, {1, 0, 1}, {0, 0, 0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(m_store.deleteAllData());
    ASSERT_GT(add(L"அம்மா", c.stored), 0);
    ASSERT_GT(add(L"அம்மா", c.added), 0);
    EXPECT_EQ(wordInteger("keep", L"அம்மா"), c.result) << c.stored << "->" << c.added;
  }
}

TEST_F(WordAdds, ShortcutAndAnnotationAreStoredAndKept) {
  const int id = m_store.addSingleWord(L"வணக்கம்", L"வ", 1, 0, L"hello", 0);
  ASSERT_GT(id, 0);
  EXPECT_EQ(raw().text("SELECT shortcut FROM words"), U8(L"வ"));
  EXPECT_EQ(raw().text("SELECT annotation FROM annotations WHERE word_id = " + std::to_string(id)), "hello");
  // Re-adding without a shortcut keeps it; empty texts count as none.
  EXPECT_EQ(m_store.addSingleWord(L"வணக்கம்", L"", 1, 0, L"", 0), id);
  EXPECT_EQ(raw().text("SELECT shortcut FROM words"), U8(L"வ"));
  EXPECT_EQ(raw().text("SELECT annotation FROM annotations"), "hello");
  EXPECT_EQ(raw().integer("SELECT frequency FROM words"), 2);
}

TEST_F(WordAdds, NonTamilTextIsAUseOfAStoredEntry) {
  const int id = m_store.addSingleWord(L"😀", L"சிரி", 1, 0, kNone, 1);
  ASSERT_GT(id, 0);
  EXPECT_EQ(raw().text("SELECT consonants || ',' || emoji FROM words"), U8(L"சர,1"));
  {
    velmor::testing::CapturedLog out;
    EXPECT_EQ(m_store.addSingleWord(L"😀", kNone, 0, 0, kNone, 0), id);
    EXPECT_EQ(out.Notes(), "Found word_id: " + std::to_string(id) + "\n" + std::to_string(id) + "\n");
  }
  EXPECT_EQ(raw().text("SELECT frequency || ',' || emoji || ',' || keep FROM words"), "2,1,1");
  {
    velmor::testing::CapturedLog out;
    EXPECT_EQ(m_store.addSingleWord(L"hello", kNone, 0, 0, kNone, 0), kAddBadWord);
    EXPECT_EQ(out.Notes(), "No matching row found.\n0\n");
  }
  // The look-up compares exact bytes.
  EXPECT_EQ(m_store.getEmojiWordId(L"😀", false), id);
  EXPECT_EQ(m_store.getEmojiWordId(L"😁", true), 0);
  EXPECT_EQ(raw().integer("SELECT frequency FROM words"), 2);
}

// A leading U+FEFF or U+FFFE is a character of the text, not a byte-order
// mark: the word, its annotation and a blacklist entry reach the file as
// given and read back so, however often they are written, and the text is
// never the same as the text without it.
TEST_F(WordAdds, TextIsStoredAsGiven) {
  const struct {
    std::wstring text;
    std::wstring shortcut;
  } cases[] = {
      {L"\uFEFFக", L"அ"}, {L"\uFFFEகா", L"ஆ"}, {L"\uFEFF", L"இ"}, {L"\uFEFF\uFEFF\uFEFF", L"ஈ"},
      {L"க\uFEFF", L"உ"}, {L"\uFFFE", L"ஊ"},
  };
  for (const auto& c : cases) {
    const std::string bytes = U8(c.text);
    ASSERT_GT(m_store.addWord(c.text, c.shortcut, 1, 0, c.text, 0), 0) << bytes;
    for (int write = 0; write < 3; ++write) {
      ASSERT_EQ(m_store.changeWordDetails(c.text, c.shortcut, c.text), kChangeDone) << bytes;
    }
    EXPECT_EQ(raw().text("SELECT w.word || '|' || a.annotation FROM words w JOIN annotations a ON a.word_id = w.id "
                         "WHERE w.shortcut = '" +
                         U8(c.shortcut) + "'"),
              bytes + "|" + bytes);
    const std::optional<WordDetailsCpp> details = m_store.findWordDetails(c.text);
    ASSERT_TRUE(details) << bytes;
    EXPECT_EQ(details->word, c.text);
    EXPECT_EQ(details->annotation, c.text);
    EXPECT_EQ(m_store.getWordForShortcut(c.shortcut), c.text);
    EXPECT_EQ(m_store.getAnnotationForWord(c.text).annotation, text::wstringToU16string(c.text));
    EXPECT_EQ(m_store.addToBlacklist(c.text), kBlacklistStored);
    EXPECT_TRUE(m_store.isWordBlacklisted(c.text)) << bytes;
  }
  // Six words, none stored empty and none the same as another.
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM words WHERE length(word) > 0"), 6);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM blacklist"), 6);
  EXPECT_FALSE(m_store.findWordDetails(L"க"));
  EXPECT_FALSE(m_store.isWordBlacklisted(L"க"));
}

TEST_F(WordAdds, EmojiLookUpLeavesTheCallersTransactionOpen) {
  const int id = m_store.addSingleWord(L"😀", L"சிரி", 1, 0, kNone, 1);
  sqlite3* db = QuorinUserDictionaryTestAccess::connection(m_store);
  ASSERT_EQ(sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(m_store.getEmojiWordId(L"😀", true), id);
  EXPECT_EQ(m_store.getEmojiWordId(L"x", true), 0);
  EXPECT_EQ(sqlite3_get_autocommit(db), 0);  // still inside the caller's transaction
  ASSERT_EQ(sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(raw().integer("SELECT frequency FROM words"), 1);
}

TEST_F(WordAdds, LimitCountsOnlyWordsTheUserAdded) {
  for (const wchar_t* w : {L"அ", L"ஆ", L"இ", L"ஈ", L"உ"}) ASSERT_GT(add(w, 0), 0);  // learned
  ASSERT_GT(add(L"ஊ", 2), 0);                                                       // protected
  ASSERT_GT(m_store.addSingleWord(L"😀", L"சிரி", 1, 0, kNone, 1), 0);               // emoji
  EXPECT_GT(m_store.addSingleWord(L"எ", kNone, 1, 2, kNone, 0), 0);
  EXPECT_GT(m_store.addSingleWord(L"ஏ", kNone, 1, 2, kNone, 0), 0);
  EXPECT_EQ(m_store.addSingleWord(L"ஐ", kNone, 1, 2, kNone, 0), kAddLimitReached);
  EXPECT_EQ(m_store.addSingleWord(L"ஐ", kNone, 0, 2, kNone, 0), kAddLimitReached);
  // A word already stored is never refused, learned ones included.
  EXPECT_GT(m_store.addSingleWord(L"எ", kNone, 1, 2, kNone, 0), 0);
  EXPECT_GT(m_store.addSingleWord(L"அ", kNone, 1, 2, kNone, 0), 0);
  EXPECT_EQ(wordInteger("keep", L"அ"), 1);
}

TEST_F(WordAdds, AddWordOfSeveralWords) {
  // Without a shortcut: every word, pair and triple, answered with the last
  // word's id.
  const int last = m_store.addWord(L" அம்மா  அப்பா தாத்தா ", kNone, 0, 0, kNone, 0);
  ASSERT_GT(last, 0);
  EXPECT_EQ(wordInteger("id", L"தாத்தா"), last);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM words"), 3);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM bigrams"), 2);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM trigrams"), 1);
  // With a shortcut the phrase is an entry of its own.
  const int phrase = m_store.addWord(L"அம்மா அப்பா", L"அஅ", 1, 0, L"parents", 0);
  ASSERT_GT(phrase, 0);
  EXPECT_EQ(raw().text("SELECT word FROM words WHERE id = " + std::to_string(phrase)), U8(L"அம்மா அப்பா"));
  EXPECT_EQ(raw().text("SELECT annotation FROM annotations"), "parents");
  // One word goes straight to the single-word add.
  EXPECT_EQ(m_store.addWord(L" தாத்தா\t", kNone, 0, 0, kNone, 0), last);
  // Text that is not Tamil words and blanks, or no word at all, needs a shortcut.
  EXPECT_EQ(m_store.addWord(L"good morning", kNone, 0, 0, kNone, 0), kAddNotStored);
  EXPECT_EQ(m_store.addWord(L"அம்மா\tஅப்பா", kNone, 0, 0, kNone, 0), kAddNotStored);
  EXPECT_EQ(m_store.addWord(L"   ", kNone, 0, 0, kNone, 0), kAddNotStored);
  EXPECT_GT(m_store.addWord(L"good morning", L"கா", 1, 0, kNone, 0), 0);
  // The first refusal ends the operation with its code.
  EXPECT_EQ(m_store.addWord(L"அம்மா அப்பா", kNone, 5, 0, kNone, 0), kAddBadKeep);
}

TEST_F(WordAdds, PairsAndTriplesCountTheirWordsToo) {
  const int pair = m_store.addBigram(L"அம்மா", L"அப்பா", 0, 0);
  ASSERT_GT(pair, 0);
  EXPECT_EQ(wordInteger("frequency", L"அம்மா"), 1);
  EXPECT_EQ(wordInteger("frequency", L"அப்பா"), 1);
  EXPECT_EQ(raw().text("SELECT frequency || ',' || word1_id || ',' || word2_id FROM bigrams"),
            "1," + std::to_string(wordInteger("id", L"அம்மா")) + "," + std::to_string(wordInteger("id", L"அப்பா")));
  EXPECT_EQ(m_store.addBigram(L"அம்மா", L"அப்பா", 0, 0), pair);
  EXPECT_EQ(raw().integer("SELECT frequency FROM bigrams"), 2);
  EXPECT_EQ(wordInteger("frequency", L"அம்மா"), 2);
  raw().exec("UPDATE bigrams SET frequency = 10000000");
  EXPECT_EQ(m_store.addBigram(L"அம்மா", L"அப்பா", 0, 0), pair);
  EXPECT_EQ(raw().integer("SELECT frequency FROM bigrams"), 10000000);
  // A refused word ends the pair with its code; the word before it stays.
  EXPECT_EQ(m_store.addBigram(L"தாத்தா", L"abc", 0, 0), kAddBadWord);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM bigrams"), 1);

  const int triple = m_store.addTrigram(L"அ", L"ஆ", L"இ", 0, 0);
  ASSERT_GT(triple, 0);
  EXPECT_EQ(m_store.addTrigram(L"அ", L"ஆ", L"இ", 0, 0), triple);
  EXPECT_EQ(raw().integer("SELECT frequency FROM trigrams"), 2);
  raw().exec("UPDATE trigrams SET frequency = 10000000");
  EXPECT_EQ(m_store.addTrigram(L"அ", L"ஆ", L"இ", 0, 0), triple);
  EXPECT_EQ(raw().integer("SELECT frequency FROM trigrams"), 10000000);
  EXPECT_EQ(m_store.addTrigram(L"அ", L"ஆ", L"இ", 7, 0), kAddBadKeep);
}

// Counts, from its installation on, the commits of the store's connection
// and the pages each one appends to the write-ahead log.
class CommitWatch {
 public:
  explicit CommitWatch(QuorinUserDictionary& store) : m_db(QuorinUserDictionaryTestAccess::connection(store)) {
    // The log starts empty, so that it holds the watched commits alone.
    EXPECT_EQ(sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr), SQLITE_OK);
    sqlite3_wal_hook(m_db, &CommitWatch::committed, this);
  }
  ~CommitWatch() { sqlite3_wal_hook(m_db, nullptr, nullptr); }
  // The pages of each commit, in order.
  const std::vector<int>& pages() const { return m_pages; }

 private:
  static int committed(void* self, sqlite3*, const char*, int framesInLog) {
    auto* watch = static_cast<CommitWatch*>(self);
    watch->m_pages.push_back(framesInLog - watch->m_frames);
    watch->m_frames = framesInLog;
    return SQLITE_OK;
  }
  sqlite3* m_db;
  int m_frames = 0;
  std::vector<int> m_pages;
};

// A word already stored, used again as it is (the learning of every typed
// word): its row and the two indexes that hold its use count and last use
// change, nothing else; the indexes of its shortcut stay as they were.
// Anything else that changes goes through the whole upsert.
TEST_F(WordAdds, AWordUsedAgainRewritesOnlyWhatItsUseChanges) {
  ASSERT_GT(add(L"அம்மா", 1), 0);
  ASSERT_GT(m_store.addSingleWord(L"😀", L"சிரி", 1, 0, kNone, 1), 0);
  raw().exec("UPDATE words SET last_used = 0");
  const struct {
    const char* name;
    std::wstring word;
    int keep;
    int emoji;
    int pages;  // each index and table of a fresh store is one page
    std::string row;
  } cases[] = {
      {"a use", L"அம்மா", 1, 0, 3, "2,1,0"},
      {"a use with a lower keep level", L"அம்மா", 0, 0, 3, "3,1,0"},
      {"a higher keep level", L"அம்மா", 2, 0, 5, "4,2,0"},
      {"an emoji entry given as a word", L"அம்மா", 2, 1, 5, "5,2,1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CommitWatch watch(m_store);
    const std::int64_t before = std::time(nullptr);
    ASSERT_GT(m_store.addSingleWord(c.word, kNone, c.keep, 0, kNone, c.emoji), 0);
    EXPECT_EQ(watch.pages(), std::vector<int>{c.pages});
    EXPECT_EQ(
        raw().text("SELECT frequency || ',' || keep || ',' || emoji FROM words WHERE word = '" + U8(c.word) + "'"),
        c.row);
    EXPECT_TRUE(madeSince(wordInteger("last_used", c.word), before)) << wordInteger("last_used", c.word);
    EXPECT_EQ(raw().text("SELECT shortcut FROM words WHERE word = '" + U8(c.word) + "'"), "<null>");
  }
  EXPECT_EQ(raw().text("SELECT shortcut FROM words WHERE word = '" + U8(L"😀") + "'"), U8(L"சிரி"));
}

// A commit's learning (word, pair, triple) as one write: one commit for all
// of it; an error inside leaves nothing of it stored, as does a write that
// cannot begin.
TEST_F(WordAdds, WritesTogetherAreOneCommitOrNothing) {
  const auto learn = [&] {
    add(L"கலை", 0);
    m_store.addBigram(L"காலை", L"கலை", 0, 0);
    m_store.addTrigram(L"இனிய", L"காலை", L"கலை", 0, 0);
  };
  {
    CommitWatch watch(m_store);
    m_store.writeTogether(learn);
    EXPECT_EQ(watch.pages().size(), 1u);
  }
  const std::vector<std::string> learned = {U8(L"இனிய 1"), U8(L"கலை 3"), U8(L"காலை 2")};
  const std::string rows = "SELECT word || ' ' || frequency FROM words ORDER BY word";
  EXPECT_EQ(raw().column(rows), learned);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM bigrams") + raw().integer("SELECT COUNT(*) FROM trigrams"), 2);

  EXPECT_THROW(m_store.writeTogether([&] {
    learn();
    throw StoreError(SQLITE_FULL, "database or disk is full");
  }),
               StoreError);
  raw().exec("BEGIN IMMEDIATE");
  EXPECT_THROW(m_store.writeTogether(learn), StoreError);
  raw().exec("ROLLBACK");
  EXPECT_EQ(raw().column(rows), learned);
  EXPECT_EQ(raw().integer("SELECT MAX(frequency) FROM bigrams") + raw().integer("SELECT MAX(frequency) FROM trigrams"),
            2);
}

// Every row of a store but the times of last use.
std::vector<std::string> RowsOf(const std::string& path) {
  RawDb db(path);
  std::vector<std::string> rows = db.column(
      "SELECT id || ' ' || word || ' ' || consonants || ' ' || IFNULL(shortcut, '-') || ' ' || frequency || "
      "' ' || keep || ' ' || emoji FROM words ORDER BY id");
  for (const char* sql : {"SELECT word1_id || ' ' || word2_id || ' ' || frequency FROM bigrams ORDER BY id",
                          "SELECT word1_id || ' ' || word2_id || ' ' || word3_id || ' ' || frequency FROM trigrams "
                          "ORDER BY id"}) {
    const std::vector<std::string> more = db.column(sql);
    rows.insert(rows.end(), more.begin(), more.end());
  }
  return rows;
}

// A commit's learning with each word's uses counted at once leaves the store
// as the adds one by one (addWord, addBigram, addTrigram) do; words that the
// adds would not take as they are are left to them.
TEST(CommitLearning, CountingEachWordOnceStoresWhatTheAddsStore) {
  const struct {
    const char* name;
    std::wstring word, last, earlier;
    int keep;
    bool counted;  // learnInOneWrite took it
  } cases[] = {
      {"new words", L"கடல்", L"அலை", L"மணல்", 0, true},
      {"known words", L"அம்மா", L"அப்பா", L"தாத்தா", 0, true},
      {"a kept word", L"அம்மா", L"அப்பா", L"", 1, true},
      {"the word alone", L"அம்மா", L"", L"", 2, true},
      {"the same word thrice", L"அம்மா", L"அம்மா", L"அம்மா", 1, true},
      {"a word stored as an emoji entry", L"சிரி", L"அம்மா", L"", 0, true},
      {"a count at its cap", L"பாட்டி", L"அம்மா", L"அப்பா", 0, true},
      {"a word that is no Tamil word", L"அம்மா", L"hello", L"அப்பா", 0, false},
      {"a phrase", L"அம்மா அப்பா", L"தாத்தா", L"", 0, false},
      {"a keep level the adds refuse", L"அம்மா", L"அப்பா", L"", 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto folder = velmor::testing::MakeTempDir("learning");
    const std::string once = (folder / "once.data").string(), adds = (folder / "adds.data").string();
    for (const std::string& path : {once, adds}) {
      QuorinUserDictionary store;
      ASSERT_TRUE(store.initialize(path));
      ASSERT_GT(store.addSingleWord(L"அம்மா", kNone, 1, 0, kNone, 0), 0);
      ASSERT_GT(store.addSingleWord(L"அப்பா", kNone, 0, 0, kNone, 0), 0);
      ASSERT_GT(store.addSingleWord(L"தாத்தா", kNone, 0, 0, kNone, 0), 0);
      ASSERT_GT(store.addSingleWord(L"சிரி", L"சி", 1, 0, kNone, 1), 0);
      ASSERT_GT(store.addSingleWord(L"பாட்டி", kNone, 0, 0, kNone, 0), 0);
      RawDb(path).exec("UPDATE words SET frequency = 9999999 WHERE id = 5");
    }
    {
      QuorinUserDictionary store;
      ASSERT_TRUE(store.initialize(once));
      EXPECT_EQ(store.learnInOneWrite(c.word, c.keep, c.last, c.earlier), c.counted);
    }
    if (!c.counted) {
      EXPECT_EQ(RowsOf(once), RowsOf(adds)) << "nothing was written";
      continue;
    }
    {
      QuorinUserDictionary store;
      ASSERT_TRUE(store.initialize(adds));
      store.addWord(c.word, kNone, c.keep, 0, kNone, 0);
      if (!c.last.empty()) store.addBigram(c.last, c.word, 0, 0);
      if (!c.last.empty() && !c.earlier.empty()) store.addTrigram(c.earlier, c.last, c.word, 0, 0);
    }
    EXPECT_EQ(RowsOf(once), RowsOf(adds));
  }
}

TEST_F(WordAdds, FailedWriteIsReportedNotAnswered) {
  // The other program holds the write lock past the busy timeout.
  raw().exec("BEGIN EXCLUSIVE");
  try {
    add(L"அம்மா");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "SQL error while addSingleWord: database is locked");
  }
  raw().exec("ROLLBACK");
  EXPECT_GT(add(L"அம்மா"), 0);
}

TEST_F(WordAdds, EnsureUniqueShortcutClearsOtherRows) {
  raw().exec("INSERT INTO words (word, consonants, shortcut) VALUES ('a', 'a', 'x'), ('b', 'b', NULL)");
  m_store.ensureUniqueShortcut(L"b", L"x");
  EXPECT_EQ(raw().text("SELECT shortcut FROM words WHERE word = 'a'"), "<null>");
  raw().exec("UPDATE words SET shortcut = 'y' WHERE word = 'b'");
  m_store.ensureUniqueShortcut(L"b", L"y");
  EXPECT_EQ(raw().text("SELECT shortcut FROM words WHERE word = 'b'"), "y");
}

}  // namespace
}  // namespace velmor::userdict::testing
