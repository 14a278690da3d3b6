// The reader's temporary file names, the text files it loads, and its word
// count.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>

#include "apps/reader/app/AudioFileNames.h"
#include "apps/reader/app/TextFileReading.h"
#include "apps/reader/app/WordCount.h"
#include "testing/test_support.h"

namespace velmor::reader {

namespace {

namespace fs = std::filesystem;
using velmor::testing::MakeTempDir;
using velmor::testing::ReadFile;
using velmor::testing::WriteFile;

// Used with regex_match, which demands the whole name: four groups of 8, 6, 3 and 4 digits after
// the prefix, then the extension. "Tarnel_20261211_163005_042_0917.wav" fits.
const std::regex kTemporaryName(R"(Tarnel_\d{8}_\d{6}_\d{3}_\d{4}\.wav)");

TEST(AudioFileNames, FollowThePatternAndAreCreatedExclusively) {
  EXPECT_TRUE(std::regex_match(GenerateUniqueAudiofilename("Tarnel", ".wav"), kTemporaryName));
  EXPECT_TRUE(
      std::regex_match(GenerateUniqueAudiofilename("X", ".aiff"), std::regex(R"(X_\d{8}_\d{6}_\d{3}_\d{4}\.aiff)")));

  const fs::path folder = MakeTempDir("audio");
  std::set<std::string> made;
  for (int i = 0; i < 50; ++i) {
    // Returns the path of a file that already exists and is empty, so the name is taken from the
    // moment it is handed out.
    const std::string path = CreateUniqueAudioFile(folder);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fs::path(path).parent_path(), folder);
    EXPECT_TRUE(std::regex_match(fs::path(path).filename().string(), kTemporaryName)) << path;
    EXPECT_EQ(fs::file_size(path), 0u);
    // A repeated path would not enlarge the set, so the count after the loop shows whether any
    // name came twice.
    made.insert(path);
  }
  EXPECT_EQ(made.size(), 50u);  // fifty distinct new files, none taken over

  // Failure is reported by an empty string, not an exception. A missing folder is not created, and
  // an empty one does not stand for the current folder.
  EXPECT_EQ(CreateUniqueAudioFile(folder / "missing"), "");
  EXPECT_EQ(CreateUniqueAudioFile(""), "");
}

// Takes raw bytes, zero bytes included, and goes through a real file, so that opening, decoding
// and joining are tested together.
std::string Read(const std::string& bytes) {
  const fs::path file = MakeTempDir("text") / "input.txt";
  WriteFile(file, bytes);
  return ReadTextFile(wxString::FromUTF8(file.string())).utf8_string();
}

TEST(ReadFromFile, DetectsTheByteOrderMarkAndJoinsLines) {
  const std::string tamil = "அம்மா வா";  // U+0B85 ...
  // Cases with zero bytes give their length, since a plain literal would end at the first zero.
  // The UTF-32 LE mark begins with the UTF-16 LE one, so the longer mark must be tried first. Just
  // one line end is dropped at the end: "a\n\nb\n\n" keeps its second last newline.
  const struct {
    const char* name;
    std::string bytes, text;
  } cases[] = {
      {"UTF-8 without a mark", "அம்மா வா\nline two\n", "அம்மா வா\nline two"},
      {"UTF-8 with a mark",
       "\xEF\xBB\xBF"
       "அம்மா வா",
       tamil},
      {"UTF-16 LE", std::string("\xFF\xFE\x85\x0B\x0A\x00\x62\x00", 8), "அ\nb"},
      {"UTF-16 BE", std::string("\xFE\xFF\x0B\x85\x00\x0D\x00\x0A\x00\x62", 10), "அ\nb"},
      {"UTF-16 LE, a surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "😀"},
      {"UTF-32 LE", std::string("\xFF\xFE\x00\x00\x85\x0B\x00\x00", 8), "அ"},
      {"UTF-32 BE", std::string("\x00\x00\xFE\xFF\x00\x00\x0B\x85", 8), "அ"},
      {"CR LF and CR line ends", "a\r\nb\rc\r\n", "a\nb\nc"},
      {"empty lines stay", "a\n\nb\n\n", "a\n\nb\n"},
      {"a second mark is text", "\xEF\xBB\xBF\xEF\xBB\xBFx", "x"},
      {"empty file", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.bytes), c.text) << c.name;
}

TEST(ReadFromFile, BadFilesGiveErrors) {
  const fs::path folder = MakeTempDir("bad");
  // Turns the outcome into a string, so that a bad file read without complaint fails the
  // comparison as "(no error)".
  const auto message = [](const fs::path& path) {
    try {
      ReadTextFile(wxString::FromUTF8(path.string()));
    } catch (const std::runtime_error& error) {
      return std::string(error.what());
    }
    return std::string("(no error)");
  };
  EXPECT_EQ(message(folder / "missing.txt"), "Failed to open file for reading: No such file or directory");
  EXPECT_EQ(message(folder), folder.string() + " is a folder, not a regular file");
  // The pipe has no writer, so an ordinary open for reading would hang the test.
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(message(folder / "pipe"), (folder / "pipe").string() + " is a named pipe, not a regular file");
  // The limit counts the file's bytes.
  WriteFile(folder / "big.txt", std::string(2000, 'a'));
  // The limit is inclusive: 2000 bytes pass with a limit of 2000 and are refused with 1999.
  EXPECT_EQ(ReadTextFile(wxString::FromUTF8((folder / "big.txt").string()), 2000).length(), 2000u);
  try {
    ReadTextFile(wxString::FromUTF8((folder / "big.txt").string()), 1999);
    ADD_FAILURE() << "a file over the limit was read";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("is too large to read aloud"), std::string::npos) << error.what();
  }

  // E9 opens a three-byte sequence in UTF-8, but the file ends there.
  WriteFile(folder / "latin1.txt", "caf\xE9");
  EXPECT_NE(message(folder / "latin1.txt").find("not UTF-8"), std::string::npos);
  // After the mark comes a single byte, half of a UTF-16 unit.
  WriteFile(folder / "odd.txt", std::string("\xFF\xFE\x41", 3));
  EXPECT_NE(message(folder / "odd.txt").find("UTF-16"), std::string::npos);
  // D83D is the first half of a surrogate pair, but the unit after it is 0041, an ordinary letter.
  WriteFile(folder / "lone.txt", std::string("\xFF\xFE\x3D\xD8\x41\x00", 6));
  EXPECT_NE(message(folder / "lone.txt").find("UTF-16"), std::string::npos);
}

TEST(ReadFromFile, TheLimitIsASettingInWholeMegabytes) {
  // Whatever is not a positive whole number falls back to 4 MB, including zero, a number with a
  // letter behind it and one too large for 64 bits. "16" gives 16 << 20 = 16777216 bytes.
  const struct {
    const char* value;
    std::uintmax_t limit;
  } cases[] = {
      {nullptr, 4u << 20}, {"1", 1u << 20},  {"16", 16u << 20}, {"0", 4u << 20},
      {"-1", 4u << 20},    {"2x", 4u << 20}, {"", 4u << 20},    {"99999999999999999999", 4u << 20},
  };
  for (const auto& c : cases) {
    // A null value stands for the unset variable, which is a different case from one set to an
    // empty string.
    if (c.value)
      setenv("VELMOR_READER_FILE_LIMIT_MB", c.value, 1);
    else
      unsetenv("VELMOR_READER_FILE_LIMIT_MB");
    EXPECT_EQ(ReaderFileLimit(), c.limit) << (c.value ? c.value : "(unset)");
  }
  // Later tests in this process expect the default limit.
  unsetenv("VELMOR_READER_FILE_LIMIT_MB");
}

TEST(CountWords, TokensBetweenBlanksNewlinesAndTabs) {
  // A run of blanks separates once, and blanks at either end add no word. Punctuation does not
  // separate, so "a,b;c" is one word.
  const struct {
    const char* text;
    int words;
  } cases[] = {
      {"", 0},
      {"   \n\t ", 0},
      {"one", 1},
      {"one    two\nthree", 3},
      {"  one \t\t two  \n\n three  ", 3},
      {"அம்மா வந்தாள். Mother came.", 4},
      {"a,b;c", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(CountWords(wxString::FromUTF8(c.text)), c.words) << c.text;
}

}  // namespace

}  // namespace velmor::reader
