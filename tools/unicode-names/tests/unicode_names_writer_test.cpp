// The names generator: which lines of UnicodeData.txt become records, the
// record bytes, and a written file read back by the palette's names table.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <sstream>

#include "apps/palette/names/UnicodeNameLookup.h"
#include "testing/test_support.h"
#include "tools/unicode-names/UnicodeDataNames.h"

namespace velmor::unicodenames {

namespace {

using unicodenames::NamedCharacter;
using velmor::testing::MakeTempDir;
using velmor::testing::ReadFile;
using velmor::testing::WriteFile;

// Runs the text through an in-memory stream, so the reader tests need no file. A FormatError
// passes out to the caller, which the malformed-line test depends on.
std::vector<NamedCharacter> Read(const std::string& text) {
  std::istringstream in(text);
  return unicodenames::ReadUnicodeData(in);
}

TEST(UnicodeDataNames, NamedCharactersControlsAndRanges) {
  const auto characters = Read(
      "0009;<control>;Cc;0;S;;;;;N;CHARACTER TABULATION;;;;\n"
      "000A;<control>;Cc;0;B;;;;;N;LINE FEED (LF);;;;\r\n"
      "0080;<control>;Cc;0;BN;;;;;N;;;;;\n"
      "0B85;TAMIL LETTER A;Lo;0;L;;;;;N;;;;;\n"
      "\n"
      "AC00;<Hangul Syllable, First>;Lo;0;L;;;;;N;;;;;\n"
      "D7A3;<Hangul Syllable, Last>;Lo;0;L;;;;;N;;;;;\n"
      "11FC0;TAMIL FRACTION ONE THREE-HUNDRED-AND-TWENTIETH;No;0;L;;;;1/320;N;;;;;\n"
      "10FFFD;<Plane 16 Private Use, Last>;Co;0;L;;;;;N;;;;;\n");
  // Nine input lines leave four characters. U+0080 goes because its old-name field is empty, the
  // blank line is skipped, and a range's "Last" line is dropped even without its "First". U+000A
  // ends in CR LF and must still give a clean name.
  const std::vector<NamedCharacter> expected = {
      {0x0009, "CHARACTER TABULATION"},
      {0x000A, "LINE FEED (LF)"},
      {0x0B85, "TAMIL LETTER A"},
      {0x11FC0, "TAMIL FRACTION ONE THREE-HUNDRED-AND-TWENTIETH"},
  };
  EXPECT_EQ(characters, expected);
}

TEST(UnicodeDataNames, MalformedLinesNameTheirLine) {
  const std::string good = "0B85;TAMIL LETTER A;Lo;0;L;;;;;N;;;;;\n";
  const char* const bad[] = {
      "0B86;TAMIL LETTER AA;Lo\n",                 // too few fields
      "0BG6;TAMIL LETTER AA;Lo;0;L;;;;;N;;;;;\n",  // not hexadecimal
      "B86;TAMIL LETTER AA;Lo;0;L;;;;;N;;;;;\n",   // three digits
      "110000;BEYOND;Lo;0;L;;;;;N;;;;;\n",         // above U+10FFFF
      "0B86;;Lo;0;L;;;;;N;;;;;\n",                 // no name
  };
  for (const char* line : bad) {
    try {
      Read(good + line);
      // Reached only when the reader accepted the line. The failure is recorded without ending the
      // loop, so the remaining lines are still tried.
      ADD_FAILURE() << "accepted " << line;
    } catch (const unicodenames::FormatError& error) {
      EXPECT_NE(std::string(error.what()).find("line 2"), std::string::npos) << error.what();
    }
  }
}

TEST(UnicodeDataNames, RecordBytes) {
  const std::string records = unicodenames::EncodeRecords({{0x0B85, "A"}, {0x11FC0, ""}});
  // The first record takes 4 + 1 + 1 = 6 bytes and the second, with an empty name, 4 + 0 + 1 = 5.
  // The length must be given because the literal starts with a zero byte, and the literal is split
  // before "A" because \x85A would be read as one escape.
  EXPECT_EQ(records, std::string("\x00\x00\x0B\x85"
                                 "A\x00"
                                 "\x00\x01\x1F\xC0\x00",
                                 11));
}

TEST(UnicodeDataNames, CompressedRecordsLoadIntoThePalette) {
  // The code points are not ascending, so the lookups must succeed for records in this order too.
  const std::vector<NamedCharacter> characters = {
      {0x0B85, "TAMIL LETTER A"}, {0x000A, "LINE FEED (LF)"}, {0x11FC0, "TAMIL FRACTION"}};
  const std::string packed = unicodenames::CompressRecords(unicodenames::EncodeRecords(characters));
  const auto file = MakeTempDir() / "names.dat.z";
  WriteFile(file, packed);
  palette::UnicodeNameLookup lookup;
  ASSERT_TRUE(lookup.initialize(file.string()));
  EXPECT_EQ(lookup.size(), 3u);
  for (const auto& character : characters) EXPECT_EQ(lookup.getCharacterName(character.codePoint), character.name);
}

TEST(UnicodeDataNames, RecordsThatWouldExceedThePalettesUnpackingLimitAreRefused) {
  // The record is 4 + 5000 + 1 = 5005 bytes, so the stream would need at least 501 bytes to stay
  // within ten times its size. A run of one letter packs far smaller.
  const std::string repetitive = unicodenames::EncodeRecords({{0x41, std::string(5000, 'A')}});
  EXPECT_THROW(unicodenames::CompressRecords(repetitive), std::runtime_error);
}

TEST(UnicodeNamesTool, WritesTheFileOrNothing) {
  const auto dir = MakeTempDir();
  WriteFile(dir / "UnicodeData.txt",
            "0B85;TAMIL LETTER A;Lo;0;L;;;;;N;;;;;\n0BBE;TAMIL VOWEL SIGN AA;Mc;0;L;;;;;N;;;;;\n");
  const std::string tool = UNICODE_NAMES_TOOL;
  const auto output = dir / "out" / "unicode_names.dat.z";
  // The test does not create "out" itself, so the tool has to make the output's directory.
  ASSERT_EQ(
      std::system((tool + " " + (dir / "UnicodeData.txt").string() + " " + output.string() + " >/dev/null").c_str()),
      0);
  palette::UnicodeNameLookup lookup;
  ASSERT_TRUE(lookup.initialize(output.string()));
  EXPECT_EQ(lookup.getCharacterName(0x0BBE), "TAMIL VOWEL SIGN AA");

  // A malformed source: an error, and neither a new nor a partial file.
  WriteFile(dir / "Bad.txt", "0B85;TAMIL LETTER A\n");
  // The directory exists by now, so a missing file here comes from the failed run and not from a
  // missing directory.
  const auto second = dir / "out" / "second.dat.z";
  EXPECT_NE(std::system((tool + " " + (dir / "Bad.txt").string() + " " + second.string() + " 2>/dev/null").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(second));
  EXPECT_FALSE(std::filesystem::exists(second.string() + ".partial"));
}

}  // namespace

}  // namespace velmor::unicodenames
