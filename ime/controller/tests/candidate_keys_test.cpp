// The candidate keys: arrows and pages, digits, Return, Option with Return,
// a digit or Delete, Escape, the suggestion key and the space bar.
#include <gtest/gtest.h>

#include "ime/controller/tests/controller_fixture.h"
#include "shared/text/StringConvert.h"

namespace velmor::ime::testing {
namespace {

using Words = std::vector<std::string>;

const Words kPage1 = {"அம்மா", "அப்பா", "அவன்", "அவள்", "அது"};
const Words kPage2 = {"அங்கே", "அன்பு"};

class CandidateKeys : public ControllerTest {
 protected:
  // Typing அ shows seven candidates: a page of five and a page of two.
  void StartWithCandidates(std::vector<std::pair<std::string, SettingValue>> settings = {}) {
    Start(std::move(settings));
    std::vector<Prediction> predictions;
    for (const Words* page : {&kPage1, &kPage2})
      for (const std::string& w : *page) predictions.push_back(P(w, 1, false, false, w == "அப்பா" ? "father" : ""));
    predictions.push_back(P("அழகு"));  // the eighth is not taken
    m_fake->setWords("அ", predictions);
    Type("a");
    ASSERT_EQ(Shown(), kPage1);
  }
  int Selected() { return Window().selectedIndex(); }
};

TEST_F(CandidateKeys, ArrowsInAHorizontalList) {
  StartWithCandidates();
  EXPECT_TRUE(Press("<UP>"));  // page 1: nothing to go back to
  EXPECT_EQ(Window().curPage(), 1);
  EXPECT_TRUE(Press("<DOWN>"));  // no selection: the first candidate
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(Window().curPage(), 1);
  EXPECT_TRUE(Press("<RIGHT>"));
  EXPECT_EQ(Selected(), 1);
  EXPECT_TRUE(Press("<LEFT>"));
  EXPECT_EQ(Selected(), 0);
  EXPECT_TRUE(Press("<DOWN>"));  // a selection: the next page
  EXPECT_EQ(Shown(), kPage2);
  EXPECT_EQ(Selected(), -1);
  EXPECT_TRUE(Press("<UP>"));
  EXPECT_EQ(Shown(), kPage1);
  EXPECT_EQ(Marked(), "அ");
}

TEST_F(CandidateKeys, ArrowsInAVerticalList) {
  StartWithCandidates({{"showSuggestionsVertically", true}});
  EXPECT_TRUE(Window().showVertical);
  EXPECT_TRUE(Press("<LEFT>"));
  EXPECT_TRUE(Press("<RIGHT>"));
  EXPECT_EQ(Selected(), -1);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Press("<DOWN>"));
  EXPECT_EQ(Window().curPage(), 1);
  EXPECT_EQ(Selected(), 4);
  EXPECT_TRUE(Press("<DOWN>"));  // crosses to page 2
  EXPECT_EQ(Window().curPage(), 2);
  EXPECT_EQ(Selected(), 0);
  EXPECT_TRUE(Press("<UP>"));  // back to the last of page 1
  EXPECT_EQ(Window().curPage(), 1);
  EXPECT_EQ(Selected(), 4);
}

// While the suggestions show, the page keys turn their page and go no
// further, as the arrows do; with a modifier held, or with no suggestions on
// screen, a page key is one the application acts on: it ends the word and
// goes on.
TEST_F(CandidateKeys, PageKeys) {
  const struct Row {
    const char* before;  // typed after அ, before the key
    const char* key;
    bool consumed;
    std::vector<Words> pagesTurnedTo;  // the pages the key put on screen
    const char* marked;
    const char* text;
  } rows[] = {
      {"", "<PGDN>", true, {kPage2}, "அ", ""},
      {"<PGDN>", "<PGUP>", true, {kPage1}, "அ", ""},
      {"<PGDN>", "<PGDN>", true, {}, "அ", ""},  // the last page: nothing changes
      {"", "<PGUP>", true, {}, "அ", ""},        // the first page: nothing changes
      {"<RIGHT>", "<PGDN>", true, {kPage2}, "அ", ""},
      // No suggestions on screen.
      {"<ESC>", "<PGDN>", false, {}, "", "அ"},
      {"<ESC>", "<PGUP>", false, {}, "", "அ"},
      // A modifier held: the page stays and the word ends.
      {"", "<CTRL-PGDN>", false, {}, "", "அ"},
      {"", "<SHIFT-PGDN>", false, {}, "", "அ"},
      {"", "<OPT-PGDN>", false, {}, "", "அ"},
      {"", "<CMD-PGDN>", false, {}, "", "அ"},
      {"<PGDN>", "<SHIFT-PGUP>", false, {}, "", "அ"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.before) + " " + row.key);
    StartWithCandidates();
    Type(row.before);
    const std::size_t pagesBefore = m_session->surface().pagesGiven().size();
    const std::size_t passedBefore = m_session->client().passedKeys().size();
    EXPECT_EQ(Press(row.key), row.consumed);
    std::vector<Words> turnedTo;
    const auto& given = m_session->surface().pagesGiven();
    for (std::size_t i = pagesBefore; i < given.size(); ++i) {
      Words page;
      for (const Candidate& c : given[i].candidates) page.push_back(text::utf16ToUtf8(c.text));
      // Where the key turns the page, an empty one counts: the suggestions
      // would vanish. Where it ends the word, the window is emptied.
      if (!page.empty() || row.consumed) turnedTo.push_back(page);
    }
    EXPECT_EQ(turnedTo, row.pagesTurnedTo);
    EXPECT_EQ(Marked(), row.marked);
    EXPECT_EQ(Text(), row.text);
    EXPECT_EQ(Window().isVisible(), row.consumed);
    EXPECT_EQ(m_session->client().passedKeys().size(), passedBefore + (row.consumed ? 0 : 1));
  }
}

TEST_F(CandidateKeys, DigitsChooseOnlyAmongTheCandidatesOnScreen) {
  StartWithCandidates();
  EXPECT_TRUE(Press("2"));
  EXPECT_EQ(Text(), "அப்பா ");
  EXPECT_FALSE(Window().isVisible());

  StartWithCandidates();
  Type("<PGDN>");
  EXPECT_TRUE(Press("3"));  // page 2 holds two: 3 is typed as text
  EXPECT_EQ(Text(), "அ3");

  StartWithCandidates();
  Type("<PGDN> 2");
  EXPECT_EQ(Text(), "அன்பு ");

  StartWithCandidates();
  Type("<RIGHT> 0");  // 0 is no candidate: typed, even with a selection
  EXPECT_EQ(Text(), "அ0");
}

TEST_F(CandidateKeys, ReturnCommitsTheSelectionAndPassesOn) {
  StartWithCandidates();
  Type("<RIGHT> <RIGHT>");
  EXPECT_FALSE(Press("<RET>"));
  EXPECT_EQ(Text(), "அப்பா\n");
  StartWithCandidates();
  EXPECT_FALSE(Press("<RET>"));  // no selection: the typed text
  EXPECT_EQ(Text(), "அ\n");
}

TEST_F(CandidateKeys, OptionReturnAndOptionDigitCommitTypedAndLookTheCandidateUp) {
  StartWithCandidates();
  Type("<RIGHT> <RIGHT>");
  EXPECT_TRUE(Press("<OPT-RET>"));
  EXPECT_EQ(Text(), "அ");
  ASSERT_EQ(m_session->shell().openedUrls().size(), 1u);
  EXPECT_EQ(m_session->shell().openedUrls()[0],
            "kivramactamildict://lookup?word=%E0%AE%85%E0%AE%AA%E0%AF%8D%E0%AE%AA%E0%AE%BE");

  StartWithCandidates();
  EXPECT_TRUE(Press("<OPT:1>"));
  EXPECT_EQ(Text(), "அ");
  EXPECT_EQ(m_session->shell().openedUrls().back(),
            "kivramactamildict://lookup?word=%E0%AE%85%E0%AE%AE%E0%AF%8D%E0%AE%AE%E0%AE%BE");

  // In the Brahmi target script the annotation, a blank and the text.
  StartWithCandidates({{"targetScript", std::string("Tamili/Brahmi")}});
  EXPECT_TRUE(Press("<OPT:2>"));
  EXPECT_EQ(m_session->shell().openedUrls().back(),
            "kivramactamildict://lookup?word=father%20%E0%AE%85%E0%AE%AA%E0%AF%8D%E0%AE%AA%E0%AE%BE");
}

TEST_F(CandidateKeys, OptionDeleteRemovesTheCandidate) {
  StartWithCandidates();
  Type("<RIGHT> <RIGHT>");
  EXPECT_TRUE(Press("<OPT-BS>"));
  EXPECT_EQ(m_fake->callsStartingWith("remove").back(), "remove(அப்பா)");
  EXPECT_EQ(Shown(), (Words{"அம்மா", "அவன்", "அவள்", "அது", "அங்கே"}));
  EXPECT_TRUE(m_session->shell().alerts().empty());

  // A full blacklist: the alert, and the candidate still goes.
  m_fake->setRemoveResult(2);
  Type("<RIGHT>");
  EXPECT_TRUE(Press("<OPT-BS>"));
  ASSERT_EQ(m_session->shell().alerts().size(), 1u);
  EXPECT_EQ(m_session->shell().alerts()[0].title, "Velmor Kivra");
  EXPECT_EQ(m_session->shell().alerts()[0].message, "Blacklist is full! Manage it from\nVelmor Kivra Settings");
  EXPECT_EQ(Shown(), (Words{"அவன்", "அவள்", "அது", "அங்கே", "அன்பு"}));

  // A failed removal leaves the candidate in place.
  m_fake->failOn("remove");
  Type("<RIGHT>");
  EXPECT_TRUE(Press("<OPT-BS>"));
  EXPECT_EQ(Shown(), (Words{"அவன்", "அவள்", "அது", "அங்கே", "அன்பு"}));
  // Without a selection Option+Delete is no candidate key.
  Type("<ESC>");
  EXPECT_EQ(Marked(), "அ");
}

TEST_F(CandidateKeys, EscapeKeepsTheWindowClosedForTheWordAndTheSuggestionKeyReopensIt) {
  // Tamil99, where the backslash key is the suggestion key (in Kivra it types the pulli).
  StartWithCandidates({{"keyboardLayout", std::string("Tamil99")}});
  m_fake->setWords("அம", {P("அம்மா")});
  EXPECT_TRUE(Press("<ESC>"));
  EXPECT_FALSE(Window().isVisible());
  Type("k");
  EXPECT_EQ(Marked(), "அம");
  EXPECT_FALSE(Window().isVisible());
  EXPECT_TRUE(Press("<SUGGEST>"));
  EXPECT_EQ(Shown(), Words{"அம்மா"});
  EXPECT_TRUE(Press("<SUGGEST>"));
  EXPECT_FALSE(Window().isVisible());
  // With nothing to close Escape is a key the layout does not translate:
  // it ends the word and goes on.
  EXPECT_FALSE(Press("<ESC>"));
  EXPECT_EQ(Text(), "அம");
  // After a commit the window opens by itself again.
  Type("a");
  EXPECT_TRUE(Window().isVisible());
}

TEST_F(CandidateKeys, EscapesHidingEndsWhenTheWordIsErased) {
  StartWithCandidates();
  EXPECT_TRUE(Press("<ESC>"));
  EXPECT_FALSE(Window().isVisible());
  Type("<BS>");
  EXPECT_EQ(Marked(), "");
  Type("a");
  EXPECT_EQ(Marked(), "அ");
  EXPECT_EQ(Shown(), kPage1);
}

struct SpaceRow {
  const char* keys;  // after typing அ with the list on screen
  const char* text;
  const char* marked;
  std::vector<std::string> learned;
};

TEST_F(CandidateKeys, SpaceTable) {
  const SpaceRow rows[] = {
      {"<SPACE>", "அ ", "", {}},                                      // no selection: as typed
      {"<SHIFT-SPACE>", "அ ", "", {}},                                // as typed (one character: nothing learned)
      {"<RIGHT> <RIGHT> <SPACE>", "அப்பா ", "", {"addWord(அப்பா,0)"}},  // the user's selection
      {"<RIGHT> <RIGHT> <SHIFT-SPACE>", "அ ", "", {}},                // Shift: as typed, kept
      {"<RIGHT> <RIGHT> <OPT-SPACE>", "father ", "", {"addWord(father,0)"}},  // Option: the annotation
      {"<RIGHT> <OPT-SPACE>", "அம்மா ", "", {"addWord(அம்மா,0)"}},              // no annotation: the text
      {"<RIGHT> <RIGHT> <OPT-SHIFT-SPACE>", "", "அப்பா", {}},                  // transferred into the composition
  };
  for (const SpaceRow& row : rows) {
    SCOPED_TRACE(row.keys);
    StartWithCandidates();
    Type(row.keys);
    EXPECT_EQ(Text(), row.text);
    EXPECT_EQ(Marked(), row.marked);
    Drain();
    EXPECT_EQ(m_fake->callsStartingWith("addWord"), row.learned);
    m_fake->clearCalls();
  }
}

TEST_F(CandidateKeys, OptionSpaceInsertsAPlainBlank) {
  StartWithCandidates();
  Type("<OPT-SPACE>");
  EXPECT_EQ(Insertions(), (Words{"அ", " "}));
}

TEST_F(CandidateKeys, ByDefaultSpaceAndReturnCommitWhatWasTyped) {
  // No "spaceCommitsBestWord" key: nothing is preselected.
  for (const char* end : {"<SPACE>", "<RET>"}) {
    Start();
    m_fake->setWords("அம்மா", {P("அம்மாவின்", 6.0f), P("அம்மா")});
    Type("a m m A");
    EXPECT_EQ(Window().selectedIndex(), -1);
    Type(end);
    EXPECT_EQ(Text(), std::string("அம்மா") + (end[1] == 'S' ? " " : "\n"));
  }
}

TEST_F(CandidateKeys, TheBestWordReplacesOnlyWhatItCompletesCorrectsOrStandsFor) {
  struct Row {
    const char* what;
    const char* keys;
    const char* typed;
    std::vector<Prediction> candidates;
    const char* known;                        // a word the model or the user has
    std::pair<const char*, const char*> cut;  // a shortcut and its word
    bool correction;                          // the first candidate corrects the typed word
    const char* text;
  } rows[] = {
      {"the typed word", "a m m A", "அம்மா", {P("அம்மாவின்"), P("அம்மா")}, "", {}, false, "அம்மா "},
      {"a completion scoring 6", "a m m A", "அம்மா", {P("அம்மாவின்", 6.0f), P("அம்மா")}, "", {}, false, "அம்மாவின் "},
      {"a known word stays", "a m m A", "அம்மா", {P("அம்மாவின்", 6.0f), P("அம்மா")}, "அம்மா", {}, false, "அம்மா "},
      {"a distant user word", "k a d a l", "கடல்", {P("கைடலொ", 9.0f, true), P("கடல்")}, "கடல்", {}, false, "கடல் "},
      {"a lone unrelated word", "k a", "க", {P("காலை வணக்கம்", 9.0f, true)}, "", {}, false, "க "},
      {"part of a shortcut", "k a", "க", {P("காலை வணக்கம்", 9.0f, true)}, "", {"கால", "காலை வணக்கம்"}, false, "க "},
      {"a whole shortcut",
       "k A l a",
       "கால",
       {P("காலை வணக்கம்", 9.0f, true)},
       "கால",
       {"கால", "காலை வணக்கம்"},
       false,
       "காலை வணக்கம் "},
      {"a correction", "v a n a k k a m", "வனக்கம்", {P("வணக்கம்", 7.0f)}, "", {}, true, "வணக்கம் "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Start({{"spaceCommitsBestWord", true}});
    m_fake->setWords(row.typed, row.candidates);
    if (*row.known) m_fake->setKnown(row.known);
    if (row.cut.first) m_fake->setShortcut(row.cut.first, row.cut.second);
    if (row.correction) m_fake->setCorrection(row.typed, text::utf16ToUtf8(row.candidates[0].word));
    Type(row.keys);
    ASSERT_EQ(Marked(), row.typed);
    Type("<SPACE>");
    EXPECT_EQ(Text(), row.text);
  }
}

TEST_F(CandidateKeys, ReturnTakesOnlyTheCandidateThePersonChose) {
  Start({{"spaceCommitsBestWord", true}});
  m_fake->setWords("அம்மா", {P("அம்மாவின்", 6.0f), P("அம்மா")});
  Type("a m m A");
  EXPECT_EQ(Window().selectedIndex(), 0);  // preselected for the space bar
  EXPECT_FALSE(Press("<RET>"));
  EXPECT_EQ(Text(), "அம்மா\n");
  Type("a m m A <LEFT> <RIGHT>");  // the person chooses the first candidate
  EXPECT_TRUE(Window().userSelected());
  EXPECT_FALSE(Press("<RET>"));
  EXPECT_EQ(Text(), "அம்மா\nஅம்மாவின்\n");
}

TEST_F(CandidateKeys, SpaceWithNothingTypedInsertsABlankAndMovesTheContext) {
  Start();
  Controller().commitComposition(u"காலை", u"", false);
  EXPECT_TRUE(Press("<SPACE>"));
  EXPECT_EQ(Text(), "காலை ");
  EXPECT_TRUE(Controller().lastCommittedString().empty());
  EXPECT_EQ(Controller().earlierCommittedString(), u"காலை");
}

}  // namespace
}  // namespace velmor::ime::testing
