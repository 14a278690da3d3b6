/*
 * Builds the word lists, files and opened store that the editor's tests start from. Bulk words go
 * in through one transaction, and the file helpers share one root folder, so a name given to
 * TestPath leads to the file WriteTestFile wrote under it.
 */
#include "apps/wordbench/tests/store_test_support.h"

#include <algorithm>
#include <filesystem>

#include "shared/text/StringConvert.h"
#include "testing/test_support.h"

namespace velmor::wordbench::testing {

std::vector<std::wstring> TamilWords(int count) {
  static const std::wstring consonants = L"கஙசஞடணதநபமயரலவழளறன";
  static const std::vector<std::wstring> signs = {L"", L"ா", L"ி", L"ீ", L"ு", L"ூ", L"ெ", L"ே", L"ை", L"ொ", L"ோ", L"ௌ"};
  std::vector<std::wstring> syllables;
  // 18 consonants by 12 signs, the empty one included, give 216 syllables.
  for (wchar_t c : consonants)
    for (const std::wstring& sign : signs) syllables.push_back(std::wstring(1, c) + sign);
  std::vector<std::wstring> words;
  // Pairs run out at 216 * 216 = 46656 words; a larger count returns just those. A count of 0 or
  // less returns none.
  for (size_t i = 0; i < syllables.size() && static_cast<int>(words.size()) < count; ++i)
    for (size_t j = 0; j < syllables.size() && static_cast<int>(words.size()) < count; ++j)
      words.push_back(syllables[i] + syllables[j]);
  // The consonants above are not in code point order (ன stands last but sorts before ப), so the
  // pairs need sorting.
  std::sort(words.begin(), words.end());
  return words;
}

void AddWords(userdict::QuorinUserDictionary& store, const std::vector<std::wstring>& words) {
  ASSERT_TRUE(store.executeStatement(u"BEGIN IMMEDIATE;"));
  for (const std::wstring& word : words) {
    // A failed ASSERT returns from this function alone, before the COMMIT; the caller runs on.
    ASSERT_GT(store.addWord(word, std::nullopt, userdict::kKeepUser, 0, std::nullopt, 0), 0) << U8(word);
  }
  ASSERT_TRUE(store.executeStatement(u"COMMIT;"));
}

std::string TestPath(const std::string& name) { return (velmor::testing::TestRoot() / name).string(); }

std::string WriteTestFile(const std::string& name, const std::string& bytes) {
  const std::string path = TestPath(name);
  velmor::testing::WriteFile(path, bytes);
  return path;
}

std::string ReadTestFile(const std::string& path) { return velmor::testing::ReadFile(path); }

std::string U8(const std::wstring& text) { return text::wstring_to_string(text); }
std::wstring W(const std::string& utf8) { return text::utf8ToWstring(utf8); }

void StoreTest::SetUp() {
  m_path = (velmor::testing::MakeTempDir("store") / "kivrauser.data").string();
  ASSERT_TRUE(m_store.initialize(m_path));
}

}  // namespace velmor::wordbench::testing
