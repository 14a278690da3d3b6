// Keys through the whole controller with a stand-in engine: what the client
// receives as marked and committed text, and what goes on to it.
#include <gtest/gtest.h>

#include "ime/controller/GraphemeCount.h"
#include "ime/controller/KeySymbols.h"
#include "ime/controller/LearningRules.h"
#include "ime/controller/tests/controller_fixture.h"
#include "ime/keymap/CompositionEdit.h"
#include "ime/keymap/KeyTranslatorKivraWindows.h"
#include "ime/keymap/KivraKeyMap.h"
#include "testing/captured_log.h"

namespace velmor::ime::testing {
namespace {

struct TypingRow {
  const char* keys;
  const char* marked;  // marked text afterwards
  const char* text;    // the client's committed text afterwards
  std::vector<std::pair<std::string, SettingValue>> settings = {};
};

class KeyHandling : public ControllerTest {
 protected:
  // A key as an X front end delivers it: its key symbol and the modifier
  // state before the press. The controller's answer.
  bool PressKeySymbol(std::uint32_t keySymbol, std::uint32_t state = 0) {
    const std::optional<KeyEvent> event = KeyEventFromKeySymbol(keySymbol, 0, state);
    EXPECT_TRUE(event.has_value()) << keySymbol;
    return event && m_session->press(*event);
  }
};

TEST_F(KeyHandling, CompositionCommitsAndPassedKeys) {
  const TypingRow rows[] = {
      {"n a n d r i", "நன்றி", ""},
      // Smart pulli restore: the pulli removed by Backspace comes back before a vowel.
      {"a k <BS> i", "அகி", ""},
      {"a k <BS>", "அக", ""},
      // ...and only before a vowel: a consonant follows the syllable as it is.
      {"a k <BS> m", "அகம்", ""},
      // ...and only onto the consonant it was taken from: a pulli typed
      // alone and deleted stays deleted.
      {"\\ <BS> i", "இ", ""},
      {"\\ <BS> i <SPACE>", "", "இ "},
      // Punctuation commits, then is inserted itself; a digit is punctuation in Kivra.
      {"a m m A .", "", "அம்மா."},
      {"a 1", "", "அ1"},
      // Return, Tab and other keys the layout does not translate commit, then reach the client.
      {"a m m A <RET>", "", "அம்மா\n"},
      {"k a <TAB>", "", "க\t"},
      // Backspace on an empty composition reaches the client.
      {"a . <BS>", "", "அ"},
      // The Option layer appends its character and ends the word: the
      // Tamil digits, punctuation, Kivra's backslash.
      {"a <OPT:1>", "", "அ௧"},
      {"k a <OPT:\\>", "", "க\\"},
      {"a <OPT:.>", "", "அ."},
      // Alt with a letter opens the application's menu or runs its shortcut:
      // the word ends and the key goes on, typing nothing.
      {"a m m A <OPT:f>", "", "அம்மா"},
      {"<OPT:k>", "", ""},
      {"k a <OPT-SHIFT:k>", "", "க"},
      // Shift with a digit gives its sign (X's "exclam"), no key of the
      // layer: it goes on the same way.
      {"a <OPT-SHIFT:1>", "", "அ"},
      // Option with a key outside the layer ends the word and goes on: no
      // control character is committed.
      {"a <OPT-RET>", "", "அ\n"},
      {"a m <OPT-BS>", "", "அம"},  // அம் committed; the client's Backspace follows
      {"a <OPT-TAB>", "", "அ\t"},
      // A character of another script ends the word before it reaches the client.
      {"a é", "", "அé"},
      // Command pressed commits as typed; a key the client acts on ends the
      // word before it goes on: Control shortcuts, arrows, Home, End,
      // Delete, function keys.
      {"a <CMD>", "", "அ"},
      {"a <CTRL:a>", "", "அ"},
      {"k a <LEFT>", "", "க"},
      {"k a <HOME>", "", "க"},
      {"k a <DEL>", "", "க"},
      {"k a <PGDN>", "", "க"},  // no page on screen to turn
      {"k a <PGUP>", "", "க"},
      // English mode: every key reaches the client; the toggle commits first.
      {"a <CMD-OPT:`> b c", "", "அbc"},
      {"a <CMD-OPT:`> b <CMD-OPT:`> a", "அ", "அb"},
      // Space commits the typed text and inserts a blank.
      {"a m m A <SPACE> a", "அ", "அம்மா "},
      // In Kivra the backslash key types the bare pulli.
      {"k a \\", "க்", ""},
  };
  for (const TypingRow& row : rows) {
    SCOPED_TRACE(row.keys);
    Start(row.settings);
    Type(row.keys);
    EXPECT_EQ(Marked(), row.marked);
    EXPECT_EQ(Text(), row.text);
    for (const std::string& inserted : Insertions()) {
      for (char c : inserted) EXPECT_FALSE(c >= 0 && c < 0x20 && c != '\n' && c != '\t') << "control character";
    }
  }
}

TEST_F(KeyHandling, MarkedSelectionCoversTheGraphemeClusters) {
  Start();
  Type("n a n d r i");
  EXPECT_EQ(m_session->client().markedSelection(), (TextRange{0, 3}));
  Start();
  Type("a m m A");  // அம்மா: five UTF-16 units, three characters
  EXPECT_EQ(m_session->client().markedText().size(), 5u);
  EXPECT_EQ(m_session->client().markedSelection(), (TextRange{0, 3}));
  EXPECT_EQ(GraphemeCount(u"\u0B85\u0BAE\u0BCD\u0BAE\u0BBE"), 3u);
}

TEST_F(KeyHandling, AnswersWhichKeysReachTheClient) {
  Start();
  EXPECT_TRUE(Press("a"));
  EXPECT_TRUE(Press("."));
  EXPECT_FALSE(Press("<BS>"));  // empty composition
  EXPECT_TRUE(Press("a"));
  EXPECT_FALSE(Press("<RET>"));
  EXPECT_FALSE(Press("<CMD>"));
  EXPECT_TRUE(Press("<CMD-OPT:`>"));
  EXPECT_FALSE(Press("a"));
  EXPECT_TRUE(Press("<SPACE>"));  // the space handler inserts the blank in English mode too
}

TEST_F(KeyHandling, ModeToggleShowsItsToastNearTheCaret) {
  Start();
  m_session->client().setCaretLineRect(Rect{{200, 300}, {0, 18}});
  Type("a <CMD-OPT:`>");
  EXPECT_FALSE(Controller().translateKeys());
  ASSERT_EQ(m_session->shell().toasts().size(), 1u);
  const ToastRequest& toast = m_session->shell().toasts()[0];
  EXPECT_EQ(toast.message, "English Mode");
  // Bottom-left at (x, y + line height + 10) with y 4 below the line: 6 above the line's top.
  EXPECT_EQ(toast.frame, (Rect{{200, 300 - 4 + 18 + 10}, {120, 30}}));
  EXPECT_EQ(toast.labelFrame, (Rect{{10, 5}, {100, 20}}));
  EXPECT_EQ(toast.duration.count(), 1500);
  Type("<CMD-OPT:`>");
  EXPECT_EQ(m_session->shell().toasts().back().message, "Tamil Input");
}

TEST_F(KeyHandling, ToastOrAlertForAControllerGoneBeforeTheMainLoopRunsShowsNothing) {
  Start();
  Controller().showBriefToast("English Mode");
  Controller().showAlert("Velmor Kivra", "Blacklist is full!");
  m_session->createController();  // the first controller is released
  EXPECT_TRUE(m_session->shell().toasts().empty());
  EXPECT_TRUE(m_session->shell().alerts().empty());
  // The new controller's alert shows.
  Controller().showAlert("Velmor Kivra", "Blacklist is full!");
  m_session->shell().runPending();
  EXPECT_EQ(m_session->shell().alerts().size(), 1u);
}

TEST_F(KeyHandling, MarkedTextGoesOutBeforeItsCandidatesAndTheNextKeyMakesThemFirst) {
  Start();
  m_fake->setWords("அ", {P("அம்மா"), P("அப்பா")});
  m_fake->setWords("அம்", {P("அம்மா"), P("அம்மை")});
  m_fake->clearCalls();
  // The key's answer and its marked text come before the engine is asked.
  EXPECT_TRUE(Controller().handle(headless::KeyForCharacter(U'a')));
  EXPECT_EQ(Marked(), "அ");
  EXPECT_TRUE(m_fake->callsStartingWith("word").empty());
  m_session->settle();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"அம்மா", "அப்பா"}));

  // Keys faster than the main loop: the texts in between are never asked
  // for, and a key that needs the page finds the page of the text before it.
  m_fake->clearCalls();
  EXPECT_TRUE(Controller().handle(headless::KeyForCharacter(U'm')));
  EXPECT_TRUE(Controller().handle(headless::KeyForCharacter(U'2')));
  EXPECT_EQ(m_fake->callsStartingWith("word"), (std::vector<std::string>{"word(அம்)"}));
  EXPECT_EQ(Text(), "அம்மை ");
}

TEST_F(KeyHandling, CommandPressCommitsAndHidesTheWindow) {
  Start();
  m_fake->setWords("அ", {P("அம்மா"), P("அப்பா")});
  Type("a");
  EXPECT_TRUE(Window().isVisible());
  EXPECT_FALSE(Press("<CMD>"));
  EXPECT_FALSE(Window().isVisible());
  EXPECT_EQ(Text(), "அ");
  // Other modifier presses change nothing.
  Type("a");
  EXPECT_FALSE(Press("<SHIFT>"));
  EXPECT_EQ(Marked(), "அ");
}

// Every modifier key pressed alone in the middle of a word, with its
// suggestions on screen: it types nothing, so the word, its page and its
// selection stay as they are and the key goes on to the application. Only
// Command (Super) pressed alone ends the word and hides the suggestions.
TEST_F(KeyHandling, AModifierOrLockKeyPressedAloneLeavesTheWord) {
  constexpr std::uint32_t kSuperL = 0xffeb, kSuperR = 0xffec;
  const struct Row {
    const char* name;
    std::uint32_t keySymbol;
  } rows[] = {
      {"Shift_L", 0xffe1},
      {"Shift_R", 0xffe2},
      {"Control_L", 0xffe3},
      {"Control_R", 0xffe4},
      {"Caps_Lock", 0xffe5},
      {"Shift_Lock", 0xffe6},
      {"Meta_L", 0xffe7},
      {"Meta_R", 0xffe8},
      {"Alt_L", 0xffe9},
      {"Alt_R", 0xffea},
      {"Super_L", kSuperL},
      {"Super_R", kSuperR},
      {"Hyper_L", 0xffed},
      {"Hyper_R", 0xffee},
      {"Num_Lock", 0xff7f},
      {"Scroll_Lock", 0xff14},
      {"Mode_switch", 0xff7e},
      {"ISO_Lock", 0xfe01},
      {"ISO_Level2_Latch", 0xfe02},
      {"ISO_Level3_Shift", 0xfe03},
      {"ISO_Level3_Latch", 0xfe04},
      {"ISO_Level3_Lock", 0xfe05},
      {"ISO_Group_Latch", 0xfe06},
      {"ISO_Group_Lock", 0xfe07},
      {"ISO_Next_Group", 0xfe08},
      {"ISO_Next_Group_Lock", 0xfe09},
      {"ISO_Prev_Group", 0xfe0a},
      {"ISO_Prev_Group_Lock", 0xfe0b},
      {"ISO_First_Group", 0xfe0c},
      {"ISO_First_Group_Lock", 0xfe0d},
      {"ISO_Last_Group", 0xfe0e},
      {"ISO_Last_Group_Lock", 0xfe0f},
      {"ISO_Level5_Shift", 0xfe11},
      {"ISO_Level5_Latch", 0xfe12},
      {"ISO_Level5_Lock", 0xfe13},
  };
  const std::vector<std::string> page = {"கல்", "கடல்", "கண்", "கதை", "கரை", "கனி"};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const bool endsTheWord = row.keySymbol == kSuperL || row.keySymbol == kSuperR;
    Start();
    std::vector<Prediction> predictions;
    for (const std::string& word : page) predictions.push_back(P(word));
    m_fake->setWords("க்", predictions);
    Type("k <DOWN> <RIGHT>");  // the second candidate chosen
    ASSERT_TRUE(Window().isVisible());
    EXPECT_FALSE(PressKeySymbol(row.keySymbol));
    if (endsTheWord) {
      EXPECT_EQ(Marked(), "");
      EXPECT_EQ(Text(), "க்");
      EXPECT_FALSE(Window().isVisible());
      continue;
    }
    EXPECT_EQ(Marked(), "க்");
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Shown(), std::vector<std::string>(page.begin(), page.begin() + 5));
    EXPECT_EQ(Window().selectedIndex(), 1);
    // The word goes on where it was: the vowel joins the consonant.
    Type("a l <SPACE>");
    EXPECT_EQ(Text(), "கல் ");
  }
}

// Caps Lock pressed twice between two keys of a syllable: the syllable is
// made as if the lock had not been touched.
TEST_F(KeyHandling, CapsLockPressedTwiceInsideASyllableLeavesIt) {
  constexpr std::uint32_t kCapsLock = 0xffe5;
  const struct Row {
    const char* layout;
    const char* before;
    const char* after;
    const char* text;
  } rows[] = {
      {"Kivra", "k a", "a l <SPACE>", "கால் "},
      {"New Typewriter", "D", ": <SPACE>", "னூ "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.layout);
    Start({{"keyboardLayout", std::string(row.layout)}});
    Type(row.before);
    const std::string marked = Marked();
    EXPECT_FALSE(PressKeySymbol(kCapsLock));              // on
    EXPECT_FALSE(PressKeySymbol(kCapsLock, kXLockMask));  // off again
    EXPECT_EQ(Marked(), marked);
    Type(row.after);
    EXPECT_EQ(Text(), row.text);
  }
}

// Two input contexts of one engine process, each with its controller: keys
// typed in one leave the other's half-typed sequence alone, and both follow
// the layout setting when it changes.
TEST_F(KeyHandling, EachInputContextTypesItsOwnSequence) {
  Start();
  headless::HeadlessClient otherClient;
  std::unique_ptr<InputController> other = m_session->server().createController(otherClient);
  const auto typeInOther = [&](const std::string& key) {
    const auto keys = headless::ParseKeys(key, nullptr);
    ASSERT_TRUE(keys && keys->size() == 1);
    EXPECT_TRUE(other->handle(keys->front().event));
    m_session->settle();
  };
  const auto otherMarked = [&] { return text::utf16ToUtf8(otherClient.markedText()); };

  Type("k");
  typeInOther("a");
  EXPECT_EQ(otherMarked(), "அ");
  Type("a");
  EXPECT_EQ(Marked(), "க");
  typeInOther("a");
  Type("a");
  EXPECT_EQ(Marked(), "கா");
  EXPECT_EQ(otherMarked(), "ஆ");

  m_session->server().preferences().setKeyboardLayout("Tamil99");
  EXPECT_EQ(Controller().keyTranslator()->getLayout(), 1);
  EXPECT_EQ(other->keyTranslator()->getLayout(), 1);
  m_session->server().preferences().setDisableAutoPulli(true);
  EXPECT_FALSE(Controller().keyTranslator()->autoPulli());
  EXPECT_FALSE(other->keyTranslator()->autoPulli());
}

TEST_F(KeyHandling, BackslashTypesItsSignOnlyWhereTheLayoutHasOne) {
  for (std::int32_t layout = 0; layout <= 10; ++layout) {
    if (layout == 6) continue;
    keymap::KeyTranslatorKivraWindows translator(layout);
    // After a consonant, where a vowel sign has something to join (in Kivra
    // a live one: after a pulli the key types nothing).
    std::u16string first = translator.translateCompositionInString(u"", 'k', false);
    if (layout == keymap::kLayoutKivra)
      keymap::AppendComposition(first, translator.translateCompositionInString(first, 'a', false));
    const std::u16string result = translator.translateCompositionInString(first, '\\', false);
    bool tamil = false;
    for (char16_t u : result) tamil = tamil || (u >= 0x0B80 && u <= 0x0BFF);
    EXPECT_EQ(BackslashTypesTamil(layout), tamil && keymap::IsKeyMappedEx('\\', layout)) << "layout " << layout;
  }
  // Velmor Bamini types ஷ with it; there and in Kivra, Ctrl+backslash asks
  // for suggestions, even before anything is typed.
  for (const char* layout : {"Kivra", "Velmor Bamini"}) {
    Start({{"keyboardLayout", std::string(layout)}});
    m_fake->setWords("", {P("வணக்கம்")});
    EXPECT_TRUE(Press("<CTRL:\\>")) << layout;
    EXPECT_EQ(Shown(), std::vector<std::string>{"வணக்கம்"}) << layout;
    EXPECT_TRUE(Press("<CTRL:\\>")) << layout;
    EXPECT_TRUE(Shown().empty()) << layout;
  }
  Type("\\");
  EXPECT_EQ(Marked(), "ஷ");
  // In Tamil99 backslash itself asks for suggestions; Ctrl+backslash goes on
  // to the application.
  Start({{"keyboardLayout", std::string("Tamil99")}});
  m_fake->setWords("", {P("வணக்கம்")});
  EXPECT_FALSE(Press("<CTRL:\\>"));
  EXPECT_TRUE(Press("\\"));
  EXPECT_EQ(Shown(), std::vector<std::string>{"வணக்கம்"});
}

TEST_F(KeyHandling, EnglishModeStillHasTheSpaceAndSuggestionKeys) {
  Start();
  m_fake->setWords("", {P("வணக்கம்")});
  Type("<CMD-OPT:`>");
  EXPECT_TRUE(Press("<SUGGEST>"));
  EXPECT_EQ(Shown(), std::vector<std::string>{"வணக்கம்"});
  EXPECT_TRUE(Press("<SUGGEST>"));
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(Press("<SPACE>"));
  EXPECT_EQ(Text(), " ");
}

TEST_F(KeyHandling, TranslatorResultsWithTheDeleteMarker) {
  Start();
  struct Row {
    std::u16string before, result, after;
  } rows[] = {
      {u"\u0B85\u0BAE\u0BCD",
       u"\u2421"
       u"2\u0B95",
       u"\u0B85\u0B95"},
      {u"\u0B85\u0BAE\u0BCD\u0B95",
       u"\u2421"
       u"12",
       u"\u0B85"},  // one, then two: three in all
      {u"\u0B85",
       u"\u2421"
       u"5\u0B95",
       u"\u0B95"},  // more than there is
      {u"\u0B85",
       u"3\u2421"
       u"1",
       u"\u0B85"},                                    // a digit before the marker is text
      {u"\u0B85\u0B95", u"\u2421\u0BE7", u"\u0B85"},  // a Tamil digit counts too
  };
  for (const Row& row : rows) {
    Controller().commitComposition(u"", u"", false);
    Controller().appendComposition(row.before);
    Controller().appendComposition(row.result);
    EXPECT_EQ(Controller().typedString(), row.after) << text::utf16ToUtf8(row.result);
  }
}

}  // namespace
}  // namespace velmor::ime::testing

namespace velmor::ime::testing {
namespace {

TEST_F(KeyHandling, TypedTextReachesTheLogOnlyWhileDebugLinesAreOn) {
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "debug on" : "debug off");
    // Lines come from the main thread and the learning worker.
    velmor::testing::CapturedLog captured(debug);
    Start();
    m_fake->setWords("நன்றி", {P("நன்றி"), P("நன்றியுடன்")});
    Type("n a n d r i <RIGHT> <SPACE> k a l a i <RET>");
    Controller().deactivateServer();
    Drain();
    EXPECT_EQ(captured.Contains("நன்றி"), debug);
    if (!debug) {
      EXPECT_TRUE(captured.Lines().empty());
    }
  }
}

TEST(LearningRules, CountCharactersAsTheUserSeesThem) {
  struct Row {
    std::u16string word, last, earlier;
    bool learnWord, pair, triple;
  } rows[] = {
      {u"க்ஷ", u"", u"", true, false, false},          // க் and ஷ: two characters
      {u"கொ", u"காலை", u"", false, false, false},     // one character: nothing
      {u"காலை", u"கொ", u"நன்றி", true, false, false},  // the last word is one character
      {u"காலை", u"நன்றி", u"ஆ", true, true, false},   {u"காலை", u"நன்றி", u"வணக்கம்", true, true, true},
      {u"😀😀", u"", u"", true, false, false},
  };
  for (const Row& row : rows) {
    const LearningPlan plan = PlanLearning(row.word, row.last, row.earlier);
    EXPECT_EQ(plan.word, row.learnWord) << text::utf16ToUtf8(row.word);
    EXPECT_EQ(plan.pair, row.pair) << text::utf16ToUtf8(row.word);
    EXPECT_EQ(plan.triple, row.triple) << text::utf16ToUtf8(row.word);
  }
  std::u16string last = u" காலை\n", earlier = u"x";
  MoveContext(last, earlier, u"\u00A0நன்றி ");
  EXPECT_EQ(last, u"நன்றி");
  EXPECT_EQ(earlier, u"காலை");
  EXPECT_EQ(NextWordContext(u"நன்றி", u"காலை"), (std::pair<std::u16string, std::u16string>{u"காலை", u"நன்றி"}));
  EXPECT_EQ(NextWordContext(u"நன்றி", u""), (std::pair<std::u16string, std::u16string>{u"நன்றி", u""}));
}

}  // namespace
}  // namespace velmor::ime::testing
