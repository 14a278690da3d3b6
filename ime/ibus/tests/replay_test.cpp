// What real applications told the engine, replayed (context_replay.h): the
// words land in each application's text where they were typed, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ime/ibus/XimPassedKeys.h"
#include "ime/ibus/tests/context_replay.h"

namespace velmor::ime::ibus::testing {
namespace {

std::filesystem::path SequenceFolder() {
  return std::filesystem::path(std::getenv("VELMOR_SOURCE_DIR")) / "ime" / "ibus" / "tests" / "sequences";
}

std::vector<std::string> SequenceNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(SequenceFolder()))
    if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class RecordedSequence : public ::testing::TestWithParam<std::string> {};

TEST_P(RecordedSequence, TheWordsLandWhereTheyWereTyped) {
  const ContextReplay::Sequence sequence = ContextReplay::Read(SequenceFolder() / (GetParam() + ".txt"));
  ContextReplay replay(sequence);
  replay.run();
  EXPECT_EQ(replay.mismatches(), "") << replay.transcript();
  EXPECT_EQ(replay.text(), sequence.expected) << replay.transcript();
}

INSTANTIATE_TEST_SUITE_P(Applications, RecordedSequence, ::testing::ValuesIn(SequenceNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace_if(
                               name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                           return name;
                         });

}  // namespace
}  // namespace velmor::ime::ibus::testing

namespace velmor::ime::ibus::testing {
namespace {

// An XIM client (Xlib's) sent several texts and keys at once can turn their
// order: it is sent one at a time, the next once its spot has moved (it took
// the last) or after a while.
TEST(XimClient, IsSentOneTextOrKeyAtATime) {
  const ContextReplay::Sequence sequence = ContextReplay::Parse(R"(
client xim
caps 9
kind xim
field multi
expect "கடல் \nஅம்ம\t"
0 focus-in
0 caret 20 40 0 0
10 key k
20 key a
30 key d
40 key a
50 key l
60 key space
70 key Return
80 key a
90 key m
100 key m
110 key a
130 key Tab
200 caret 64 40 0 0
)");
  ContextReplay replay(sequence);
  const auto sentBy = [&](int ms) { return replay.runUntil(std::chrono::milliseconds(ms)); };
  // The word's blank: the word goes; Return waits for the terminal to take it.
  std::string sent = sentBy(130);
  EXPECT_NE(sent.find("commit கடல் "), std::string::npos) << sent;
  EXPECT_EQ(sent.find("forward Return"), std::string::npos) << sent;
  // Its spot moved: Return goes, and the next word waits for Return.
  sent = sentBy(200);
  EXPECT_NE(sent.find("forward Return"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("commit அம்ம"), std::string::npos) << sent;
  // Nothing shows it took Return: the rest goes one by one, a while apart,
  // Tab after the word it ended.
  replay.settle(std::chrono::milliseconds(2 * kXimKeyTakesAtMost.count() + 10));
  EXPECT_EQ(replay.text(), sequence.expected) << replay.transcript();
}

// A text committed to an XIM client can move its spot along the line more
// than once (LibreOffice on X11 does): a Return handed on after it is taken
// only once the spot is on another line, and the next word waits for that.
TEST(XimClient, AReturnHandedOnIsTakenOnlyByASpotOnAnotherLine) {
  const ContextReplay::Sequence sequence = ContextReplay::Parse(R"(
client xim
caps 9
kind xim
field multi
expect "இ \nப "
0 focus-in
0 caret 300 246 0 0
10 key i
20 key space
30 caret 344 246 0 0
40 key Return
45 caret 352 246 0 0
60 key p
70 key a
80 key space
400 caret 282 267 0 0
)");
  ContextReplay replay(sequence);
  const auto sentBy = [&](int ms) { return replay.runUntil(std::chrono::milliseconds(ms)); };
  // The blank's spot: Return goes; the text's second move is not Return's.
  std::string sent = sentBy(300);
  EXPECT_NE(sent.find("forward Return"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("commit ப "), std::string::npos) << sent;
  // The spot on the next line: the word goes.
  sent = sentBy(400);
  EXPECT_NE(sent.find("commit ப "), std::string::npos) << sent;
  replay.settle(std::chrono::milliseconds(10));
  EXPECT_EQ(replay.text(), sequence.expected) << replay.transcript();
}

// Xlib's XIM client can send a key handed on to it back as if typed, not
// having acted on it. It carries the engine's mark: it goes on to the
// terminal again, once, where it was, and the word being typed goes on. What
// the engine sends after it waits for the client to take it (its spot moves)
// as after any key handed on, from the moment it came back: it would
// otherwise go ahead of the key while that is still on its way.
TEST(XimClient, AKeyHandedOnThatComesBackGoesOnOnceInItsPlace) {
  struct Case {
    const char* name;
    const char* steps;
  };
  // Tab ends கடல், and is handed on at 100 ms once the terminal took the
  // word; it comes back at 900 ms, as அம்ம is typed or once it is, shortly
  // before its wait would have ended.
  const Case cases[] = {
      {"mid-word", R"(
150 key a
160 key m
900 comes-back
950 key m
960 key a
970 key space
1200 check "கடல்\t"
1300 caret 90 40 0 0
1310 check "கடல்\tஅம்ம "
)"},
      {"after the word's blank", R"(
150 key a
160 key m
170 key m
180 key a
190 key space
900 comes-back
1200 check "கடல்\t"
1300 caret 90 40 0 0
1310 check "கடல்\tஅம்ம "
)"},
      {"never seen taken", R"(
150 key a
160 key m
900 comes-back
950 key m
960 key a
970 key space
1800 check "கடல்\t"
)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ContextReplay::Sequence sequence = ContextReplay::Parse(std::string(R"(
client xim
caps 9
kind xim
field multi
expect "கடல்\tஅம்ம "
0 focus-in
0 caret 20 40 0 0
10 key k
20 key a
30 key d
40 key a
50 key l
60 key Tab
100 caret 60 40 0 0
)") + c.steps);
    ContextReplay replay(sequence);
    replay.run();
    EXPECT_EQ(replay.mismatches(), "") << replay.transcript();
    EXPECT_EQ(replay.text(), sequence.expected) << replay.transcript();
  }
}

}  // namespace
}  // namespace velmor::ime::ibus::testing
