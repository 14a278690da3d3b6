/*
 * Checks that a store exported to JSON, plain or scrambled and packed, comes back through a
 * replace or a merge with the right rows, and that a refused import changes nothing. Several tests
 * fill the fixture's store, export it, alter the store, import, and compare table dumps. Others
 * import documents written by hand, to reach input that an export does not produce. Captured
 * messages are compared too, since an import can succeed and still report what it left out.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testing/captured_log.h"
#include "testing/test_support.h"
#include "userdict/DataFileCodec.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/tests/data_file_support.h"
#include "userdict/tests/store_fixture.h"

namespace velmor::userdict::testing {
namespace {

// An export names all seven tables even when they are empty, with keys in byte order and no
// whitespace. The test compares byte for byte, so a change of layout or schema version has to be
// made here too.
const char kFreshStoreDocument[] =
    R"({"data":{"annotations":[],"bigrams":[],"blacklist":[],"metadata":[{"key":"schema_version","value":"1"}],)"
    R"("trigrams":[],"word_representations":[],"words":[]}})";

class DataFiles : public StoreTest {
 protected:
  // Words with and without shortcut and annotation, an emoji entry, pairs
  // and a triple, blacklist entries, another script and a second metadata row.
  static void fill(QuorinUserDictionary& store, RawDb& raw) {
    // This first word gets id 1. The raw INSERT below and the values expected by the merge test
    // rely on that, so new entries belong after it.
    ASSERT_GT(store.addSingleWord(L"அம்மா", L"அம", 1, 0, L"mother", 0), 0);
    ASSERT_GT(store.addSingleWord(L"😀", L"சிரி", 1, 0, kNone, 1), 0);
    // One call with three words stores each of them and also the two pairs and the triple they
    // form, which fills the bigrams and trigrams tables.
    ASSERT_GT(store.addWord(L"அவன் வந்தான் இன்று", kNone, 0, 0, kNone, 0), 0);
    ASSERT_GT(store.addSingleWord(L"வீடு", kNone, 2, 0, L"a \"house\"\n", 0), 0);
    ASSERT_EQ(store.addToBlacklist(L"முட்டாள்*"), kBlacklistStored);
    raw.exec("INSERT INTO word_representations (word_id, script, representation) VALUES (1, 2, 'amma')");
    raw.exec("INSERT INTO metadata (key, value) VALUES ('last_prune', '1700000000')");
    // Gives every word values fixed by its id: id 1 gets frequency 3 and last_used 1700000001, the
    // numbers the merge test expects.
    raw.exec("UPDATE words SET last_used = 1700000000 + id, frequency = id * 3");
  }
  void fill() { fill(m_store, raw()); }
  std::string dump() { return dumpTables(raw().get()); }
  // Builds the packed form by hand. The key is applied before compressing, and the order matters
  // because an import undoes the two steps in reverse.
  static std::string scrambled(std::string text) {
    scrambleWithKey(text, dataFileKey());
    return *zlibCompress(text);
  }
  // Captures the log from before the call, so that refusals can be compared as text. errors is
  // overwritten each time, with an empty text if nothing was reported, so one variable can serve
  // several imports.
  bool import(const std::string& file, bool merge, bool isScrambled, std::string* errors = nullptr) {
    velmor::testing::CapturedLog err;
    const bool result = m_store.importDatabaseFromJson(file, merge, isScrambled);
    const std::string text = err.Problems();
    if (errors) *errors = text;
    return result;
  }
};

TEST_F(DataFiles, PlainExportOfAFreshStore) {
  velmor::testing::CapturedLog err;
  EXPECT_TRUE(m_store.exportDatabaseToJson(TestFile("fresh.json"), false));
  EXPECT_EQ(err.Problems(), "");
  EXPECT_EQ(ReadFile(TestFile("fresh.json")), kFreshStoreDocument);
  // The file was written beside its place and renamed: nothing else is left.
  for (const auto& entry : std::filesystem::directory_iterator(TestRoot())) {
    EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
  }
}

TEST_F(DataFiles, ValuesFollowTheirStorageType) {
  ASSERT_GT(m_store.addSingleWord(L"அ", kNone, 1, 0, kNone, 0), 0);
  raw().exec("UPDATE words SET last_used = 7, frequency = 2");
  // The row 't' covers escaping: the quote and the backslash each gain a backslash, the slash
  // stays bare, and the control character becomes a four-digit hex escape.
  raw().exec("INSERT INTO metadata (key, value) VALUES ('b', x'00ff'), ('n', NULL), ('t', 'a\"\\/\x01')");
  // SQLite keeps 1.5 as a REAL even in an integer column, since converting it would lose the
  // fraction.
  raw().exec("INSERT INTO word_representations (word_id, script, representation) VALUES (1, 1.5, 'r')");
  ASSERT_TRUE(m_store.exportDatabaseToJson(TestFile("types.json"), false));
  const std::string text = ReadFile(TestFile("types.json"));
  EXPECT_NE(text.find(R"({"key":"b","value":"UNSUPPORTED_TYPE"})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"({"key":"n","value":null})"), std::string::npos);
  EXPECT_NE(text.find(R"({"representation":"r","script":1.5,"word_id":1})"), std::string::npos);
  EXPECT_NE(text.find(R"({"key":"t","value":"a\"\\/\u0001"})"), std::string::npos);
  EXPECT_NE(text.find(U8(LR"("words":[{"consonants":"அ","emoji":0,"frequency":2,"id":1,"keep":1,"last_used":7,)"
                         LR"("shortcut":null,"word":"அ"}])")),
            std::string::npos);
  // Back into the store: the blob comes back as its text, null as NULL, and
  // the fraction of a whole-number field is cut off.
  ASSERT_TRUE(import(TestFile("types.json"), false, false));
  EXPECT_EQ(raw().integer("SELECT script FROM word_representations"), 1);
  EXPECT_EQ(raw().text("SELECT value FROM metadata WHERE key = 'b'"), "UNSUPPORTED_TYPE");
  EXPECT_EQ(raw().text("SELECT value FROM metadata WHERE key = 'n'"), "<null>");
  EXPECT_EQ(raw().text("SELECT shortcut FROM words"), "<null>");
}

TEST_F(DataFiles, ScrambledExportUnpacksToThePlainExport) {
  fill();
  ASSERT_TRUE(m_store.exportDatabaseToJson(TestFile("plain.json"), false));
  ASSERT_TRUE(m_store.exportDatabaseToJson(TestFile("packed.data"), true));
  const std::string plain = ReadFile(TestFile("plain.json"));
  const std::string packed = ReadFile(TestFile("packed.data"));
  ASSERT_GE(packed.size(), 6u);
  EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);  // one zlib stream, nothing before it
  // The 100 spare bytes let a document that is slightly too long still unpack, so the size
  // comparison reports it instead of uncompress running out of room.
  std::string text(plain.size() + 100, '\0');
  uLongf length = text.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(text.data()), &length, reinterpret_cast<const Bytef*>(packed.data()),
                       packed.size()),
            Z_OK);
  text.resize(length);
  ASSERT_EQ(text.size(), plain.size());
  const std::string key = dataFileKey();
  ASSERT_EQ(key.size(), 18u);
  // XOR with the repeated key undoes itself; bytes 0 and 18 both use key[0]. Writing the loop out
  // instead of calling scrambleWithKey pins the file format, not just the agreement of two calls.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(text[i] ^ key[i % 18]);
  EXPECT_EQ(text, plain);
}

TEST_F(DataFiles, ScrambleKeyComesFromItsSetting) {
  fill();
  const std::string before = dump();
  // The setting spells the key as 36 hex digits, two for each of the 18 bytes. dataFileKey()
  // follows it while the process runs, so the import after unsetenv uses a different key than the
  // export did.
  setenv("VELMOR_DATAFILE_KEY", "hex:0102030405060708090a0b0c0d0e0f101112", 1);
  ASSERT_EQ(dataFileKey(), std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12"));
  ASSERT_TRUE(m_store.exportDatabaseToJson(TestFile("other-key.data"), true));
  unsetenv("VELMOR_DATAFILE_KEY");
  std::string errors;
  EXPECT_FALSE(import(TestFile("other-key.data"), false, true, &errors));
  // The wrong key shows up in the parser, not in the decompressor: the key was applied before
  // packing, so the stream still inflates, but to text that is not JSON.
  EXPECT_EQ(errors.rfind("JSON parsing failed: ", 0), 0u) << errors;
  EXPECT_EQ(dump(), before);
}

TEST_F(DataFiles, ReplaceRestoresEveryRowWithItsIds) {
  fill();
  const std::string original = dump();
  ASSERT_TRUE(m_store.exportDatabaseToJson(TestFile("backup.data"), true));
  // Change the store every way the file must undo.
  ASSERT_GT(m_store.addSingleWord(L"கடல்", L"அம்ம", 1, 0, L"sea", 0), 0);
  m_store.deleteWord(L"அவன்");
  ASSERT_EQ(m_store.addToBlacklist(L"மடையன்"), kBlacklistStored);
  raw().exec("UPDATE annotations SET annotation = 'changed'");

  std::string errors;
  ASSERT_TRUE(import(TestFile("backup.data"), false, true, &errors)) << errors;
  EXPECT_EQ(errors, "");
  // Equal dumps mean that the added word is gone, the deleted one is back under its old id, and
  // the annotations read as before.
  EXPECT_EQ(dump(), original);
  ASSERT_TRUE(import(TestFile("backup.data"), false, true));
  EXPECT_EQ(dump(), original);

  // Into another, fresh store: the same rows, ids included.
  QuorinUserDictionary second;
  ASSERT_TRUE(second.initialize(TestFile("second.data")));
  velmor::testing::CapturedLog err;
  ASSERT_TRUE(second.importDatabaseFromJson(TestFile("backup.data"), false, true));
  EXPECT_EQ(err.Problems(), "");
  RawDb secondRaw(TestFile("second.data"));
  EXPECT_EQ(dumpTables(secondRaw.get()), original);
}

TEST_F(DataFiles, MergeRaisesCountsAndKeepsStoredValues) {
  fill();
  ASSERT_TRUE(m_store.exportDatabaseToJson(TestFile("mine.json"), false));
  const std::string exported = dump();
  // Merging the store's own file changes nothing, however often.
  ASSERT_TRUE(import(TestFile("mine.json"), true, false));
  EXPECT_EQ(dump(), exported);

  // A stored word under another id with other values.
  raw().exec("UPDATE words SET frequency = 1, last_used = 5, keep = 0, shortcut = NULL WHERE word = '" + U8(L"அம்மா") +
             "'");
  raw().exec("UPDATE annotations SET annotation = 'mine'");
  ASSERT_TRUE(import(TestFile("mine.json"), true, false));
  // The file's larger values win: frequency 1 against 3 gives 3, not the sum 4. A shortcut left
  // NULL would make the whole joined text NULL, so the comparison also shows that it was filled
  // from the file.
  EXPECT_EQ(raw().text("SELECT id || '/' || frequency || '/' || last_used || '/' || keep || '/' || shortcut FROM "
                       "words WHERE word = '" +
                       U8(L"அம்மா") + "'"),
            U8(L"1/3/1700000001/1/அம"));
  EXPECT_EQ(raw().column("SELECT annotation FROM annotations ORDER BY word_id"),
            (std::vector<std::string>{"mine", "mine"}));  // stored annotations stay
  ASSERT_TRUE(import(TestFile("mine.json"), true, false));
  const std::string twice = dump();
  // Repeating the merge tells raising from adding: if counts were added, the two dumps would
  // differ.
  ASSERT_TRUE(import(TestFile("mine.json"), true, false));
  EXPECT_EQ(dump(), twice);
}

// The other store numbered its words otherwise: its pairs, triples,
// annotations and other-script rows must land on the same words here.
TEST_F(DataFiles, MergeOfAnotherStoresFileKeepsRowsWithTheirWords) {
  ASSERT_GT(m_store.addWord(L"அம்மா அப்பா", kNone, 1, 0, kNone, 0), 0);  // ids 1, 2
  ASSERT_GT(m_store.addSingleWord(L"நான்", L"நா", 1, 0, kNone, 0), 0);  // id 3, shortcut நா

  QuorinUserDictionary other;
  ASSERT_TRUE(other.initialize(TestFile("other.data")));
  RawDb otherRaw(TestFile("other.data"));
  // Ids copied without translation would tie rows to the wrong words: the file's pair 1-2 is வீடு
  // கடல், but in the importing store ids 1 and 2 are அம்மா and அப்பா.
  ASSERT_GT(other.addWord(L"வீடு கடல் அம்மா", kNone, 1, 0, kNone, 0), 0);  // ids 1, 2, 3
  ASSERT_GT(other.addSingleWord(L"நதி", L"நா", 1, 0, L"river", 0), 0);  // the shortcut held here
  ASSERT_GT(other.addSingleWord(L"கடல்", kNone, 1, 0, L"sea", 0), 0);
  otherRaw.exec("INSERT INTO word_representations (word_id, script, representation) VALUES (2, 1, 'kadal')");
  ASSERT_TRUE(other.exportDatabaseToJson(TestFile("other.data.export"), true));

  std::string errors;
  ASSERT_TRUE(import(TestFile("other.data.export"), true, true, &errors)) << errors;
  // A shortcut clash does not fail the import; it returns true and reports how many were left out.
  EXPECT_EQ(errors, "Left out 1 shortcuts that other words already hold\n");
  const auto byText = [&](const std::string& sql) { return raw().column(sql); };
  EXPECT_EQ(byText("SELECT w1.word || ' ' || w2.word FROM bigrams b JOIN words w1 ON w1.id = b.word1_id JOIN words "
                   "w2 ON w2.id = b.word2_id ORDER BY 1"),
            (std::vector<std::string>{U8(L"அம்மா அப்பா"), U8(L"கடல் அம்மா"), U8(L"வீடு கடல்")}));
  EXPECT_EQ(byText("SELECT w1.word || ' ' || w2.word || ' ' || w3.word FROM trigrams t JOIN words w1 ON w1.id = "
                   "t.word1_id JOIN words w2 ON w2.id = t.word2_id JOIN words w3 ON w3.id = t.word3_id"),
            (std::vector<std::string>{U8(L"வீடு கடல் அம்மா")}));
  EXPECT_EQ(byText("SELECT w.word || '=' || a.annotation FROM annotations a JOIN words w ON w.id = a.word_id ORDER "
                   "BY 1"),
            (std::vector<std::string>{U8(L"கடல்=sea"), U8(L"நதி=river")}));
  EXPECT_EQ(byText("SELECT w.word || '=' || r.representation FROM word_representations r JOIN words w ON w.id = "
                   "r.word_id"),
            (std::vector<std::string>{U8(L"கடல்=kadal")}));
  // The stored shortcut stays with its word; the file's word comes without it.
  EXPECT_EQ(byText("SELECT word || '/' || COALESCE(shortcut, '-') FROM words WHERE word IN ('" + U8(L"நான்") + "', '" +
                   U8(L"நதி") + "') ORDER BY word"),
            (std::vector<std::string>{U8(L"நதி/-"), U8(L"நான்/நா")}));
  // Three words were here and three are new: வீடு, கடல் and நதி. அம்மா is in both stores and
  // counts once.
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM words"), 6);
  // The joins above silently skip a pair whose word does not exist, so a dangling row has to be
  // counted separately.
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM bigrams WHERE word1_id NOT IN (SELECT id FROM words) OR word2_id NOT "
                          "IN (SELECT id FROM words)"),
            0);
}

TEST_F(DataFiles, RowsOfWordsTheFileDoesNotHoldAreLeftOutOfAMerge) {
  // One annotation and one pair name word 99, which gives the two rows in the message. A reference
  // that leads nowhere costs its row, not the whole import.
  const std::string doc =
      U8(LR"({"data":{"words":[{"consonants":"க","frequency":1,"id":7,"last_used":0,"word":"கா"}],)"
         LR"("annotations":[{"word_id":99,"annotation":"x"},{"word_id":7,"annotation":"car"}],)"
         LR"("bigrams":[{"id":1,"word1_id":7,"word2_id":99,"frequency":1,"last_used":0}]}})");
  std::string errors;
  ASSERT_TRUE(import(WriteTestFile("partial.json", doc), true, false, &errors));
  EXPECT_EQ(errors, "Left out 2 rows that refer to words the file does not hold\n");
  EXPECT_EQ(raw().column("SELECT annotation FROM annotations"), (std::vector<std::string>{"car"}));
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM bigrams"), 0);
}

TEST_F(DataFiles, WordsWithoutIdsAreNumbered) {
  ASSERT_GT(m_store.addWord(L"அ ஆ இ", kNone, 1, 0, kNone, 0), 0);  // ids 1..3
  // A missing id and a null id are treated alike. The rows also lack emoji, keep and shortcut,
  // which an import accepts, whereas a missing consonants field is refused.
  const std::string doc =
      U8(LR"({"data":{"words":[{"consonants":"க","frequency":1,"last_used":0,"word":"க"},)"
         LR"({"consonants":"ச","frequency":1,"id":5,"last_used":0,"word":"ச"},)"
         LR"({"consonants":"ட","frequency":1,"id":null,"last_used":0,"word":"ட"}]}})");
  ASSERT_TRUE(import(WriteTestFile("ids.json", doc), true, false));
  EXPECT_EQ(raw().column("SELECT id || word FROM words WHERE id > 3 ORDER BY id"),
            (std::vector<std::string>{U8(L"4க"), U8(L"5ச"), U8(L"6ட")}));
  // A replace numbers them after every id the file carries.
  ASSERT_TRUE(import(TestFile("ids.json"), false, false));
  // The file's highest id is 5, so க and ட get 6 and 7, although க comes before the word that
  // carries the 5.
  EXPECT_EQ(raw().column("SELECT id || word FROM words ORDER BY id"),
            (std::vector<std::string>{U8(L"5ச"), U8(L"6க"), U8(L"7ட")}));
}

TEST_F(DataFiles, FailedImportsLeaveTheStoreAsItWas) {
  fill();
  ASSERT_TRUE(m_store.exportDatabaseToJson(TestFile("good.json"), false));
  const std::string before = dump();
  // The fields of a row without braces and without a word, so that a case can finish the row with
  // a valid or an invalid word.
  const std::string word = R"("consonants":"க","frequency":1,"id":50,"last_used":0)";
  const std::string goodWord = "{" + word + R"(,"word":"x"})";
  // Plain: the bytes read as plain; Packed: the bytes scrambled and packed,
  // read as scrambled; AsScrambled: the bytes as they are, read as scrambled.
  enum Kind { Plain, Packed, AsScrambled };
  // Several cases sit just past a limit: 101 characters against 100, keep 3 against 2. 1e12
  // exceeds the 32-bit maximum of 2147483647. For parser errors just the fixed start of the
  // message is compared, so the parser's own wording may change.
  const struct {
    std::string bytes;
    Kind kind;
    std::string error;  // the start of what standard error shows
  } cases[] = {
      {"", Plain, "JSON parsing failed: "},
      {"", AsScrambled, "Decompression failed\n"},
      {ReadFile(TestFile("good.json")), AsScrambled, "Decompression failed\n"},
      {scrambled(ReadFile(TestFile("good.json"))), Plain, "JSON parsing failed: "},
      {R"({"data":{}} trailing)", Plain, "JSON parsing failed: "},
      {R"({"data":{}} // comment)", Plain, "JSON parsing failed: "},
      {R"({"x":1})", Plain, "JSON does not contain 'data' key\n"},
      {"[1]", Packed, "JSON does not contain 'data' key\n"},
      {R"({"data":{"words":[{)" + word + R"(,"word":5}]}})", Plain,
       "Invalid row 1 of the words table: field 'word' is not text\n"},
      {R"({"data":{"words":[{"frequency":1,"last_used":0,"word":"x"}]}})", Plain,
       "Invalid row 1 of the words table: field 'consonants' is missing\n"},
      {R"({"data":{"words":[)" + goodWord + ",{" + word + R"(,"word":"y","keep":3}]}})", Plain,
       "Invalid row 2 of the words table: field 'keep' is outside 0..2\n"},
      {R"({"data":{"words":[{)" + word + R"(,"word":")" + std::string(101, 'a') + R"("}]}})", Plain,
       "Invalid row 1 of the words table: field 'word' is longer than 100 characters\n"},
      {R"({"data":{"words":[{)" + word + R"(,"word":"x","shortcut":")" + std::string(101, 'a') + R"("}]}})", Plain,
       "Invalid row 1 of the words table: field 'shortcut' is longer than 100 characters\n"},
      {R"({"data":{"words":[{"consonants":"a","frequency":1e12,"last_used":0,"word":"x"}]}})", Plain,
       "Invalid row 1 of the words table: field 'frequency' is not a 32-bit number\n"},
      {R"({"data":{"words":[{"consonants":"a","frequency":1,"last_used":null,"word":"x"}]}})", Plain,
       "Invalid row 1 of the words table: field 'last_used' is null\n"},
      {R"({"data":{"words":{}}})", Plain, "Invalid words table in the file: not an array of rows\n"},
      {R"({"data":{"blacklist":[1]}})", Plain, "Invalid row 1 of the blacklist table: not an object\n"},
      {R"({"data":{"metadata":[{"key":null,"value":"v"}]}})", Plain,
       "Invalid row 1 of the metadata table: field 'key' is null\n"},
      // A good word first, then a bad pair: the word is rolled back too.
      {R"({"data":{"words":[)" + goodWord +
           R"(],"bigrams":[{"id":"7","word1_id":50,"word2_id":50,)"
           R"("frequency":1,"last_used":0}]}})",
       Packed, "Invalid row 1 of the bigrams table: field 'id' is not a 64-bit number\n"},
  };
  // Both modes must refuse alike. The dump comparison matters most for a replace, which would
  // otherwise discard the stored rows.
  for (bool merge : {true, false}) {
    for (const auto& c : cases) {
      // Packed bytes are scrambled here; AsScrambled bytes are not, yet both are imported as
      // scrambled. That is how bytes that are no zlib stream reach the decompressor.
      const std::string bytes = c.kind == Packed ? scrambled(c.bytes) : c.bytes;
      std::string errors;
      EXPECT_FALSE(import(WriteTestFile("case", bytes), merge, c.kind != Plain, &errors)) << c.bytes;
      EXPECT_EQ(errors.rfind(c.error, 0), 0u) << "merge " << merge << ": " << c.bytes << "\n" << errors;
      EXPECT_EQ(dump(), before) << "merge " << merge << ": " << c.bytes;
    }
  }
  std::string errors;
  EXPECT_FALSE(import(TestFile("nothing.json"), true, false, &errors));
  EXPECT_EQ(errors, "Unable to open file for reading: " + TestFile("nothing.json") + "\n");
}

TEST_F(DataFiles, DataThatHoldsNoTables) {
  fill();
  const std::string before = dump();
  std::string errors;
  EXPECT_TRUE(import(WriteTestFile("five.json", R"({"data":5})"), true, false));
  EXPECT_EQ(dump(), before);
  // A replace would empty the store for a file that holds nothing.
  EXPECT_FALSE(import(TestFile("five.json"), false, false, &errors));
  EXPECT_EQ(errors, "JSON 'data' is not an object of tables\n");
  EXPECT_EQ(dump(), before);
  EXPECT_TRUE(import(WriteTestFile("empty.json", R"({"data":{}})"), true, false));
  EXPECT_EQ(dump(), before);
  // An empty object still counts as an object of tables, so this replace is carried out and
  // empties the store, whereas the data of 5 was refused.
  EXPECT_TRUE(import(TestFile("empty.json"), false, false));  // replace with nothing
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM words"), 0);
}

// A key given twice in an object counts as its last occurrence, as in any
// JSON reader that keeps one value per key; a row's nested values are never
// text or numbers, whatever they hold.
TEST_F(DataFiles, KeysGivenTwiceAndNestedValues) {
  const std::string row = R"({"consonants":"க","frequency":1,"last_used":0,"word":"கல்")";
  // The last "words" is the array, so the 5 before it does not matter. In the first row frequency
  // goes 1, [1], 4 and ends as 4. In the second, the word inside x is ignored, and the row's last
  // own word, கடல், stands with frequency 1. The final null blacklist reads as an absent table,
  // not as an error.
  const std::string doc = R"({"data":{"words":5,"words":[)" + row + R"(,"frequency":[1],"frequency":4},)" + row +
                          R"(,"x":{"word":1},"word":"கடல்"}],"blacklist":[{"word":"ஒன்று"}],"blacklist":null}})";
  ASSERT_TRUE(import(WriteTestFile("twice.json", doc), true, false));
  EXPECT_EQ(raw().column("SELECT word || frequency FROM words ORDER BY word"),
            (std::vector<std::string>{U8(L"கடல்1"), U8(L"கல்4")}));
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM blacklist"), 0);
  // The last "data" holds nothing to import.
  ASSERT_TRUE(
      import(WriteTestFile("data-twice.json", R"({"data":{"blacklist":[{"word":"இல்லை"}]},"data":{}})"), true, false));
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM blacklist"), 0);
  std::string errors;
  // The array comes after a valid word in the same row; as the last occurrence it decides, and the
  // row is refused.
  EXPECT_FALSE(import(WriteTestFile("nested.json", R"({"data":{"words":[)" + row + R"(,"word":["கல்"]}]}})"), true,
                      false, &errors));
  EXPECT_EQ(errors, "Invalid row 1 of the words table: field 'word' is not text\n");
  EXPECT_FALSE(import(WriteTestFile("nested-id.json", R"({"data":{"words":[)" + row + R"(,"id":{"a":[1,2]}}]}})"),
                      false, false, &errors));
  EXPECT_EQ(errors, "Invalid row 1 of the words table: field 'id' is not a 64-bit number\n");
}

TEST_F(DataFiles, ScrambledFilesOfAnyPackingRatio) {
  // Far more than ten times the file's size once inflated.
  const std::string doc = R"({"data":{"metadata":[{"key":"long","value":")" + std::string(200000, 'a') + R"("}]}})";
  // The key repeats every 18 bytes, so the run of one letter becomes a repeating pattern that
  // still packs tightly. An import that sized its buffer as a small multiple of the file would
  // fail here.
  const std::string packed = scrambled(doc);
  ASSERT_LT(packed.size() * 10, doc.size());
  ASSERT_TRUE(import(WriteTestFile("dense.data", packed), true, true));
  EXPECT_EQ(raw().integer("SELECT length(value) FROM metadata WHERE key = 'long'"), 200000);
  // A stream cut short is no file.
  std::string errors;
  EXPECT_FALSE(import(WriteTestFile("cut.data", packed.substr(0, packed.size() / 2)), true, true, &errors));
  EXPECT_EQ(errors, "Decompression failed\n");
}

TEST_F(DataFiles, ImportInsideAnOpenTransactionWritesNothing) {
  ASSERT_TRUE(m_store.exportDatabaseToJson(TestFile("fresh.json"), false));
  // SQLite does not nest BEGIN, so the import cannot start a transaction of its own and returns
  // false.
  ASSERT_TRUE(m_store.executeStatement(u"BEGIN;"));
  std::string errors;
  EXPECT_FALSE(import(TestFile("fresh.json"), true, false, &errors));
  EXPECT_EQ(errors, "");
  // ROLLBACK succeeds only while a transaction is open, so this shows that the refused import left
  // the caller's transaction in place.
  EXPECT_TRUE(m_store.executeStatement(u"ROLLBACK;"));
  velmor::testing::CapturedLog err;
  EXPECT_FALSE(m_store.executeStatement(u"NOT SQL;"));
  EXPECT_EQ(err.Problems(), "Failed to prepare statement: near \"NOT\": syntax error\n");
}

TEST_F(DataFiles, ExportFailuresKeepTheEarlierFile) {
  const std::string missing = TestFile("no/such/folder/out.data");
  velmor::testing::CapturedLog err;
  EXPECT_FALSE(m_store.exportDatabaseToJson(missing, true));
  EXPECT_EQ(err.Problems(), "Unable to open file for writing: " + missing + "\n");

  // A store that cannot be read writes nothing over the earlier file.
  WriteFile(TestFile("keep.json"), "earlier");
  // This store is never initialized, so there is nothing to read. The earlier file survives only
  // if the export does not replace it before the read has succeeded.
  QuorinUserDictionary closed;
  velmor::testing::CapturedLog err2;
  EXPECT_FALSE(closed.exportDatabaseToJson(TestFile("keep.json"), false));
  EXPECT_NE(err2.Problems(), "");
  EXPECT_EQ(ReadFile(TestFile("keep.json")), "earlier");
}

}  // namespace
}  // namespace velmor::userdict::testing
