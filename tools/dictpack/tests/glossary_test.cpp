// Glossary entries from message catalogs: reading .mo files and cleaning
// messages into dictionary terms.
#include "tools/dictpack/Glossary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/dictpack/MoPairs.h"

namespace velmor::dictpack {
namespace {

// A little-endian .mo file of the given (original, translation) pairs.
std::string moFile(const std::vector<std::pair<std::string, std::string>>& messages) {
  // Appends the value's four bytes, lowest first, whatever the byte order of the machine.
  const auto u32 = [](std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  const std::uint32_t count = static_cast<std::uint32_t>(messages.size());
  // The seven 32-bit header words written below take 28 bytes, then each table takes 8 bytes a
  // message: with four messages the tables start at 28 and 60 and the strings at 92.
  const std::uint32_t originals = 28, translations = originals + 8 * count;
  std::uint32_t offset = translations + 8 * count;
  std::string head, strings, originalTable, translationTable;
  for (const auto& [original, translation] : messages) {
    u32(originalTable, static_cast<std::uint32_t>(original.size()));
    // `strings` grows with each message, so its size before the append is where this string will
    // start, counted from `offset`.
    u32(originalTable, offset + static_cast<std::uint32_t>(strings.size()));
    // The ending NUL is stored but left out of the length written above.
    strings += original + '\0';
  }
  for (const auto& [original, translation] : messages) {
    u32(translationTable, static_cast<std::uint32_t>(translation.size()));
    u32(translationTable, offset + static_cast<std::uint32_t>(strings.size()));
    strings += translation + '\0';
  }
  u32(head, 0x950412de);
  u32(head, 0);
  u32(head, count);
  u32(head, originals);
  u32(head, translations);
  u32(head, 0);
  u32(head, 0);
  return head + originalTable + translationTable + strings;
}

// The header has an empty original and the last message an empty translation, so two of the four
// messages come back. The plural strings are built with an explicit length because a plain literal
// would end at the NUL between the forms.
TEST(MoPairs, ReadsMessagesWithoutHeaderContextOrPluralForms) {
  const std::string bytes = moFile({{"", "Content-Type: text/plain; charset=UTF-8\n"},
                                    {"menu\x04_Open", "திற (_O)"},
                                    {std::string("%d file\0%d files", 16), std::string("%d கோப்பு\0%d கோப்புகள்", 34)},
                                    {"Untranslated", ""}});
  const std::vector<MoPair> pairs = ReadMoPairs(bytes);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].original, "_Open");
  EXPECT_EQ(pairs[0].translation, "திற (_O)");
  EXPECT_EQ(pairs[1].original, "%d file");
  EXPECT_EQ(pairs[1].translation, "%d கோப்பு");

  // Fewer than 20 bytes, then a sufficient length with a wrong magic number.
  EXPECT_THROW(ReadMoPairs("short"), std::runtime_error);
  EXPECT_THROW(ReadMoPairs(std::string(40, 'x')), std::runtime_error);
  std::string cut = bytes;
  // Of the four-message file, 60 bytes hold the header and the whole table of originals (28 + 32),
  // so it is the table of translations, due to end at 92, that fails the check.
  cut.resize(60);
  EXPECT_THROW(ReadMoPairs(cut), std::runtime_error);
}

TEST(Glossary, MessagesAreCleanedOrLeftOut) {
  struct Case {
    std::string english, tamil;
    std::optional<std::string> word, definition;
  } cases[] = {
      {"_Open", "திற (_O)", "open", "திற"},
      {"Save _As…", "இவ்வாறு சேமி (_A)...", "save as", "இவ்வாறு சேமி"},
      {"<b>Name:</b>", "<b>பெயர்:</b>", "name", "பெயர்"},
      {"URL Address", "முகவரி", "URL address", "முகவரி"},
      {"Select All", "அனைத்தையும் தேர்ந்தெடு", "select all", "அனைத்தையும் தேர்ந்தெடு"},
      {"Open %s", "%s ஐ திற", std::nullopt, std::nullopt},                                  // a format specifier
      {"Page 1", "பக்கம் 1", std::nullopt, std::nullopt},                                     // digits
      {"Could not open the file.", "கோப்பை திறக்க முடியவில்லை.", std::nullopt, std::nullopt},  // a sentence
      {"Print", "Print", std::nullopt, std::nullopt},                                       // untranslated
      {"Cut", "URI வெட்டு", std::nullopt, std::nullopt},                     // Latin letters in the Tamil
      {"A very long message of words", "சொல்", std::nullopt, std::nullopt},  // five words
      {"Drag & Drop", "இழு", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto word = CleanEnglishTerm(c.english, false);
    const auto definition = CleanTamilTerm(c.tamil);
    // A message is left out as soon as one side is refused, so a row without a word asks only for
    // that: in the row "Print" it is the Tamil side, in Latin letters, that fails.
    if (c.word) {
      EXPECT_EQ(word, c.word) << c.english;
      EXPECT_EQ(definition, c.definition) << c.tamil;
    } else {
      EXPECT_TRUE(!word || !definition) << c.english;
    }
  }
  // With `keepCase` the capitals stay, and a comma is allowed in the term.
  EXPECT_EQ(CleanEnglishTerm("Korea, Republic of", true), "Korea, Republic of");
}

TEST(Glossary, PairsAreKeptOnceInByteOrder) {
  // Five messages give three pairs: "_Cancel" and "cancel" clean to the same pair, "Cancel" has
  // another translation and stays as a second one, and "Open %s" is refused.
  const auto glossary = MakeGlossary({{"_Cancel", "ரத்து (_C)"},
                                      {"Cancel", "ரத்துசெய்"},
                                      {"cancel", "ரத்து"},
                                      {"Open %s", "%s ஐ திற"},
                                      {"Apply", "செயல்படுத்து"}},
                                     false);
  EXPECT_EQ(glossary, (std::set<std::pair<std::string, std::string>>{
                          {"apply", "செயல்படுத்து"}, {"cancel", "ரத்து"}, {"cancel", "ரத்துசெய்"}}));
  EXPECT_EQ(CsvRecord("Iran, Islamic Republic of", "ஈரான்"), "\"Iran, Islamic Republic of\",ஈரான்");
}

TEST(Glossary, RealCatalogGivesKnownTerms) {
  const std::filesystem::path path = "/usr/share/locale/ta/LC_MESSAGES/gtk30.mo";
  // Stops the test as failed, not skipped, when the catalog is not installed.
  ASSERT_TRUE(std::filesystem::exists(path)) << "run scripts/setup (libgtk-3-common)";
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto glossary = MakeGlossary(ReadMoPairs(bytes), false);
  EXPECT_GT(glossary.size(), 200u);
  EXPECT_TRUE(glossary.count({"cancel", "ரத்து"}));
  EXPECT_TRUE(glossary.count({"print", "அச்சிடு"}));
}

}  // namespace
}  // namespace velmor::dictpack
