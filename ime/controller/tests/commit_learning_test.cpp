// Commit, learning and the next-word requests, with a stand-in engine that
// records the calls.
#include <gtest/gtest.h>

#include "ime/controller/tests/controller_fixture.h"

namespace velmor::ime::testing {
namespace {

using Calls = std::vector<std::string>;

class CommitAndLearning : public ControllerTest {
 protected:
  void Commit(const std::u16string& word, bool trust = false) { Controller().commitComposition(word, u"", trust); }
  Calls Learned() {
    Drain();
    return m_fake->callsStartingWith("add");
  }
};

TEST_F(CommitAndLearning, LearnsWordsOfTwoOrMoreCharactersWithPairsAndTriples) {
  Start();
  Commit(u"அ");  // one character: not learned, but the context moves on
  Commit(u"காலை");
  Commit(u"வணக்கம்");
  Commit(u"நன்றி");
  EXPECT_EQ(Learned(), (Calls{"addWord(காலை,0)", "addWord(வணக்கம்,0)", "addBigram(காலை,வணக்கம்)", "addWord(நன்றி,0)",
                              "addBigram(வணக்கம்,நன்றி)", "addTrigram(காலை,வணக்கம்,நன்றி)"}));
  EXPECT_EQ(Controller().lastCommittedString(), u"நன்றி");
  EXPECT_EQ(Controller().earlierCommittedString(), u"வணக்கம்");
  EXPECT_EQ(Text(), "அகாலைவணக்கம்நன்றி");
}

TEST_F(CommitAndLearning, AnEmptyCommitMovesTheContextByOneEmptyWord) {
  Start();
  Commit(u"காலை");
  Commit(u"வணக்கம்");
  Commit(u"");
  Commit(u"நன்றி");  // the last context word is empty: no pair, no triple
  EXPECT_EQ(Learned(), (Calls{"addWord(காலை,0)", "addWord(வணக்கம்,0)", "addBigram(காலை,வணக்கம்)", "addWord(நன்றி,0)"}));
  Commit(u"");
  Commit(u"");
  EXPECT_TRUE(Controller().lastCommittedString().empty());
  EXPECT_TRUE(Controller().earlierCommittedString().empty());
}

TEST_F(CommitAndLearning, LearningSwitchedOffStillMovesTheContext) {
  Start({{"learnWordsAsIType", false}});
  Commit(u"காலை");
  Commit(u"வணக்கம்");
  EXPECT_TRUE(Learned().empty());
  EXPECT_EQ(Controller().lastCommittedString(), u"வணக்கம்");
  EXPECT_EQ(Controller().earlierCommittedString(), u"காலை");
}

TEST_F(CommitAndLearning, ShiftSpaceKeepsTheWordAndADigitCommitLearnsWithoutItsBlank) {
  Start();
  m_fake->setWords("அம்ம்", {P("அம்மா"), P("அம்மை")});
  Type("a m m <SHIFT-SPACE>");
  EXPECT_EQ(Learned(), (Calls{"addWord(அம்ம்,1)"}));
  Type("a m m 2");
  EXPECT_EQ(Text(), "அம்ம் அம்மை ");
  EXPECT_EQ(Learned(), (Calls{"addWord(அம்ம்,1)", "addWord(அம்மை,0)", "addBigram(அம்ம்,அம்மை)"}));
  EXPECT_EQ(Controller().lastCommittedString(), u"அம்மை");
}

TEST_F(CommitAndLearning, AFailedLearningStepIsLoggedAndTheOthersStillRun) {
  Start();
  m_fake->failOn("addWord");
  Commit(u"காலை");
  Commit(u"வணக்கம்");
  EXPECT_EQ(Learned(), (Calls{"addWord(காலை,0)", "addWord(வணக்கம்,0)", "addBigram(காலை,வணக்கம்)"}));
  EXPECT_EQ(Text(), "காலைவணக்கம்");
}

TEST_F(CommitAndLearning, NextWordsBackOffToCompletionsOnly) {
  Start();
  Commit(u"காலை");
  Commit(u"வணக்கம்");
  m_fake->clearCalls();
  Type("n");  // ந்: the phonetic layout's trailing pulli is left out of the n-gram prefix
  EXPECT_EQ(m_fake->callsStartingWith("ngram"), Calls{"ngram(காலை|வணக்கம்|ந)"});
  EXPECT_EQ(m_fake->callsStartingWith("word"), Calls{"word(ந்)"});
  // With triples found, there is no completion request.
  Start();
  m_fake->setNgrams("காலை", "வணக்கம்", "ந", {P("நண்பா")});
  Commit(u"காலை");
  Commit(u"வணக்கம்");
  m_fake->clearCalls();
  Type("n");
  EXPECT_EQ(m_fake->callsStartingWith("ngram"), (Calls{"ngram(காலை|வணக்கம்|ந)"}));
  EXPECT_TRUE(m_fake->callsStartingWith("word").empty());
  EXPECT_EQ(Shown(), Calls{"நண்பா"});
  // After one context word the pairs are asked for.
  Start();
  Commit(u"வணக்கம்");
  m_fake->clearCalls();
  Type("a");
  EXPECT_EQ(m_fake->callsStartingWith("ngram"), (Calls{"ngram(வணக்கம்||அ)"}));
  EXPECT_EQ(m_fake->callsStartingWith("word"), (Calls{"word(அ)"}));
}

TEST_F(CommitAndLearning, StrayLeftVowelSignIsCleanedBeforeInsertion) {
  Start({{"keyboardLayout", std::string("New Typewriter")}});
  Type("b");  // the placeholder of ெ waits for its consonant
  EXPECT_EQ(Controller().typedString(), u"\u200B\u0BC6");
  Type("<SPACE>");
  EXPECT_EQ(Insertions(), (Calls{"", " "}));
}

struct BrahmiCase {
  const char* name;
  std::function<std::u16string(std::u16string_view)> convert;
  std::string inserted;  // the text the typed composition commits as
};

TEST_F(CommitAndLearning, BrahmiTargetScript) {
  const BrahmiCase cases[] = {
      {"converted", [](std::u16string_view) { return std::u16string(u"\U00011013\U00011046"); },
       "\U00011013\U00011046"},
      {"conversion fails",
       [](std::u16string_view) -> std::u16string { throw PredictorError(PredictorError::Kind::InternalError); }, "க்"},
      {"conversion gives nothing", [](std::u16string_view) { return std::u16string(); }, "க்"},
  };
  for (const BrahmiCase& c : cases) {
    SCOPED_TRACE(c.name);
    headless::HeadlessOptions options = FakeEngineOptions(m_fake);
    options.settings = {{"targetScript", std::string("Tamili/Brahmi")}};
    options.server.convertToBrahmi = c.convert;
    m_session = std::make_unique<headless::HeadlessSession>(std::move(options));
    m_fake->clearCalls();
    EXPECT_EQ(Controller().targetScript(), TARGET_SCRIPT_BRAHMI);
    Type("k <RET>");
    EXPECT_EQ(Insertions(), Calls{c.inserted});
    EXPECT_EQ(Controller().lastCommittedString(), u"க்");  // the composition is remembered
  }
  // A chosen candidate inserts its (Brahmi) text and learns its annotation, the Tamil word.
  m_fake->setWords("க்", {P("\U00011013\U00011046\U00011013", 1, false, false, "கக்க")});
  m_session->client().clear();
  Type("k 1");
  EXPECT_EQ(Insertions(), Calls{"\U00011013\U00011046\U00011013 "});
  EXPECT_EQ(Learned(), (Calls{"addWord(கக்க,0)"}));  // க் is one character: no pair
  EXPECT_EQ(m_fake->callsStartingWith("word").back(), "word(க்,brahmi)");
}

}  // namespace
}  // namespace velmor::ime::testing
