// How the reader cuts a text into lines and where a reading starts.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "apps/reader/app/ReaderLines.h"

namespace velmor::reader {

namespace {

// Converts to UTF-8 strings, so that the expected lines can be written as literals and a failure
// prints them legibly.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  for (const wxString& line : SplitIntoLines(wxString::FromUTF8(text))) out.push_back(line.utf8_string());
  return out;
}

using Strings = std::vector<std::string>;

// A full stop ends a line only before white space or the end of the text, and that white space
// opens the next line. So "Wait... what." is cut after the third dot and "12.50" not at all. CR LF
// stays together, while LF CR makes two ends.
TEST(SplitIntoLines, CutsAfterFullStopsLineEndsAndCarriageReturns) {
  const struct {
    std::string text;
    Strings lines;
  } cases[] = {
      {"", {}},
      {"One. Two.\nThree", {"One.", " Two.", "\n", "Three"}},
      {"One. Two.", {"One.", " Two."}},
      {"no end at all", {"no end at all"}},
      {"a\r\nb", {"a\r\n", "b"}},
      {"a\rb", {"a\r", "b"}},
      {"a\n\rb", {"a\n", "\r", "b"}},
      {"\n\n", {"\n", "\n"}},
      {"Wait... what.", {"Wait...", " what."}},
      {"End.\tTab", {"End.", "\tTab"}},
      // Numbers, abbreviations and dates keep their full stops.
      {"விலை ₹12.50 மட்டுமே. சரி", {"விலை ₹12.50 மட்டுமே.", " சரி"}},
      {"Pay Rs.20 now.", {"Pay Rs.20 now."}},
      {"It was 98.6°F today.", {"It was 98.6°F today."}},
      {"தேதி 15.08.2024 அன்று.\nசரி.", {"தேதி 15.08.2024 அன்று.", "\n", "சரி."}},
      {"அம்மா.\u00a0வா", {"அம்மா.", "\u00a0வா"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Lines(c.text), c.lines) << c.text;
    // Nothing is lost: the lines give the text back.
    const Strings lines = Lines(c.text);
    EXPECT_EQ(std::accumulate(lines.begin(), lines.end(), std::string()), c.text);
  }
}

TEST(TrimLineCompletely, RemovesWhiteSpaceAtBothEndsOnly) {
  // The two blanks between the words must survive.
  EXPECT_EQ(TrimLineCompletely(wxString::FromUTF8(" \t அம்மா  வா \r\n")).utf8_string(), "அம்மா  வா");
  // No-break, ideographic and thin spaces count as white space too.
  EXPECT_EQ(TrimLineCompletely(wxString::FromUTF8("\u00a0\u3000x\u2009")).utf8_string(), "x");
  EXPECT_TRUE(TrimLineCompletely("\n").empty());
  EXPECT_TRUE(TrimLineCompletely("").empty());
}

TEST(ReadingStart, TheCaretsLineOrTheFirstNearTheEnd) {
  const auto lines = SplitIntoLines("One. Two.\nThree");  // 0-3, 4-8, 9, 10-14
  EXPECT_EQ(LineStart(lines, 0), 0);
  // The start is the sum of the lengths before it: 4 + 5 = 9 for the third line.
  EXPECT_EQ(LineStart(lines, 2), 9);
  EXPECT_EQ(LineStart(lines, 3), 10);
  const struct {
    long caret;
    std::size_t line;
  } cases[] = {{0, 0}, {3, 0}, {4, 1}, {8, 1}, {9, 2}, {10, 3}, {14, 3}, {15, 3}, {99, 3}};
  for (const auto& c : cases) EXPECT_EQ(LineAtPosition(lines, c.caret), c.line) << c.caret;
  // Without lines the result is still 0, which is then no valid index.
  EXPECT_EQ(LineAtPosition({}, 5), 0u);

  // Within 4 characters of the end, either side: from the beginning.
  const long length = 40;
  // With length 40, a caret at 36 is 4 away and gives 0, while 35 is 5 away and is kept. The same
  // holds beyond the end: 44 gives 0 and 45 stays.
  const struct { long caret, start; } starts[] = {{40, 0}, {36, 0}, {35, 35}, {20, 20}, {0, 0}, {44, 0}, {45, 45}};
  for (const auto& s : starts) EXPECT_EQ(ReadingStartPosition(s.caret, length), s.start) << s.caret;
}

}  // namespace

}  // namespace velmor::reader
