// The shipped dictionary data built by the build, and the packing tool that
// built it, with the built-in dictionary key.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "apps/dictionary/data/DictionaryPacking.h"
#include "apps/dictionary/data/DictionarySettings.h"
#include "apps/dictionary/data/tests/dictionary_fixture.h"
#include "testing/captured_log.h"

namespace velmor::dictdata::testing {
namespace {

// Looks the name up with find, so a dictionary absent from the result is a plain false and not an
// exception. The whole definition must be equal, but one matching entry among several is enough.
bool hasDefinition(const DictionaryLookup& found, const std::string& dictionary, const std::wstring& definition) {
  const auto entries = found.find(dictionary);
  if (entries == found.end()) return false;
  for (const DictionaryEntry& entry : entries->second) {
    if (entry.definition == definition) return true;
  }
  return false;
}

// Tests that need the shipped data must put a file at m_path before their first store() call,
// because opening a path with no file creates an empty database there.
class ShippedDataTest : public DictionaryTest {};

TEST_F(ShippedDataTest, UnpacksAndItsKnownWordsAreFound) {
  // A key in the environment would replace the built-in one, and everything after this would fail
  // for a reason unrelated to the data.
  ASSERT_EQ(std::getenv("VELMOR_DICTIONARY_KEY"), nullptr);
  ASSERT_TRUE(std::filesystem::exists(VELMOR_DICTIONARY_DATA)) << VELMOR_DICTIONARY_DATA;
  ASSERT_TRUE(unpackShippedDictionary(VELMOR_DICTIONARY_DATA, m_path, dictionaryKey()));

  DictionaryManager& dictionary = store();
  ASSERT_TRUE(dictionary.hasData());
  EXPECT_TRUE(dictionary.GetCustomDictionaryNames().empty());
  const std::pair<int, const char*> shipped[] = {
      {1, "English-Tamil Glossary"}, {2, "Tamil-English Glossary"}, {3, "Country Names"}, {4, "Language Names"}};
  for (const auto& [id, name] : shipped) {
    EXPECT_EQ(dictionary.GetDescriptionForSourceId(id), name);
    // A lower bound, so the shipped lists can change in size without breaking the test.
    EXPECT_GT(dictionary.CountWords(id), 100) << name;
  }

  // Terms of the GTK catalog, both ways, and names of iso-codes.
  EXPECT_TRUE(hasDefinition(dictionary.LookupWord(L"Cancel", kAllDictionaries), "English-Tamil Glossary", L"ரத்து"));
  EXPECT_TRUE(hasDefinition(dictionary.LookupWord(L"அச்சிடு", kAllDictionaries), "Tamil-English Glossary", L"print"));
  const DictionaryLookup india = dictionary.LookupWord(L"india", kAllDictionaries);
  EXPECT_TRUE(hasDefinition(india, "Country Names", L"இந்தியா"));
  EXPECT_TRUE(hasDefinition(dictionary.LookupWord(L"Tamil", kAllDictionaries), "Language Names", L"தமிழ்"));

  std::vector<DictionaryEntry> found;
  dictionary.GetWordsWithString(found, L"canc");
  const std::vector<std::wstring> completed = wordsOf(found);
  // Look-up ignores ASCII case but this comparison does not: the word must be stored as "cancel",
  // although "Cancel" finds it above.
  EXPECT_NE(std::find(completed.begin(), completed.end(), L"cancel"), completed.end());
  // நிரம் (with ர) finds நிறம் ("colour").
  dictionary.FindSimilarWords(found, L"நிரம்", 1.0);
  // One swap of ர and ற costs 0.45, under the threshold of 1.0.
  const std::vector<std::wstring> similar = wordsOf(found);
  EXPECT_NE(std::find(similar.begin(), similar.end(), L"நிறம்"), similar.end());
}

TEST_F(ShippedDataTest, TheDatabaseOpensOnlyWithItsKey) {
  ASSERT_TRUE(unpackShippedDictionary(VELMOR_DICTIONARY_DATA, m_path, dictionaryKey()));
  // Set only after unpacking, which needs the right key. It stays in force below, so
  // dictionaryKey() in the uncompressDB call returns this wrong key too, and the failure shows up
  // at decompression.
  setenv("VELMOR_DICTIONARY_KEY", "another key, 15b", 1);
  try {
    DictionaryManager wrong(m_path);
    ADD_FAILURE() << "opened with another key";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "SQL error: file is not a database");
  }
  velmor::testing::CapturedLog err(true);
  EXPECT_FALSE(uncompressDB(VELMOR_DICTIONARY_DATA, m_folder + "/plain.db", dictionaryKey()));
  EXPECT_EQ(err.Problems(), "Decompression failed. Status: -3\n");
}

// The program's connections share one key derivation for the file (raw key
// and salt); the file stays keyed by the passphrase: a database made before
// opens, and what is written through the derived key reads with the
// passphrase alone.
TEST_F(ShippedDataTest, ConnectionsShareOneKeyDerivationAndTheFileKeepsItsPassphrase) {
  ASSERT_TRUE(unpackShippedDictionary(VELMOR_DICTIONARY_DATA, m_path, dictionaryKey()));
  // The salt is the first 16 bytes of the file. Were it rewritten, the passphrase would derive a
  // different key.
  const std::string salt = ReadFile(m_path).substr(0, 16);
  // Picks a row never viewed, so the count of 1 at the end can come only from the stamp written
  // below.
  const std::int64_t id = raw().integer("SELECT id FROM dictionary WHERE viewed IS NULL LIMIT 1");
  ASSERT_GT(id, 0);
  {
    velmor::testing::CapturedLog log(true, {"store"});
    std::unique_ptr<DictionaryManager> other;
    // Opens a second connection while this thread opens its own, so both may want the key at once.
    // `other` is filled by the thread and may be read only after the join.
    std::thread beside([this, &other] { other = std::make_unique<DictionaryManager>(m_path); });
    DictionaryManager& local = store();
    beside.join();
    // Compares the whole log: a second derivation would add a second line.
    EXPECT_EQ(log.Text(), "Store key derived\n");
    prepareDictionaryKey(m_path);  // as the program's start asks: already there
    EXPECT_EQ(log.Text(), "Store key derived\n");
    ASSERT_TRUE(local.updateViewedTimestamp(static_cast<int>(id)));
    EXPECT_GT(other->CountWords(1), 100);
  }
  EXPECT_EQ(ReadFile(m_path).substr(0, 16), salt);
  // A fresh connection that must find the stamp written through the derived key.
  RawDb byPassphrase(m_path);
  EXPECT_EQ(
      byPassphrase.integer("SELECT COUNT(*) FROM dictionary WHERE viewed IS NOT NULL AND id = " + std::to_string(id)),
      1);
}

// Each step's output file is the next step's input, so one failing command makes the later checks
// fail too.
TEST_F(ShippedDataTest, PackingToolRoundTrip) {
  const std::string tool = VELMOR_DICTPACK;
  const std::string csv = m_folder + "/words.csv";
  // The quotes keep the comma inside the word, giving two fields and not three.
  WriteFile(csv, "kite,பட்டம்\n\"sea, ocean\",கடல்\n");
  const auto run = [&](const std::string& arguments) {
    // Returns the wait status, not the exit code: on Linux the code sits in the second byte, so
    // exit code 2 comes back as 2 << 8, or 512.
    return std::system((tool + " " + arguments + " > /dev/null").c_str());
  };
  EXPECT_EQ(run("import-csv " + csv + " " + m_folder + "/plain.db 5 Mine"), 0);
  EXPECT_EQ(run("compress " + m_folder + "/plain.db " + m_folder + "/packed.data"), 0);
  EXPECT_EQ(run("uncompress " + m_folder + "/packed.data " + m_folder + "/back.db"), 0);
  EXPECT_EQ(ReadFile(m_folder + "/back.db"), ReadFile(m_folder + "/plain.db"));
  // Writes the keyed file to m_path, where the store() call below opens it.
  EXPECT_EQ(run("encrypt " + m_folder + "/back.db " + m_path), 0);
  EXPECT_EQ(store().LookupWord(L"sea, ocean", kAllDictionaries).at("Mine").at(0).definition, L"கடல்");
  EXPECT_NE(run("uncompress " + m_folder + "/missing.data " + m_folder + "/x.db 2> /dev/null"), 0);
  EXPECT_EQ(run("frobnicate 2> /dev/null"), 2 << 8);
}

}  // namespace
}  // namespace velmor::dictdata::testing
