/*
 * Tests the step between the word dialog and the store: what StoreEntry does with the fields of an
 * entry, what DetailsForEdit fills in before an edit, how a result code becomes a message or an
 * acceptance, and what DeleteEntries removes for each list type. One StoreEntry call adds, edits
 * or blacklists, depending on the entry's original word and its blacklist flag. Results are mostly
 * read back from the store as the joined text word#note|shortcut, where a missing note drops its #
 * and a missing shortcut leaves the bar at the end.
 */
#include <gtest/gtest.h>

#include "apps/wordbench/model/ListTypes.h"
#include "apps/wordbench/model/WordEditing.h"
#include "apps/wordbench/tests/store_test_support.h"

namespace velmor::wordbench::testing {
namespace {

using namespace velmor::wordbench;

class WordEditing : public StoreTest {
 protected:
  EntryResult Add(const std::string& word, const std::string& shortcut = "", const std::string& annotation = "",
                  int listType = kWordsList) {
    // The fields are the original word, the new word, the shortcut, the note and the blacklist
    // flag. An empty original word means an addition; a filled one means an edit of that word.
    return StoreEntry(m_store, {L"", W(word), W(shortcut), W(annotation), false}, listType);
  }
  std::string Details(const std::string& word) { return U8(m_store.getWordDetails(W(word))); }
};

TEST_F(WordEditing, AddsAtTheUserLevelAndTellsTheWindow) {
  const EntryResult added = Add("அம்மா", "அம", "mother");
  // An addition reports success with a positive code, whereas edits and blacklist entries have
  // success codes of their own.
  EXPECT_GT(added.code, 0);
  EXPECT_TRUE(added.added);
  EXPECT_TRUE(added.refresh);
  EXPECT_EQ(Details("அம்மா"), "அம்மா#mother|அம");
  // The word counts at level 1 and not at level 0, which shows the level it was stored at.
  EXPECT_EQ(m_store.getWordCount(1), 1);
  EXPECT_EQ(m_store.getWordCount(0), 0);

  const EntryResult refused = Add("hello");
  EXPECT_EQ(refused.code, userdict::kAddBadWord);
  EXPECT_FALSE(refused.added);
  // Nothing was stored, so the window is not asked to refresh.
  EXPECT_FALSE(refused.refresh);
  // An English word with a Tamil shortcut is stored.
  EXPECT_GT(Add("hello", "ஹலோ").code, 0);
}

TEST_F(WordEditing, EmptyShortcutAndAnnotationAreAbsent) {
  // Two words without a shortcut: the second is not refused as "already used".
  EXPECT_GT(Add("அப்பா").code, 0);
  EXPECT_GT(Add("தம்பி").code, 0);
  EXPECT_EQ(m_store.getAnnotationCount(), 0);  // no empty annotation rows
  EXPECT_EQ(Details("தம்பி"), "தம்பி|");
}

TEST_F(WordEditing, TheEmojiListStoresEmoji) {
  // The list type decides what is stored: from the emoji list the entry counts as an emoji, while
  // அக்கா, added below from the annotations list, leaves that count at 1.
  EXPECT_GT(Add("😀", "சிரி", "", kEmojisList).code, 0);
  EXPECT_EQ(m_store.getEmojiCount(), 1);
  EXPECT_GT(Add("அக்கா", "", "", kAnnotationsList).code, 0);
  EXPECT_EQ(m_store.getEmojiCount(), 1);
}

TEST_F(WordEditing, EditChangesShortcutAndAnnotation) {
  ASSERT_GT(Add("அம்மா", "அம", "mother").code, 0);
  ASSERT_GT(Add("அப்பா", "அப").code, 0);
  // The same word as original and new makes this an edit in place; shortcut and note are both
  // replaced by what is passed, so an empty string removes them.
  auto edit = [&](const std::string& shortcut, const std::string& annotation) {
    return StoreEntry(m_store, {W("அம்மா"), W("அம்மா"), W(shortcut), W(annotation), false}, kWordsList);
  };
  EXPECT_EQ(edit("அமா", "mum").code, userdict::kChangeDone);
  EXPECT_EQ(Details("அம்மா"), "அம்மா#mum|அமா");
  // Another word's shortcut is refused, and nothing changes.
  EXPECT_EQ(edit("அப", "x").code, userdict::kChangeShortcutTaken);
  // அப belongs to அப்பா. The note x is not stored either: a refused shortcut leaves the whole
  // entry as it was.
  EXPECT_EQ(Details("அம்மா"), "அம்மா#mum|அமா");
  // Emptied fields: no shortcut, and the note goes without leaving an empty row.
  const EntryResult cleared = edit("", "");
  EXPECT_EQ(cleared.code, userdict::kChangeDone);
  EXPECT_FALSE(cleared.refresh);  // the caller refreshes after an edit
  EXPECT_EQ(Details("அம்மா"), "அம்மா|");
  EXPECT_EQ(m_store.getAnnotationCount(), 0);
  // Renamed onto a stored word.
  EXPECT_EQ(StoreEntry(m_store, {W("அம்மா"), W("அப்பா"), L"", L"", false}, kWordsList).code, kWordExistsAlready);
}

TEST_F(WordEditing, EditFromTheAnnotationsListKeepsTheShortcut) {
  ASSERT_GT(Add("அம்மா", "அம", "mother").code, 0);
  // The annotations row: word and note, no shortcut cell.
  const userdict::WordDetailsCpp row{W("அம்மா"), std::nullopt, W("mother")};
  // Fetches the shortcut that the row lacks. Without this step the edit below would pass an empty
  // shortcut, which removes the stored one.
  const userdict::WordDetailsCpp details = DetailsForEdit(m_store, kAnnotationsList, row);
  EXPECT_EQ(details.shortcut, W("அம"));
  EXPECT_EQ(StoreEntry(m_store, {details.word, details.word, *details.shortcut, L"mum", false}, kAnnotationsList).code,
            userdict::kChangeDone);
  EXPECT_EQ(Details("அம்மா"), "அம்மா#mum|அம");
  // Other lists' rows already hold everything; a word gone from the store
  // keeps its row.
  EXPECT_EQ(DetailsForEdit(m_store, kWordsList, row).shortcut, std::nullopt);
  // This word is not in the store, so there is nothing to fetch and the row's own note comes back.
  EXPECT_EQ(DetailsForEdit(m_store, kAnnotationsList, {W("இல்லை"), std::nullopt, W("no")}).annotation, W("no"));
}

TEST_F(WordEditing, BlacklistCodes) {
  // The list type is 0 here, so it is the flag that sends the word to the blacklist.
  auto blacklist = [&](const std::wstring& word) { return StoreEntry(m_store, {L"", word, L"", L"", true}, 0); };
  const EntryResult stored = blacklist(W("சனியன்"));
  EXPECT_EQ(stored.code, userdict::kBlacklistStored);
  EXPECT_TRUE(stored.refresh);
  EXPECT_TRUE(EntryAccepted(stored.code, true));
  ASSERT_TRUE(m_store.executeStatement(u"BEGIN IMMEDIATE;"));
  // With சனியன் these make 1000 entries, so the next one is refused as one too many.
  for (const std::wstring& word : TamilWords(999)) ASSERT_EQ(m_store.addToBlacklist(word), userdict::kBlacklistStored);
  ASSERT_TRUE(m_store.executeStatement(u"COMMIT;"));
  const EntryResult full = blacklist(W("முட்டாள்"));
  EXPECT_EQ(full.code, userdict::kBlacklistFull);
  EXPECT_FALSE(EntryAccepted(full.code, true));
}

// Needs no store. The codes are written as plain numbers, so renumbering one breaks this test as
// surely as rewording a message. The flag picks the scale on which a code is read: 0 is accepted
// on both, while 1 is a refusal for the blacklist. A negative code is not always a refusal, as -6
// and -100 show.
TEST(RefusalMessages, TableOfCodes) {
  const struct {
    int code;
    bool blacklist;
    const wchar_t* message;  // null: the dialog closes without one
  } cases[] = {
      {-1, false, L"The word is too long! Try with a shorter word"},
      {-2, false, L"The shortcut entered is invalid! Shorcut must only contain Tamil letters!"},
      {-3, false, L"The word entered is invalid! If there is no shortcut, the word must only contain Tamil letters"},
      {-4, false, L"Maximum number of words exceeded for your usage!"},
      {-5, false, L"The shortcut already used! Shortcuts must be unique."},
      {-6, false, nullptr},
      {-7, false, L"Unexpected error!"},
      {-8, false, L"The word already exists! Edit the existing word instead."},
      {-100, false, nullptr},
      {0, false, nullptr},
      {12, false, nullptr},
      {0, true, nullptr},
      {1, true, L"The blacklist could not be saved! Please try again."},
      {2, true, L"The blacklist is full! Delete some blacklist words and try again."},
  };
  for (const auto& c : cases) {
    const auto message = RefusalMessage(c.code, c.blacklist);
    // A null pointer must not reach the std::wstring constructor, so these rows are compared with
    // an empty optional instead.
    if (c.message) {
      EXPECT_EQ(message, std::wstring(c.message)) << c.code;
    } else {
      EXPECT_EQ(message, std::nullopt) << c.code;
    }
    // The two functions have to agree: an entry is accepted exactly when there is no message for
    // its code.
    EXPECT_EQ(EntryAccepted(c.code, c.blacklist), c.message == nullptr) << c.code;
  }
}

TEST_F(WordEditing, DeletePerListType) {
  ASSERT_EQ(m_store.extractWordsAndNGramsFromText(W("நான் உன்னை பார்த்தேன்")), 3);
  // Makes sure there is a pair to lose; otherwise the empty predictions after the deletion would
  // prove nothing.
  ASSERT_FALSE(m_store.getBigramPredictions(W("நான்")).empty());
  ASSERT_GT(Add("அம்மா", "", "mother").code, 0);
  // Goes to the store directly because the word must be protected, and StoreEntry adds at the user
  // level.
  ASSERT_GT(m_store.addWord(W("இலை"), std::nullopt, userdict::kKeepProtected, 0, W("leaf"), 0), 0);
  ASSERT_EQ(m_store.addToBlacklist(W("சனியன்")), userdict::kBlacklistStored);

  // The three learned words go together with their pairs and triples; the protected one in the
  // same call is passed over.
  DeleteEntries(m_store, kWordsList, {W("நான்"), W("உன்னை"), W("பார்த்தேன்"), W("இலை")});
  EXPECT_EQ(m_store.getWordDetails(W("நான்")), L"WordNotFound");
  EXPECT_TRUE(m_store.getBigramPredictions(W("நான்")).empty());
  EXPECT_TRUE(m_store.getTrigramPredictions(W("நான்"), W("உன்னை")).empty());
  EXPECT_EQ(Details("இலை"), "இலை#leaf|");  // protected: stays

  DeleteEntries(m_store, kAnnotationsList, {W("அம்மா")});
  EXPECT_EQ(Details("அம்மா"), "அம்மா|");  // the word stays, its note goes
  DeleteEntries(m_store, kBlacklistList, {W("சனியன்")});
  EXPECT_TRUE(m_store.getBlacklistedWords().empty());
  // -1 is no list type, so the call changes nothing.
  DeleteEntries(m_store, -1, {W("அம்மா")});
  EXPECT_EQ(Details("அம்மா"), "அம்மா|");
}

}  // namespace
}  // namespace velmor::wordbench::testing
