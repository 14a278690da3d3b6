#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <string>
#include <vector>

#include "testing/captured_log.h"
#include "testing/test_support.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/tests/store_fixture.h"
#include "userdict/tests/store_seeding.h"

namespace velmor::userdict::testing {
namespace {

using velmor::testing::MakeTempDir;

const char kWordNamespace[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// A zip archive holding the given entries (name -> bytes), written to a file.
std::string MakeZip(const std::map<std::string, std::string>& entries) {
  static int serial = 0;
  const std::string path = (MakeTempDir("docx") / ("doc" + std::to_string(++serial) + ".docx")).string();
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  EXPECT_NE(archive, nullptr);
  for (const auto& [name, bytes] : entries) {
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    EXPECT_GE(index, 0);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
  }
  EXPECT_EQ(zip_close(archive), 0);
  return path;
}

// A .docx whose main part has the given body (paragraphs in the "w" prefix).
std::string MakeDocx(const std::string& body) {
  return MakeZip(
      {{"[Content_Types].xml", "<Types/>"},
       {"word/document.xml", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document xmlns:w=\"") +
                                 kWordNamespace + "\"><w:body>" + body + "</w:body></w:document>"}});
}

class WordExtraction : public StoreTest {
 protected:
  std::int64_t count(const std::string& table) { return raw().integer("SELECT COUNT(*) FROM " + table); }
  bool hasWord(const std::wstring& word) {
    return raw().integer("SELECT COUNT(*) FROM words WHERE keep = 0 AND word = '" + U8(word) + "'") == 1;
  }
  bool hasPair(const std::wstring& first, const std::wstring& second) {
    const auto next = m_store.getBigramPredictions(first);
    return std::find(next.begin(), next.end(), second) != next.end();
  }
};

TEST_F(WordExtraction, WordsPairsAndTriplesOfText) {
  // Punctuation breaks the pairs: no pair across the full stop.
  EXPECT_EQ(m_store.extractWordsAndNGramsFromText(L"அவன் வந்தான். அவள் போனாள்"), 4);
  EXPECT_TRUE(hasPair(L"அவன்", L"வந்தான்"));
  EXPECT_TRUE(hasPair(L"அவள்", L"போனாள்"));
  EXPECT_FALSE(hasPair(L"வந்தான்", L"அவள்"));
  EXPECT_EQ(count("bigrams"), 2);
  EXPECT_EQ(count("trigrams"), 0);
  EXPECT_EQ(raw().integer("SELECT MAX(keep) FROM words"), 0);

  const struct {
    const wchar_t* text;
    int distinct;
  } cases[] = {
      {L"மழை மழை மழை", 1},  // one word three times
      {L"", 0},
      {L"hello, world 123", 0},  // nothing Tamil
      {L"தமிழ்2024 மொழி", 2},     // a digit ends the word
  };
  for (const auto& c : cases) EXPECT_EQ(m_store.extractWordsAndNGramsFromText(c.text), c.distinct) << U8(c.text);
  EXPECT_TRUE(hasWord(L"தமிழ்"));
  EXPECT_FALSE(hasPair(L"தமிழ்", L"மொழி"));
  EXPECT_EQ(wordInteger("frequency", L"மழை"),
            10);  // three words, two pairs, one triple

  // A line feed does not break a group; three neighbours make a triple.
  EXPECT_EQ(m_store.extractWordsAndNGramsFromText(L"நான்\nநாளை\u00A0வருவேன்"), 3);
  EXPECT_TRUE(hasPair(L"நான்", L"நாளை"));
  EXPECT_EQ(m_store.getTrigramPredictions(L"நான்", L"நாளை"), std::vector<std::wstring>{L"வருவேன்"});
}

// Mined pairs and triples are learned rows: the limit on the user's own words
// does not refuse them.
TEST_F(WordExtraction, PairsAreNotRefusedByTheUserWordLimit) {
  raw().exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
      "INSERT INTO words (word, consonants, keep) SELECT 'w' || i, '', 1 FROM n");
  EXPECT_EQ(m_store.extractWordsAndNGramsFromText(L"புதிய சொல் இங்கே"), 3);
  EXPECT_TRUE(hasPair(L"புதிய", L"சொல்"));
  EXPECT_EQ(count("trigrams"), 1);
}

// A long text is learned in batches, each committed.
TEST_F(WordExtraction, LongGroupsAreLearnedWhole) {
  std::wstring text;
  const std::wstring consonants = L"கசடதபறயரலவழளஙஞணநமன";
  for (wchar_t a : consonants) {
    for (wchar_t b : consonants.substr(0, 12)) text += std::wstring{a, b, L' '};
  }
  const int distinct = m_store.extractWordsAndNGramsFromText(text);
  EXPECT_EQ(distinct, 18 * 12);
  EXPECT_EQ(count("words"), distinct);
  EXPECT_EQ(count("bigrams"), distinct - 1);
  EXPECT_EQ(count("trigrams"), distinct - 2);
}

TEST_F(WordExtraction, TextFiles) {
  const auto dir = MakeTempDir("text");
  WriteFile(dir / "words.txt", "\xEF\xBB\xBF" + U8(L"அவன் வந்தான்\nஅவள் போனாள்\n"));
  EXPECT_EQ(m_store.extractTextFromTxtFile((dir / "words.txt").string()), 4);
  EXPECT_TRUE(hasPair(L"வந்தான்", L"அவள்"));

  WriteFile(dir / "empty.txt", "");
  velmor::testing::CapturedLog out;
  EXPECT_EQ(m_store.extractTextFromTxtFile((dir / "empty.txt").string()), 0);
  EXPECT_EQ(out.Notes(), "The file is empty or could not be read correctly.\n");
  velmor::testing::CapturedLog err;
  EXPECT_EQ(m_store.extractTextFromTxtFile((dir / "missing.txt").string()), 0);
  EXPECT_EQ(err.Problems(), "Error: Unable to open file " + (dir / "missing.txt").string() + "\n");
}

TEST_F(WordExtraction, WordDocumentRunsAndParagraphs) {
  const std::string path = MakeDocx(
      // One word split over two runs, and a run that holds only a blank.
      "<w:p><w:r><w:t>தமி</w:t></w:r><w:r><w:t>ழ்</w:t></w:r><w:r><w:t xml:space=\"preserve\"> </w:t></w:r>"
      "<w:r><w:t>மொழி</w:t></w:r></w:p>"
      // A tab between runs separates words; the next paragraph continues the group.
      "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>"
      "<w:r><w:t>இனிய</w:t><w:tab/><w:t>சொல்</w:t></w:r></w:p>"
      "<w:p/><w:p><w:r><w:t>  </w:t></w:r></w:p>"
      "<w:p><w:r><w:delText>நீக்கியது</w:delText></w:r></w:p>");
  EXPECT_EQ(m_store.extractTextFromDocxFile(path), 4);
  for (const wchar_t* word : {L"தமிழ்", L"மொழி", L"இனிய", L"சொல்"}) EXPECT_TRUE(hasWord(word)) << U8(word);
  EXPECT_TRUE(hasPair(L"தமிழ்", L"மொழி"));
  EXPECT_TRUE(hasPair(L"மொழி", L"இனிய"));
  EXPECT_TRUE(hasPair(L"இனிய", L"சொல்"));
}

// The elements are known by their namespace, whatever its prefix; the same
// local names in another namespace are not document text.
TEST_F(WordExtraction, WordNamespaceMatchedByUri) {
  const std::string path =
      MakeZip({{"word/document.xml", std::string("<document xmlns=\"") + kWordNamespace +
                                         "\" xmlns:o=\"urn:other\"><body><p><r><t>அன்பு</t></r></p>"
                                         "<x:p xmlns:x=\"" +
                                         kWordNamespace +
                                         "\"><x:r><x:t>அறிவு</x:t></x:r></x:p>"
                                         "<o:p><o:r><o:t>ஆசை</o:t></o:r></o:p></body></document>"}});
  EXPECT_EQ(m_store.extractTextFromDocxFile(path), 2);
  EXPECT_TRUE(hasPair(L"அன்பு", L"அறிவு"));
  EXPECT_FALSE(hasWord(L"ஆசை"));
}

// A paragraph inside another (a text box) is a line of its own, after the
// line of the paragraph it stands in; its text is read once.
TEST_F(WordExtraction, NestedParagraphsAreLinesOfTheirOwn) {
  const std::string path = MakeDocx(
      "<w:p><w:r><w:t xml:space=\"preserve\">அன்பு </w:t></w:r>"
      "<w:r><w:txbxContent><w:p><w:r><w:t>அறிவு</w:t></w:r></w:p></w:txbxContent></w:r>"
      "<w:r><w:t>ஆசை</w:t></w:r></w:p>"
      "<w:p><w:r><w:t>இன்பம்</w:t></w:r></w:p>");
  EXPECT_EQ(m_store.extractTextFromDocxFile(path), 4);
  EXPECT_TRUE(hasPair(L"அன்பு", L"ஆசை"));
  EXPECT_TRUE(hasPair(L"ஆசை", L"அறிவு"));
  EXPECT_TRUE(hasPair(L"அறிவு", L"இன்பம்"));
  EXPECT_EQ(count("words"), 4);  // nothing joined across the text box
}

// A small document of paragraphs nested thousands deep is read in one pass:
// empty, it gives nothing; with a word at the bottom, that word.
TEST_F(WordExtraction, DeeplyNestedParagraphs) {
  const int depth = 32000;
  std::string open;
  std::string close;
  for (int i = 0; i < depth; ++i) {
    open += "<w:p>";
    close += "</w:p>";
  }
  EXPECT_EQ(m_store.extractTextFromDocxFile(MakeDocx(open + close)), 0);
  EXPECT_EQ(count("words"), 0);
  EXPECT_EQ(m_store.extractTextFromDocxFile(MakeDocx(open + "<w:r><w:t>ஆழம்</w:t></w:r>" + close)), 1);
  EXPECT_TRUE(hasWord(L"ஆழம்"));
  // A prefix bound to another namespace deep inside is not document text.
  EXPECT_EQ(
      m_store.extractTextFromDocxFile(MakeDocx(open + "<w:r xmlns:w=\"urn:other\"><w:t>வேறு</w:t></w:r>" + close)), 0);
}

// The text stops after the paragraph that takes it past 50000 characters.
TEST_F(WordExtraction, DocumentTextIsCapped) {
  const wchar_t consonants[] = L"கசடதபறயரலவழளஙஞணநமன";
  std::string body;
  int paragraphs = 0;
  for (wchar_t a : std::wstring(consonants)) {
    for (wchar_t b : std::wstring(consonants).substr(0, 6)) {
      // 999 characters: a two-letter word, a blank and Latin filler.
      body += "<w:p><w:r><w:t>" + U8(std::wstring{a, b}) + " " + std::string(996, 'x') + "</w:t></w:r></w:p>";
      ++paragraphs;
    }
  }
  ASSERT_GT(paragraphs, 51);
  EXPECT_EQ(m_store.extractTextFromDocxFile(MakeDocx(body)), 51);  // 51 lines of 1000 characters
}

TEST_F(WordExtraction, DocumentsThatCannotBeRead) {
  const auto dir = MakeTempDir("bad");
  WriteFile(dir / "plain.docx", "this is not a zip archive");
  WriteFile(dir / "empty.docx", "");
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {(dir / "missing.docx").string(), "Failed to read the file"},
      {dir.string(), "Failed to read the file"},
      {(dir / "plain.docx").string(), "Failed to initialize zip reader"},
      {(dir / "empty.docx").string(), "Failed to initialize zip reader"},
      {MakeZip({{"word/other.xml", "<a/>"}}), "Failed to extract word/document.xml"},
      {MakeZip({{"word/document.xml", "<w:document><w:p>"}}), "Failed to parse the XML"},
      // Inflates past 64 MB: refused before it fills memory.
      {MakeZip({{"word/document.xml", "<w:document>" + std::string(std::size_t{64} << 20, ' ') + "</w:document>"}}),
       "Failed to extract word/document.xml: the part is larger than 64 MB"},
  };
  for (const auto& c : cases) {
    velmor::testing::CapturedLog err;
    EXPECT_EQ(m_store.extractTextFromDocxFile(c.path), 0) << c.path;
    EXPECT_EQ(err.Problems(), c.message + "\n") << c.path;
  }
  EXPECT_EQ(count("words"), 0);
}

}  // namespace
}  // namespace velmor::userdict::testing
