// The merge of the service's and the local entries, and the encyclopaedia
// addresses.
#include <gtest/gtest.h>

#include <cstdlib>

#include "apps/dictionary/app/model/EntryMerge.h"
#include "apps/dictionary/app/model/WikipediaAddress.h"

namespace velmor::dictapp {
namespace {

dictdata::DictionaryEntry E(const std::wstring& definition) {
  dictdata::DictionaryEntry entry;
  entry.word = L"river";
  entry.definition = definition;
  return entry;
}

// Reduces the groups to their definitions so that they compare with a literal. A name is added
// only with its first entry, so a group without entries does not show in the result.
std::map<std::string, std::vector<std::wstring>> Texts(const dictdata::DictionaryLookup& groups) {
  std::map<std::string, std::vector<std::wstring>> texts;
  for (const auto& [name, entries] : groups)
    for (const dictdata::DictionaryEntry& entry : entries) texts[name].push_back(entry.definition);
  return texts;
}

// In a shared group the service's texts come first, even an empty one, and the local texts follow.
// "Local only" has just an empty local definition, so nothing of it is left.
TEST(EntryMerge, ServiceGroupsComeFirstAndLocalEntriesNeedADefinition) {
  const dictdata::DictionaryLookup service = {{"Glossary", {E(L"நதி"), E(L"")}}, {"Online", {E(L"stream")}}};
  const dictdata::DictionaryLookup local = {
      {"Glossary", {E(L"ஆறு"), E(L"")}}, {"Local only", {E(L"")}}, {"Names", {E(L"x")}}};
  EXPECT_EQ(Texts(MergeLocalAndRemoteEntries(service, local)),
            (std::map<std::string, std::vector<std::wstring>>{
                {"Glossary", {L"நதி", L"", L"ஆறு"}}, {"Names", {L"x"}}, {"Online", {L"stream"}}}));
  // Without service groups: the local ones with a definition.
  EXPECT_EQ(Texts(MergeLocalAndRemoteEntries({}, local)),
            (std::map<std::string, std::vector<std::wstring>>{{"Glossary", {L"ஆறு"}}, {"Names", {L"x"}}}));
  // Checked on the merge itself, since Texts would hide a group without entries.
  EXPECT_TRUE(MergeLocalAndRemoteEntries({}, {}).empty());
}

// "Z" (0x5A) sorts before "a" (0x61), and both before the Tamil letters. "apple" has no entries
// and still keeps its name, so the size is 3.
TEST(EntryMerge, DefinitionsByNameInCodePointOrder) {
  const DefinitionsMap map = DefinitionsOf({{"தமிழ்", {E(L"b")}}, {"Zed", {E(L"a"), E(L"c")}}, {"apple", {}}});
  // The iterator is advanced twice below, which needs three elements.
  ASSERT_EQ(map.size(), 3u);
  auto it = map.begin();
  EXPECT_EQ(it->first, L"Zed");
  EXPECT_EQ(it->second, (std::vector<std::wstring>{L"a", L"c"}));
  EXPECT_EQ((++it)->first, L"apple");
  EXPECT_EQ((++it)->first, L"தமிழ்");
}

TEST(WikipediaAddressTest, SiteByFirstLetterAndBytesEncodedInLowerCase) {
  // Values set in the environment would replace the default sites that the table expects.
  unsetenv("VELMOR_WIKIPEDIA_URL");
  unsetenv("VELMOR_TAMIL_WIKIPEDIA_URL");
  struct Case {
    std::wstring word;
    bool dark;
    std::string address;
  };
  // A digit and "é" go to the Tamil site. "é" is encoded as its two UTF-8 bytes, and "&" must be
  // encoded or it would end the title parameter.
  const Case cases[] = {
      {L"River bank", false, "https://wikipedia.org/w/index.php?title=River%20bank"},
      {L"zebra", true, "https://wikipedia.org/w/index.php?vectornightmode=1&title=zebra"},
      {L"தமிழ்", false, "https://ta.wikipedia.org/w/index.php?title=%e0%ae%a4%e0%ae%ae%e0%ae%bf%e0%ae%b4%e0%af%8d"},
      {L"1984", false, "https://ta.wikipedia.org/w/index.php?title=1984"},
      {L"éclair", false, "https://ta.wikipedia.org/w/index.php?title=%c3%a9clair"},
      {L"-a.b_c~d+e&f", true, "https://ta.wikipedia.org/w/index.php?vectornightmode=1&title=-a.b_c~d%2be%26f"},
  };
  for (const Case& c : cases) EXPECT_EQ(WikipediaAddress(c.word, c.dark), c.address);

  // The sites are settings (the tests' stand-ins).
  setenv("VELMOR_WIKIPEDIA_URL", "http://127.0.0.1:9/", 1);
  // One base ends in a slash and the other does not; both must give a single slash before "w".
  setenv("VELMOR_TAMIL_WIKIPEDIA_URL", "http://127.0.0.1:8", 1);
  EXPECT_EQ(WikipediaAddress(L"a", false), "http://127.0.0.1:9/w/index.php?title=a");
  EXPECT_EQ(WikipediaAddress(L"அ", false), "http://127.0.0.1:8/w/index.php?title=%e0%ae%85");
  // The environment belongs to the whole process, so later tests would otherwise see these
  // addresses.
  unsetenv("VELMOR_WIKIPEDIA_URL");
  unsetenv("VELMOR_TAMIL_WIKIPEDIA_URL");
}

}  // namespace
}  // namespace velmor::dictapp
