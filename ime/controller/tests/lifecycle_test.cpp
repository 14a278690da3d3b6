// Creating a controller (seeding included), activation and deactivation,
// the settings reactions, the input menu and the dictionary look-up URL.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "ime/controller/CompanionUrls.h"
#include "ime/controller/tests/controller_fixture.h"
#include "shared/text/StringConvert.h"
#include "testing/test_support.h"

namespace velmor::ime::testing {
namespace {

using Calls = std::vector<std::string>;

// StartWith builds a whole new session around whatever m_fake points to, and StoreCalls reads the
// record of that same fake. A test must therefore prepare or replace the fake before it calls
// StartWith.
class Lifecycle : public ControllerTest {
 protected:
  // A resources folder holding the seed files named.
  std::string Resources(const std::vector<std::string>& names) {
    const auto folder = velmor::testing::MakeTempDir("resources");
    // The seed text itself plays no part in the expectations: the fake records the path each
    // import was given, so it is enough that a file exists under the expected name.
    for (const std::string& name : names) velmor::testing::WriteFile(folder / (name + ".txt"), "# seed\n");
    return folder.string();
  }
  // The settings go in with the options, before the session exists, so the controller meets them
  // while it is being created and not as changes. On a second call in one test the new session is
  // built before the old one is destroyed.
  void StartWith(const std::string& resources, std::vector<std::pair<std::string, SettingValue>> settings = {}) {
    headless::HeadlessOptions options = FakeEngineOptions(m_fake);
    options.resourceFolder = resources;
    options.settings = std::move(settings);
    m_session = std::make_unique<headless::HeadlessSession>(std::move(options));
  }
  Calls StoreCalls() {
    Calls calls;
    // Keeps the recorded order and drops the calls that have nothing to do with seeding.
    // rfind(prefix, 0) == 0 is a test for a prefix, so "importShortcuts(...)" and "remove()" both
    // pass.
    for (const std::string& call : m_fake->calls())
      if (call.rfind("import", 0) == 0 || call.rfind("remove", 0) == 0 || call == "getAnnotationsCount")
        calls.push_back(call);
    return calls;
  }
};

TEST_F(Lifecycle, SeedsAnEmptyUserDictionaryInOrder) {
  const std::string folder = Resources({"sys_shortcuts", "sys_annotations", "sys_blacklist"});
  // A count of 0 is what marks the store as empty and lets the seeding run. The imports then come
  // in a fixed order, shortcuts, annotations, blacklist, with the remove() without a word after
  // them.
  m_fake->setAnnotationsCount(0);
  StartWith(folder);
  EXPECT_EQ(StoreCalls(), (Calls{"getAnnotationsCount", "importShortcuts(" + folder + "/sys_shortcuts.txt)",
                                 "importAnnotations(" + folder + "/sys_annotations.txt)",
                                 "importBlacklist(" + folder + "/sys_blacklist.txt)", "remove()"}));
  // The start-up of the shared predictor runs once.
  EXPECT_EQ(m_fake->callsStartingWith("setUserDictionary"), Calls{"setUserDictionary(/app-support/kivrauser.data)"});
  EXPECT_EQ(m_fake->callsStartingWith("maintain"), Calls{"maintainDatabase"});
}

TEST_F(Lifecycle, SeedsNothingOverAStoreWithAnnotations) {
  // One annotation is enough to hold back all three imports. The seed files are all present here,
  // so the count alone decides; remove() is still called.
  m_fake->setAnnotationsCount(1);
  StartWith(Resources({"sys_shortcuts", "sys_annotations", "sys_blacklist"}));
  EXPECT_EQ(StoreCalls(), (Calls{"getAnnotationsCount", "remove()"}));
}

TEST_F(Lifecycle, SeedingStopsAtTheFirstFailure) {
  m_fake->setAnnotationsCount(0);
  // The shortcuts come first in the order, so their failure must keep the annotations and the
  // blacklist from being tried although both files exist. The closing remove() is not part of what
  // is given up.
  m_fake->failOn("importShortcuts");
  const std::string folder = Resources({"sys_shortcuts", "sys_annotations", "sys_blacklist"});
  StartWith(folder);
  EXPECT_EQ(StoreCalls(),
            (Calls{"getAnnotationsCount", "importShortcuts(" + folder + "/sys_shortcuts.txt)", "remove()"}));
  // A missing seed file is skipped and the others are imported.
  m_fake->clearCalls();
  const std::string partial = Resources({"sys_blacklist"});
  // A new fake has neither the failure set above nor the earlier calls. It has to be in place
  // before StartWith, which hands it to the new session.
  m_fake = std::make_shared<FakePredictionEngine>();
  m_fake->setAnnotationsCount(0);
  StartWith(partial);
  EXPECT_EQ(StoreCalls(),
            (Calls{"getAnnotationsCount", "importBlacklist(" + partial + "/sys_blacklist.txt)", "remove()"}));
  // An annotation count that fails: no seeding, the blacklist is still loaded.
  m_fake = std::make_shared<FakePredictionEngine>();
  m_fake->failOn("getAnnotationsCount");
  StartWith(folder);
  EXPECT_EQ(StoreCalls(), (Calls{"getAnnotationsCount", "remove()"}));
}

TEST_F(Lifecycle, CreationReadsTheSettingsAndPublishesTheLayout) {
  StartWith("", {{"keyboardLayout", std::string("New Typewriter")},
                 {"disableAutoPulli", true},
                 {"targetScript", std::string("Tamili/Brahmi")},
                 {"showSuggestionsVertically", true},
                 {"includeEmojisInSuggestions", false},
                 {"showAnnotations", true},
                 {"annotationType", std::string("transliteration")},
                 {"alwaysShowSuggestions", false}});
  EXPECT_EQ(Controller().keyTranslator()->getLayout(), 4);
  // The default of -1 tells a key that was never written from a stored layout number, since 0 is
  // itself a layout number. Creation publishes the 4 without any change of setting.
  EXPECT_EQ(m_session->appGroup().GetUserDefaultInt("kKeyLastSetKeyboardId", -1), 4);
  // The setting is phrased as a switch-off, so it arrives inverted: disableAutoPulli true gives
  // autoPulli() false.
  EXPECT_FALSE(Controller().keyTranslator()->autoPulli());
  EXPECT_EQ(Controller().targetScript(), TARGET_SCRIPT_BRAHMI);
  EXPECT_TRUE(Window().showVertical);
  EXPECT_FALSE(Window().includeEmojis);
  EXPECT_EQ(Controller().annotationDataType(), ANNOTATION_TRANSLITERATION);
  EXPECT_FALSE(Controller().showSuggestionsForCurrentWord());
  EXPECT_FALSE(m_session->appGroup().has("kKeyLastSetVCandidates"));  // written on a change only

  // With just the script given, the other values are the defaults: auto pulli on and no
  // annotations. The layout number is published for the default as well, as 0 and not the -1 of a
  // missing key.
  StartWith("", {{"targetScript", std::string("Tamil")}});
  EXPECT_EQ(Controller().targetScript(), TARGET_SCRIPT_TAMIL);
  EXPECT_TRUE(Controller().keyTranslator()->autoPulli());
  EXPECT_EQ(Controller().annotationDataType(), ANNOTATION_NONE);
  EXPECT_EQ(m_session->appGroup().GetUserDefaultInt("kKeyLastSetKeyboardId", -1), 0);
}

TEST_F(Lifecycle, FollowsSettingsChanges) {
  StartWith("");
  // Each setter is followed directly by its expectation, with no pending work run in between: the
  // controller must have reacted by the time the setter returns.
  PreferencesManager& shared = m_session->server().preferences();
  shared.setKeyboardLayout("New Typewriter");
  EXPECT_EQ(Controller().keyTranslator()->getLayout(), 4);
  EXPECT_EQ(m_session->appGroup().GetUserDefaultInt("kKeyLastSetKeyboardId", -1), 4);
  shared.setShowSuggestionsVertically(true);
  EXPECT_TRUE(Window().showVertical);
  // Unlike at creation, a change of direction is published: 1 for vertical, then 0 for horizontal.
  // The 0 is a written value, as a missing key would give -1.
  EXPECT_EQ(m_session->appGroup().GetUserDefaultInt("kKeyLastSetVCandidates", -1), 1);
  shared.setShowSuggestionsVertically(false);
  EXPECT_EQ(m_session->appGroup().GetUserDefaultInt("kKeyLastSetVCandidates", -1), 0);
  shared.setIncludeEmojisInSuggestions(false);
  EXPECT_FALSE(Window().includeEmojis);
  shared.setDisableAutoPulli(true);
  EXPECT_FALSE(Controller().keyTranslator()->autoPulli());
  shared.setDisableAutoPulli(false);
  EXPECT_TRUE(Controller().keyTranslator()->autoPulli());
  // Two settings make up one value. Turning annotations on gives the meaning, the type then
  // switches it to transliteration, and turning them off gives none although the type is still
  // transliteration.
  shared.setShowAnnotations(true);
  EXPECT_EQ(Controller().annotationDataType(), ANNOTATION_MEANING);
  shared.setAnnotationType(AnnotationType::Transliteration);
  EXPECT_EQ(Controller().annotationDataType(), ANNOTATION_TRANSLITERATION);
  shared.setShowAnnotations(false);
  EXPECT_EQ(Controller().annotationDataType(), ANNOTATION_NONE);
  shared.setTargetScript("Tamili/Brahmi");
  EXPECT_EQ(Controller().targetScript(), TARGET_SCRIPT_BRAHMI);
  // A name that selects no other script ends as Tamil. Coming from Brahmi, the expectation shows
  // that the value is really set back and not just left alone.
  shared.setTargetScript("Grantha");
  EXPECT_EQ(Controller().targetScript(), TARGET_SCRIPT_TAMIL);
  // Reverse typing order reaches the translator on a typewriter layout.
  shared.setDeleteInReverseTypingOrder(false);
  // The layout is still the New Typewriter set at the top of the test. There the key of the vowel
  // sign comes before that of the consonant, while the text stores the sign last, so the two
  // orders of deletion give different results.
  Type("b f <BS>");  // கெ, Backspace: without reverse order the vowel sign goes
  EXPECT_EQ(Marked(), "க");
}

TEST_F(Lifecycle, ActivationAndDeactivation) {
  StartWith("");
  Controller().handleGlobalMouseEvent();  // no monitor before activation
  Controller().activateServer();
  EXPECT_TRUE(Controller().hasGlobalMonitor());
  ASSERT_EQ(m_session->http().requests().size(), 1u);  // the daily report
  Type("a");
  // With the monitor in place, a mouse event elsewhere commits the composition: அ moves from the
  // marked text to the text.
  Controller().handleGlobalMouseEvent();
  EXPECT_EQ(Text(), "அ");
  // Opens the settings window so that deactivation has one to close.
  Controller().perform(MenuAction::editImeSettings);
  Type("a m");
  // Deactivation commits what is being composed, so அம் joins the earlier அ to give அஅம். It also
  // takes the monitor away and closes the settings window, once.
  Controller().deactivateServer();
  EXPECT_EQ(Text(), "அஅம்");
  EXPECT_FALSE(Controller().hasGlobalMonitor());
  ASSERT_EQ(m_session->shell().settingsWindows().size(), 1u);
  EXPECT_EQ(m_session->shell().settingsWindows()[0]->closed, 1);
  Type("a");
  Controller().handleGlobalMouseEvent();  // no monitor after deactivation
  // The composition is still marked, which shows that the mouse event no longer reaches it.
  EXPECT_EQ(Marked(), "அ");
}

TEST_F(Lifecycle, InputMenu) {
  StartWith("");
  InputMenu menu = Controller().menu();
  EXPECT_EQ(menu.title, "Velmor Kivra");
  // Nine entries: the mode switch, a separator and the seven titles below, which is why titles[i]
  // is compared with items[i + 2].
  ASSERT_EQ(menu.items.size(), 9u);
  EXPECT_EQ(menu.items[0].title, "Tamil Mode (Super+Alt+` to toggle)");
  EXPECT_TRUE(menu.items[0].checked);
  EXPECT_TRUE(menu.items[1].separator);
  const Calls titles = {"Input Settings",
                        "Personal Wordlist",
                        "Character Palette",
                        "Dictionary Manager",
                        "Tarnel Text Reader",
                        "Velmor Kivra Manager",
                        "About"};
  for (std::size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(menu.items[i + 2].title, titles[i]);

  Type("a");
  // Leaving Tamil mode commits the composition first, so no text is lost. The toast is looked for
  // only after the shell's pending work has run.
  Controller().perform(MenuAction::toggleTranslateKeys);
  EXPECT_EQ(Text(), "அ");
  m_session->shell().runPending();
  EXPECT_EQ(m_session->shell().toasts().back().message, "English Mode");
  menu = Controller().menu();
  EXPECT_EQ(menu.items[0].title, "English Mode (Super+Alt+` to toggle)");
  EXPECT_FALSE(menu.items[0].checked);

  Controller().perform(MenuAction::editImeSettings);
  Controller().perform(MenuAction::editImeSettings);
  ASSERT_EQ(m_session->shell().settingsWindows().size(), 1u);  // the same window again
  EXPECT_EQ(m_session->shell().settingsWindows()[0]->shown, 2);

  // The menu actions that open another program by URL. Settings and the about panel are left out,
  // as they show something of their own.
  for (MenuAction action :
       {MenuAction::editHistoryDictionary, MenuAction::launchCharacterPalette, MenuAction::launchDictionaryManager,
        MenuAction::launchTarnelReader, MenuAction::launchKivraConsole})
    Controller().perform(action);
  EXPECT_EQ(m_session->shell().openedUrls(),
            (Calls{"kivramacwordlist://action/fromKivrIME", "kivramaccharp://action/fromKivrIME",
                   "kivramactamildict://action/fromKivrIME", "tarnelmacreader://action/fromKivrIME",
                   "kivramacconsole://action/fromKivrIME"}));

  Controller().perform(MenuAction::showAboutPanel);
  // The version is read each time the panel is shown: empty while the key is missing, and the
  // stored value on the next call with no restart.
  m_session->appGroup().SetUserDefaultString("kKeyKivraMainVersion", "12.1.10");
  Controller().perform(MenuAction::showAboutPanel);
  EXPECT_EQ(m_session->shell().aboutPanels(), (Calls{"", "12.1.10"}));
}

// Holds the predictor's start (as a model still loading) until opened.
class StartGate {
 public:
  // The flag is set under the mutex so that a waiter cannot test it, find it false and then miss
  // the notification. It is never reset, so a wait() that begins after open() returns at once.
  void open() {
    {
      std::lock_guard lock(m_mutex);
      m_open = true;
    }
    m_opened.notify_all();
  }
  // A generous bound only, so that a start that waits where it must not
  // fails the test instead of hanging it.
  void wait() {
    std::unique_lock lock(m_mutex);
    // The predicate covers both spurious wake-ups and a gate opened before the wait began. The
    // result is ignored: after 60 seconds the start simply goes on.
    m_opened.wait_for(lock, std::chrono::seconds(60), [this] { return m_open; });
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_opened;
  bool m_open = false;
};

TEST(ControllerStart, KeysTypedBeforeThePredictorIsReadyGiveTheirTextAndThenTheirCandidates) {
  auto fake = std::make_shared<FakePredictionEngine>();
  fake->setWords("அ", {P("அம்மா"), P("அப்பா")});
  StartGate gate;
  headless::HeadlessOptions options = FakeEngineOptions(fake);
  // The gate is captured by reference, so it must outlive the session; being declared before it,
  // it is destroyed after it. The cast gives the lambda the base pointer as its return type.
  options.server.predictors.create = [fake, &gate](bool) {
    gate.wait();
    return std::static_pointer_cast<PredictionEngine>(fake);
  };
  // Keeps the session from making a controller itself, so that the test can make one while the
  // gate is still closed.
  options.createController = false;
  headless::HeadlessSession session(std::move(options));
  // Made while the predictor's start waits: the controller does not wait.
  const std::unique_ptr<InputController> controller = session.server().createController(session.client());
  const auto type = [&](const char* keys) {
    const std::optional<std::vector<headless::NotatedKey>> parsed = headless::ParseKeys(keys, nullptr);
    ASSERT_TRUE(parsed);
    for (const headless::NotatedKey& key : *parsed) {
      // A key the controller does not take goes to the client, as an application would receive it.
      // The pending work runs after every key, so each one meets the state left by the one before.
      if (!controller->handle(key.event)) session.client().receivePassedKey(key.event);
      session.shell().runPending();
    }
  };
  controller->activateServer();
  type("a m <SPACE> a");
  // Guards the expectations that follow: they say something only while the start is still held at
  // the gate.
  EXPECT_FALSE(session.server().predictors().started());
  // The word went out as typed (the space found no page to wait for), and
  // the new one is shown; no candidates yet.
  EXPECT_EQ(text::utf16ToUtf8(session.client().text()), "அம் ");
  EXPECT_EQ(text::utf16ToUtf8(session.client().markedText()), "அ");
  EXPECT_FALSE(session.server().candidatesWindow().isVisible());

  // The start ends: the candidates of the composition come, and the word
  // committed before is learned.
  gate.open();
  session.settle();
  EXPECT_TRUE(session.server().predictors().started());
  EXPECT_TRUE(session.server().candidatesWindow().isVisible());
  EXPECT_EQ(session.state().candidates, (std::vector<std::u16string>{u"அம்மா", u"அப்பா"}));
  // Learning must be drained before its calls are counted. Only அம் appears, without the space
  // typed after it, as the second அ is still being composed.
  session.drainLearning();
  EXPECT_EQ(fake->callsStartingWith("add"), Calls{"addWord(அம்,0)"});
  // Deactivation during the start waited for nothing; now it writes what
  // was learned.
  controller->deactivateServer();
}

TEST(DictionaryUrl, EncodesEverythingButUnreservedCharacters) {
  // அ is U+0B85, in UTF-8 the bytes E0 AE 85, hence %E0%AE%85. Characters such as & and # must be
  // encoded or they would end the value of the query early. A space becomes %20 and not +, and a
  // lone surrogate, which has no UTF-8 form, gives an empty word.
  const std::pair<std::u16string, std::string> rows[] = {
      {u"அ", "kivramactamildict://lookup?word=%E0%AE%85"},
      {u"a b", "kivramactamildict://lookup?word=a%20b"},
      {u"x&y=z+w#v/u?", "kivramactamildict://lookup?word=x%26y%3Dz%2Bw%23v%2Fu%3F"},
      {u"A-z_0.9~", "kivramactamildict://lookup?word=A-z_0.9~"},
      {u"", "kivramactamildict://lookup?word="},
      {std::u16string(1, char16_t{0xD800}), "kivramactamildict://lookup?word="},
  };
  for (const auto& [word, url] : rows) EXPECT_EQ(createKivraDictionaryURL(word), url);
  EXPECT_EQ(LaunchUrl("kivramacconsole"), "kivramacconsole://action/fromKivrIME");
}

}  // namespace
}  // namespace velmor::ime::testing
