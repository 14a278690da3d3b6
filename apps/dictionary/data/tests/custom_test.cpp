// The user's own dictionaries: import of custom dictionary files, ids by
// name, deletion, the list of names and the JSON import.
#include <nlohmann/json.hpp>

#include "apps/dictionary/data/CustomDictionaryText.h"
#include "apps/dictionary/data/tests/dictionary_fixture.h"

namespace velmor::dictdata::testing {
namespace {

class CustomTest : public DictionaryTest {
 protected:
  // A shipped dictionary (id 1) holding "வீடு".
  void SetUp() override {
    DictionaryTest::SetUp();
    makeDictionary({{1, "Glossary"}}, {{"வீடு", "house", 1}});
  }
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string path = m_folder + "/" + name;
    WriteFile(path, bytes);
    return path;
  }
  std::int64_t rows(int source) {
    return raw().integer("SELECT COUNT(*) FROM dictionary WHERE source = " + std::to_string(source));
  }
};

TEST_F(CustomTest, ImportsAFileIntoANewDictionaryNumbered101) {
  const std::string path = file("words.csv",
                                "# my words\n"
                                "\n"
                                "  dictionary , Animals \n"
                                "யானை,elephant\n"
                                "பூனை,\"cat, a small pet\"\n"
                                "no comma here\n"
                                "நாய்,dog,extra field\n"
                                "   # indented comment,with comma\n"
                                "வீடு,home\n");
  EXPECT_EQ(store().ImportCsvData(path), 4);
  EXPECT_EQ(store().GetCustomDictionaryNames(), (std::vector<std::wstring>{L"Animals"}));
  EXPECT_EQ(store().GetSourceIdForDescription(L"Animals"), 101);
  EXPECT_EQ(raw().text("SELECT definition FROM dictionary WHERE word = 'பூனை'"), "cat, a small pet");
  EXPECT_EQ(raw().text("SELECT definition FROM dictionary WHERE word = 'நாய்'"), "dog");

  // A shipped word added to the custom dictionary is listed under both.
  const DictionaryLookup found = DictionaryManager(m_path).LookupWord(L"வீடு", kAllDictionaries);
  EXPECT_EQ(found.size(), 2u);
  EXPECT_EQ(found.at("Animals").at(0).definition, L"home");

  // The same file again adds nothing; the dictionary is listed once.
  EXPECT_EQ(store().ImportCsvData(path), 0);
  EXPECT_EQ(store().GetCustomDictionaryNames().size(), 1u);
  // Another file naming it adds to it.
  EXPECT_EQ(store().ImportCsvData(file("more.txt", "DICTIONARY,Animals\nகுதிரை,horse\n")), 1);
  EXPECT_EQ(rows(101), 5);
}

TEST_F(CustomTest, HeaderResults) {
  struct Case {
    const char* bytes;
    int result;
  } cases[] = {
      {"word,definition\nDICTIONARY,Late\n", -1},  // first two-field line is no header
      {"DICTIONARY,\nசொல்,word\n", -1},             // a header needs a name (one field only: skipped)
      {"DICTIONARY, \nசொல்,word\n", -1},            // a blank name
      {"\xEF\xBB\xBF"
       "DICTIONARY,Marked\n",
       -1},                                     // a byte-order mark is part of the first field
      {"DICTIONARY,Glossary\nசொல்,word\n", -2},  // the shipped dictionary's name
      {"", 0},                                  // nothing at all
  };
  for (const Case& c : cases) EXPECT_EQ(store().ImportCsvData(file("header.csv", c.bytes)), c.result) << c.bytes;
  EXPECT_EQ(rows(1), 1);
  EXPECT_EQ(store().ImportCsvData(m_folder + "/missing.csv"), 0);
  EXPECT_TRUE(store().GetCustomDictionaryNames().empty());

  // Comments, blank lines and a header only: a new, empty dictionary.
  EXPECT_EQ(store().ImportCsvData(file("empty.csv", "# nothing\n\nDICTIONARY,Empty\n\n")), 0);
  EXPECT_EQ(store().GetCustomDictionaryNames(), (std::vector<std::wstring>{L"Empty"}));
}

TEST_F(CustomTest, LineEndsQuotesAndBadText) {
  // "word," has one field with LF, but keeps an empty definition with CR LF.
  EXPECT_EQ(store().ImportCsvData(file("crlf.csv", "DICTIONARY,Ends\r\nalpha,\nbeta,\r\n\"a \"\"q\"\" b\",x\r\n")), 2);
  EXPECT_EQ(raw().column("SELECT word || '=' || definition FROM dictionary WHERE source = 101 ORDER BY id"),
            (std::vector<std::string>{"beta=", "a q b=x"}));

  // Invalid UTF-8 in the 10th data line ends the file there; the part of that
  // line before the bad byte still counts when it holds two fields.
  std::string text = "DICTIONARY,Broken\n";
  for (int i = 1; i <= 9; ++i) text += "w" + std::to_string(i) + ",d\n";
  text += "w10,d\xFF tail\nw11,d\n";
  EXPECT_EQ(store().ImportCsvData(file("bad.csv", text)), 10);
  EXPECT_EQ(raw().text("SELECT definition FROM dictionary WHERE word = 'w10'"), "d");
}

TEST_F(CustomTest, OneImportAddsAtMost2500Entries) {
  std::string text = "DICTIONARY,Big\n";
  for (int i = 0; i < 3000; ++i) text += "word" + std::to_string(i) + ",meaning\n";
  EXPECT_EQ(store().ImportCsvData(file("big.csv", text)), 2500);
  EXPECT_EQ(rows(101), 2500);
  EXPECT_EQ(raw().text("SELECT MAX(id) FROM dictionary WHERE word = 'word2499'"), "2501");
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM dictionary WHERE word = 'word2500'"), 0);
}

TEST_F(CustomTest, NewIdsFollowTheHighestId) {
  EXPECT_EQ(store().GetSourceIdForDescription(L"Glossary"), 1);
  raw().exec("INSERT INTO sources (id, description) VALUES (2, 'b'), (3, 'c'), (4, 'd'), (5, 'e'), (130, 'Old')");
  EXPECT_EQ(store().GetSourceIdForDescription(L"New"), 131);
  EXPECT_EQ(store().GetSourceIdForDescription(L"New"), 131);
  EXPECT_EQ(store().GetSourceIdForDescription(L"Newer"), 132);
  EXPECT_EQ(store().GetCustomDictionaryNames(), (std::vector<std::wstring>{L"Old", L"New", L"Newer"}));
}

TEST_F(CustomTest, AnEmptySourcesTableStartsAt101) {
  raw().exec("DELETE FROM sources");
  EXPECT_EQ(store().GetSourceIdForDescription(L"First"), 101);
}

TEST_F(CustomTest, DeletionRemovesEntriesAndNameTogether) {
  ASSERT_EQ(store().ImportCsvData(file("a.csv", "DICTIONARY,Mine\nஒன்று,one\nஇரண்டு,two\n")), 2);
  EXPECT_EQ(store().DeleteCustomWords(99), 0);
  EXPECT_EQ(store().DeleteCustomWords(1), 0);
  EXPECT_EQ(rows(1), 1);
  EXPECT_EQ(store().DeleteCustomWords(101), 2);
  EXPECT_EQ(rows(101), 0);
  EXPECT_TRUE(store().GetCustomDictionaryNames().empty());
  EXPECT_EQ(store().DeleteCustomWords(150), 0);

  // A failing deletion changes nothing: a trigger refuses the name's removal.
  ASSERT_EQ(store().ImportCsvData(file("b.csv", "DICTIONARY,Kept\nமூன்று,three\n")), 1);
  const int kept = store().GetSourceIdForDescription(L"Kept");
  EXPECT_EQ(kept, 101);  // the highest id was deleted, so its number is free again
  raw().exec("CREATE TRIGGER keep BEFORE DELETE ON sources BEGIN SELECT RAISE(ABORT, 'kept'); END");
  ASSERT_EQ(raw().integer("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'sources'"), 1);
  try {
    store().DeleteCustomWords(kept);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "Deletion of source failed: kept");
  }
  EXPECT_EQ(rows(kept), 1);
}

TEST_F(CustomTest, AddWordRefusesOnlyTheSameEntry) {
  EXPECT_FALSE(store().AddWord(u"வீடு", u"house", 1));
  EXPECT_TRUE(store().AddWord(u"வீடு", u"house", 101));
  EXPECT_TRUE(store().AddWord(u"வீடு", u"home", 1));
  EXPECT_TRUE(store().AddWord(u"BOOK", u"x", 1));
  EXPECT_FALSE(store().AddWord(u"book", u"x", 1));  // ASCII letters compare without case
}

class JsonImportTest : public DictionaryTest {};

TEST_F(JsonImportTest, InsertsMembersInKeyOrder) {
  DictionaryManager& dictionary = store();
  ASSERT_FALSE(dictionary.hasData());
  EXPECT_TRUE(dictionary.ImportJsonData(R"({"zebra": "வரிக்குதிரை", "apple": "ஆப்பிள்"})", 120));
  EXPECT_TRUE(dictionary.hasData());
  EXPECT_EQ(raw().column("SELECT word FROM dictionary ORDER BY id"), (std::vector<std::string>{"apple", "zebra"}));
  EXPECT_THROW(dictionary.ImportJsonData(R"({"a": "x", "b": 5, "c": "y"})", 120), nlohmann::json::type_error);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM dictionary WHERE word = 'a'"), 1);
  EXPECT_EQ(raw().integer("SELECT COUNT(*) FROM dictionary WHERE word = 'c'"), 0);
  EXPECT_THROW(dictionary.ImportJsonData("{oops", 120), nlohmann::json::parse_error);
}

TEST(CustomDictionaryText, SplittingTrimmingAndComments) {
  struct Case {
    std::wstring line;
    std::vector<std::wstring> fields;
  } cases[] = {
      {L"a,b", {L"a", L"b"}},
      {L"a,,b", {L"a", L"", L"b"}},
      {L"word,", {L"word"}},
      {L"word,\r", {L"word", L"\r"}},
      {L"\"x, y\",z", {L"x, y", L"z"}},
      {L"\"say \"\"hi\"\"\"", {L"say hi"}},
      {L"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_csv(c.line), c.fields);
  EXPECT_EQ(trim(L" \t x y \r\n"), L"x y");
  EXPECT_EQ(trim(L" \r\n"), L"");
  EXPECT_TRUE(isAComment(L"  # note"));
  EXPECT_FALSE(isAComment(L"a # note"));
  EXPECT_FALSE(isAComment(L"   "));
  EXPECT_EQ(toUpperCase(L"dictionary அ"), L"DICTIONARY அ");
}

}  // namespace
}  // namespace velmor::dictdata::testing
