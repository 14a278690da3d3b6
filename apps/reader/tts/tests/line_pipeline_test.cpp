/*
 * Follows a line of mixed Tamil and Latin text through the preformatter to the segments handed to
 * speech. SplitLine calls splitLineForTTSEngine, checks the layout of the returned array and hands
 * back the segments with the trace, which the tests compare with literal expectations. The steps
 * of cleaning up text and evaluating Tamil numerals are also called directly. The last tests feed
 * broken UTF-8 and very long lines, where the main demand is that the call returns.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "apps/reader/tts/TarnelPreformatterCpp.h"
#include "apps/reader/tts/tests/wide_cases.h"
#include "testing/captured_log.h"
#include "testing/test_support.h"

namespace velmor::tts {

namespace {

using tts::testing::ExpectEachCase;
using tts::testing::WideCase;

using Segments = std::vector<std::string>;

struct Split {
  Segments segments;
  std::string trace;  // the "prev_is_tamil? " lines
  size_t arraySize = 0;
};

// The array holds count segments, then the END_OF_ARRAY marker, then empty strings up to its size.
// Starting count at -1 exposes a call that never sets it.
Split SplitLine(const std::string& line) {
  TarnelPreformatterCpp p;
  std::ostringstream trace;
  p.setDiagnosticStream(&trace);
  int count = -1;
  const std::vector<std::string> array = p.splitLineForTTSEngine(line, count);
  Split out;
  EXPECT_GE(count, 0);
  EXPECT_LT(static_cast<size_t>(count), array.size());
  // The EXPECT checks above record a failure but let the function go on, so this return keeps
  // array[count] in range. ASSERT macros cannot be used in a function that returns a value.
  if (count < 0 || static_cast<size_t>(count) >= array.size()) return out;
  EXPECT_EQ(array[count], "END_OF_ARRAY") << line;
  for (size_t i = count + 1; i < array.size(); ++i) EXPECT_EQ(array[i], "") << line;
  out.segments.assign(array.begin(), array.begin() + count);
  out.trace = trace.str();
  out.arraySize = array.size();
  return out;
}

TEST(LinePipeline, EmptyLineHasNoSegment) {
  const Split s = SplitLine("");
  EXPECT_TRUE(s.segments.empty());
  // The one entry is the end marker.
  EXPECT_EQ(s.arraySize, 1u);
  EXPECT_EQ(s.trace, "");
}

// Tamil and Latin text come out as separate segments, while a number or currency sign is first
// written out in Tamil and so joins its Tamil neighbours. Blanks are part of the expectation, such
// as the leading one in " உலகம்" and the double one after a replaced sign.
TEST(LinePipeline, Segments) {
  const struct {
    const char* line;
    Segments segments;
  } cases[] = {
      {"தமிழ் மொழி ", {"தமிழ் மொழி "}},
      {"Hello World", {"Hello World"}},
      {"Hello, World", {"Hello, World"}},
      {"Hello - World", {"Hello", "-", "World"}},
      {"தமிழ் Hello உலகம்", {"தமிழ்", "Hello", " உலகம்"}},
      {"Hello   ", {"Hello", "   "}},
      {"RM", {"ரிங்கிட்"}},
      {"விலை RM மட்டும்", {"விலை ரிங்கிட்  மட்டும்"}},
      {"விலை RM 50", {"விலை ரிங்கிட் ஐம்பது"}},
      {"₹ 500 மட்டும்", {"ரூபாய் ஐநூறு  மட்டும்"}},
      {"Rs. 20", {"ரூபாய் இருபது"}},
      {"வெப்பம் 30°C இன்று", {"வெப்பம் முப்பது பாகை, செல்சியசு  இன்று"}},
      {"!!!???", {"!?"}},
      {"அஃது", {"அது"}},
      {"அ.ஆ", {"அ. ஆ"}},
      {"அ.ஆ.இ", {"அ. ஆ.இ"}},
      {"3.5", {"மூன்று புள்ளி ஐந்து"}},
      {"௨௦௨௪", {"ஈராயிரத்து இருபத்து நான்கு"}},
      {"௲௯௱௯௰", {"ஆயிரத்துத் தொள்ளாயிரத்துத் தொண்ணூறு"}},
      {"எண் 9876543210", {"எண் ஒன்பது எட்டு ஏழு ஆறு ஐந்து நான்கு மூன்று இரண்டு ஒன்று சுழியம்"}},
      {"15/08/2024 அன்று Meeting", {"பதினைந்து, எட்டு, ஈராயிரத்து இருபத்து நான்கு அன்று", "Meeting"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLine(c.line).segments, c.segments) << c.line;
}

TEST(LinePipeline, CleanUp) {
  TarnelPreformatterCpp p;
  EXPECT_EQ(p.cleanupStringForTTS("a..b,,c -- d ``e"), L"a.b,c - d `e");
  // Each triple found spaces every place it occurs, also overlapping ones.
  EXPECT_EQ(p.cleanupStringForTTS("அ.ஆ.இ"), L"அ. ஆ.இ");
  // A search that moves on past அ.ஆ does not see ஆ.இ, which shares a letter with it. Here ஆ.இ also
  // stands alone, is found there, and is then spaced inside the first word too.
  EXPECT_EQ(p.cleanupStringForTTS("அ.ஆ.இ ஆ.இ 5.க"), L"அ. ஆ. இ ஆ. இ 5. க");
  // The last sign, ௹, stays as written. It marks a currency, and replaceNumbers reads it in tokens
  // such as ௹7.
  EXPECT_EQ(p.cleanupStringForTTS("௳௴௵௶௷௸௺ௐ௹"), L"நாள்மாதம்ஆண்டுபற்றுவரவுமேற்படிஎண்ஓம்௹");
  // Split vowel signs are composed; tabs, other scripts and unspeakable
  // Tamil marks go; carriage returns become line feeds.
  EXPECT_EQ(p.dropCharsUnknownToTamilTTS(L"க\x0BC6\x0BBE க\x0BC7\x0BBE க\x0BC6\x0BD7\tx\r€°αй\x0B82\x0BD7"),
            L"கொ கோ கௌx\n€°");
  // The gap closes only before a digit, so "$ x" keeps its blank.
  EXPECT_EQ(p.closeCurrencyNumberGap(L"₹ 500 and ₹ 500, RM 5 Rs. 20 $ x"), L"₹500 and ₹500, RM5 Rs.20 $ x");
}

TEST(LinePipeline, TamilNumerals) {
  TarnelPreformatterCpp p;
  // A digit multiplies the sign after it, and a sign without a digit counts once: ௲௨௱௩௰௪ is 1000 +
  // 2 * 100 + 3 * 10 + 4 = 1234. In ௨௰௲ the 20 before the thousand sign multiplies it, giving
  // 20000. Seven thousand signs would make 10 to the 21st, past the 64-bit limit of about 9.2 * 10
  // to the 18th.
  const WideCase cases[] = {
      {L"௲௨௱௩௰௪", L"1234"},
      {L"௨௰௲", L"20000"},
      {L"௰௨", L"12"},
      {L"௱", L"100"},
      {L"௲௯௱௯௰", L"1990"},
      {L"2024", L"2024"},
      {L"௲௲௲", L"1000000000"},
      // beyond 64 bits the run is left as written
      {L"௲௲௲௲௲௲௲", L"௲௲௲௲௲௲௲"},
  };
  ExpectEachCase(cases, [&](const wchar_t* run) { return p.evaluateTamilNumber(run); });
  EXPECT_EQ(p.replaceTamilNumbers(L"ஆண்டு ௨௦௨௪, ௩௰ நாள்"), L"ஆண்டு 2024, 30 நாள்");
}

TEST(LinePipeline, TraceLineForEveryPiece) {
  const Split s = SplitLine("தமிழ் Hello உலகம் 5");
  EXPECT_EQ(s.segments, (Segments{"தமிழ்", "Hello", "உலகம் ஐந்து"}));
  // Four pieces give four lines, and the digit 5 counts as Tamil. The last two pieces then share
  // one segment, which leaves three.
  EXPECT_EQ(s.trace, "prev_is_tamil? 1\nprev_is_tamil? 0\nprev_is_tamil? 1\nprev_is_tamil? 1\n");
  // One place for each of the four pieces plus the marker, so an empty string follows the marker
  // here.
  EXPECT_EQ(s.arraySize, 5u);
}

TEST(LinePipeline, TraceGoesToStandardOutputByDefault) {
  velmor::testing::CapturedLog out(true);
  TarnelPreformatterCpp p;
  int count = 0;
  p.splitLineForTTSEngine("Hello உலகம்", count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(out.Notes(), "prev_is_tamil? 0\nprev_is_tamil? 1\n");
}

TEST(LinePipeline, InvalidUtf8IsReadWithoutTheBadBytes) {
  // The literal is split because a, b and c are hex digits and would otherwise be read as part of
  // the \xFE escape. The cut sequence \xE0\xAE and the lone \xC0 vanish, so the blanks on both
  // sides of the former meet and open the Tamil segment.
  const Split s = SplitLine(
      "\xFF\xFE"
      "abc \xE0\xAE தமிழ்\xC0");
  EXPECT_EQ(s.segments, (Segments{"abc", "  தமிழ்"}));
}

TEST(LinePipeline, HostileLinesEnd) {
  // Long runs of what the patterns look at, and brackets around bare marks.
  const std::string lines[] = {
      std::string(5000, '9'),
      std::string(3000, '.') + "5",
      "5(.5) 5(-) 5(+) (,) 1,,,,2",
      std::string(2000, 'a') + "1" + std::string(2000, '-'),
      "௲௱௰௲௱௰௲௱௰௲௱௰௲௱௰௲௱௰௲௱௰௲௱௰௲௱௰",
      // far longer than any sentence: no pattern may recurse per character
      std::string(300000, '9'),
      [] {
        std::string s;
        // Fifty thousand one-digit groups precede the "000", so only the end of a text of 100,003
        // characters looks like thousands grouping.
        for (int i = 0; i < 50000; ++i) s += "1,";
        return s + "000";
      }(),
      [] {
        std::string s;
        for (int i = 0; i < 20000; ++i) s += "அ.ஆ ₹ " + std::to_string(i) + " ";
        return s;
      }(),
  };
  for (const std::string& line : lines) {
    // SplitLine also checks the marker and the empty tail for these lines.
    const Split s = SplitLine(line);
    EXPECT_FALSE(s.segments.empty());
  }
}

}  // namespace

}  // namespace velmor::tts
