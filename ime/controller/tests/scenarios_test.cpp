// One table of typing scenarios run twice: with the stand-in engine
// answering from the example model's words, and with the real engine on that
// model and a fresh encrypted user dictionary. Keys in; marked text, the
// client's text, the window and what was learned out.
#include <gtest/gtest.h>

#include "ime/controller/tests/controller_fixture.h"
#include "ime/controller/tests/engine_session.h"
#include "testing/test_support.h"
#include "userdict/QuorinUserDictionary.h"

namespace velmor::ime::testing {
namespace {

// One row of the table: settings and keys go in, the other fields are compared after the last key.
// Both engines must satisfy the same row, so an expectation can't depend on which one answers.
struct Scenario {
  const char* name;
  std::vector<std::pair<std::string, SettingValue>> settings;
  // Keys are separated by spaces, with named keys in angle brackets; a typed space is therefore
  // written <SPACE>.
  const char* keys;
  // The composition still open after the last key; empty when the keys end with a commit.
  const char* marked;
  const char* text;
  bool windowShown;
  // Compared as an exact list, so order counts: list the words as they are committed.
  std::vector<std::string> learned;  // words in the user dictionary afterwards
};

const bool kOff = false;

const std::vector<Scenario>& Scenarios() {
  // Built on the first call and shared by both tests. An empty settings list adds no overrides to
  // the session's options.
  static const std::vector<Scenario> scenarios = {
      {"typing shows completions", {}, "n a n d r i", "நன்றி", "", true, {}},
      {"smart pulli restore", {}, "a k <BS> i", "அகி", "", false, {}},
      {"punctuation commits then is inserted", {}, "p A l .", "", "பால்.", false, {"பால்"}},
      {"Return commits and passes on",
       {{"spaceCommitsBestWord", kOff}},
       "t a m i z <RET>",
       "",
       "தமிழ்\n",
       false,
       {"தமிழ்"}},
      {"space commits as typed",
       {{"spaceCommitsBestWord", kOff}},
       "k A l a i <SPACE> v a N a k k a m <SPACE>",
       "",
       "காலை வணக்கம் ",
       false,
       {"காலை", "வணக்கம்"}},
      {"a one-character word is not learned", {{"spaceCommitsBestWord", kOff}}, "a <SPACE>", "", "அ ", false, {}},
      {"Escape closes the window for the word", {}, "n a n <ESC>", "நன்", "", false, {}},
      {"English mode passes keys on", {}, "a <CMD-OPT:`> b", "", "அb", false, {}},
      {"learning off", {{"learnWordsAsIType", kOff}, {"spaceCommitsBestWord", kOff}}, "p A l .", "", "பால்.", false, {}},
      {"suggestions switched off", {{"alwaysShowSuggestions", kOff}}, "n a n d r i", "நன்றி", "", false, {}},
  };
  return scenarios;
}

// Runs every scenario in a fresh session; `learned` gives the words learned.
template <typename MakeSession, typename Learned>
void RunScenarios(MakeSession makeSession, Learned learnedWords) {
  for (const Scenario& s : Scenarios()) {
    SCOPED_TRACE(s.name);
    // A new session for each row, destroyed at the end of the iteration, so no composition or
    // setting carries over to the next.
    std::unique_ptr<headless::HeadlessSession> session = makeSession(s.settings);
    std::string error;
    // A key string that can't be typed ends the whole run, not just this row: ASSERT_TRUE returns
    // from this function, which must therefore return void.
    ASSERT_TRUE(session->type(s.keys, &error)) << error;
    EXPECT_EQ(text::utf16ToUtf8(session->client().markedText()), s.marked);
    EXPECT_EQ(text::utf16ToUtf8(session->client().text()), s.text);
    EXPECT_EQ(session->server().candidatesWindow().isVisible(), s.windowShown);
    // Learning is queued apart from the keys, so it has to be drained before anyone looks at what
    // was learned.
    session->drainLearning();
    EXPECT_EQ(learnedWords(*session, s.learned), s.learned);
  }
}

TEST(Scenarios, WithTheStandInEngine) {
  // Shared by the two lambdas: the first puts a new engine here for each row, the second reads
  // that engine's calls. The call log thus starts empty every time.
  std::shared_ptr<FakePredictionEngine> fake;
  RunScenarios(
      [&](const std::vector<std::pair<std::string, SettingValue>>& settings) {
        fake = std::make_shared<FakePredictionEngine>();
        fake->setDictionary(ExampleWords());
        headless::HeadlessOptions options = FakeEngineOptions(fake);
        options.settings = settings;
        return std::make_unique<headless::HeadlessSession>(std::move(options));
      },
      [&](headless::HeadlessSession&, const std::vector<std::string>&) {
        std::vector<std::string> words;
        for (const std::string& call : fake->callsStartingWith("addWord("))
          words.push_back(call.substr(8, call.rfind(',') - 8));
        return words;
      });
}

TEST(Scenarios, WithTheRealEngine) {
  // Declared outside the lambdas because the second needs the path of the user dictionary that the
  // first has just made.
  RealEngine engine;
  RunScenarios(
      [&](const std::vector<std::pair<std::string, SettingValue>>& settings) {
        // A new engine brings an empty user dictionary; words left from an earlier row would upset
        // the count below.
        engine = MakeRealEngine();
        headless::HeadlessOptions options = RealEngineOptions(engine);
        options.settings = settings;
        return std::make_unique<headless::HeadlessSession>(std::move(options));
      },
      [&](headless::HeadlessSession& session, const std::vector<std::string>& expected) {
        session.drainLearning();
        userdict::QuorinUserDictionary store;
        EXPECT_TRUE(store.initialize(engine.userDictionary()));
        // The expected words that were stored, and a count of every learned word.
        std::vector<std::string> words;
        for (const std::string& word : expected)
          if (store.getWordDetails(text::utf8ToWstring(word)) != L"WordNotFound") words.push_back(word);
        // The lookup above asks only for expected words and can't notice an extra one. For a row
        // that expects none, the returned list is empty whatever was stored, and this count of 0
        // is the real check.
        EXPECT_EQ(store.getWordCount(0), static_cast<int>(expected.size()));
        return words;
      });
}

}  // namespace
}  // namespace velmor::ime::testing
