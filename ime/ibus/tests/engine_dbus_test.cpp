// The engine over D-Bus, as an application's input module reaches it: a
// private D-Bus session and ibus-daemon started with the build's component
// folder, an input context made through libibus with the engine
// "velmorkivra" selected, keys in, preedit, commits, the lookup table and the
// input menu's properties out.
#include <gtest/gtest.h>
#include <ibus.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ime/ibus/IbusClient.h"
#include "ime/ibus/QtPassedKeys.h"
#include "ime/ibus/XimPassedKeys.h"
#include "ime/ibus/tests/ibus_session.h"
#include "testing/child_program.h"
#include "testing/gui_test_support.h"
#include "testing/http_standin.h"
#include "testing/test_support.h"
#include "testing/x11_screen.h"

namespace velmor::ime::ibus::testing {
namespace {

using velmor::testing::RegisterRecordingUrlHandler;
using velmor::testing::WaitForOpenedUrl;

class EngineOverDbus : public ::testing::Test {
 protected:
  // The lookup table carries the candidates to the test as it does on Wayland.
  explicit EngineOverDbus(PrivateIbusSession::Environment environment = {{"VELMOR_IBUS_LOOKUP_TABLE", "on"}})
      : m_session({BuildComponentFolder()}, environment) {}

  void SetUp() override {
    ASSERT_TRUE(m_session.started()) << m_session.log();
    m_client = std::make_unique<IbusTestClient>();
    ASSERT_TRUE(m_client->connected()) << m_session.log();
    ASSERT_TRUE(m_client->selectEngine("velmorkivra")) << m_session.log();
    ASSERT_TRUE(m_client->waitFor([&] { return !m_client->properties.empty(); })) << m_session.log();
  }

  bool waitForPreedit(const std::string& text) {
    return m_client->waitFor([&] { return m_client->preedit == text && m_client->preeditVisible; });
  }
  bool waitForCommitted(const std::string& text) {
    return m_client->waitFor([&] { return m_client->committedText() == text; });
  }
  // Lets what may still arrive arrive.
  void settle() {
    m_client->press(IBUS_KEY_Shift_L);  // a round trip through the engine
    m_client->waitFor([] { return false; }, 100);
  }

  PrivateIbusSession m_session;
  std::unique_ptr<IbusTestClient> m_client;
};

TEST_F(EngineOverDbus, TypesAWordAsPreeditAndCommitsItWithTheSpace) {
  for (char key : std::string("nandri")) EXPECT_TRUE(m_client->press(static_cast<unsigned char>(key))) << key;
  ASSERT_TRUE(waitForPreedit("நன்றி")) << m_client->preedit;
  EXPECT_EQ(m_client->preeditCursor, 5u);  // at the end, counted in characters
  EXPECT_TRUE(m_client->commits.empty());

  const int signalsBefore = m_client->textSignals;
  EXPECT_TRUE(m_client->press(IBUS_KEY_space));
  ASSERT_TRUE(waitForCommitted("நன்றி ")) << m_client->committedText();
  EXPECT_TRUE(m_client->waitFor([&] { return m_client->preedit.empty() || !m_client->preeditVisible; }));
  // What the key changed comes in as few messages as keep their order (each
  // one passes through the daemon before the key's answer): the preedit
  // cleared once, the word and its blank as one commit.
  settle();
  EXPECT_EQ(m_client->commits, std::vector<std::string>{"நன்றி "});
  EXPECT_EQ(m_client->textSignals - signalsBefore, 2);
}

TEST_F(EngineOverDbus, TheEngineProcessLoadsNoGlDriver) {
  // Its windows are drawn without OpenGL: a GL driver in the process would
  // be most of its memory.
  const std::optional<pid_t> engine = m_session.engineProcess("VelmorKivra");
  ASSERT_TRUE(engine) << m_session.log();
  std::ifstream maps("/proc/" + std::to_string(*engine) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    EXPECT_EQ(line.find("/dri/"), std::string::npos) << line;
    EXPECT_EQ(line.find("libLLVM"), std::string::npos) << line;
    EXPECT_EQ(line.find("libGLX"), std::string::npos) << line;
  }
}

TEST_F(EngineOverDbus, BackspaceEditsTheWordThenReachesTheApplication) {
  m_client->type("nan");
  ASSERT_TRUE(waitForPreedit("நன்"));
  EXPECT_TRUE(m_client->press(IBUS_KEY_BackSpace));
  ASSERT_TRUE(waitForPreedit("நன")) << m_client->preedit;
  EXPECT_TRUE(m_client->press(IBUS_KEY_BackSpace));
  EXPECT_TRUE(m_client->press(IBUS_KEY_BackSpace));
  EXPECT_TRUE(m_client->waitFor([&] { return m_client->preedit.empty() || !m_client->preeditVisible; }));
  // Nothing left to edit: the application deletes in its own text (the
  // engine hands the key on itself).
  EXPECT_TRUE(m_client->press(IBUS_KEY_BackSpace));
  EXPECT_TRUE(m_client->waitFor([&] { return m_client->received == "<BackSpace>"; })) << m_client->received;
  settle();
  EXPECT_TRUE(m_client->commits.empty()) << m_client->committedText();
}

TEST_F(EngineOverDbus, ReturnCommitsTheWordAndReachesTheApplication) {
  m_client->type("nan");
  ASSERT_TRUE(waitForPreedit("நன்"));
  EXPECT_TRUE(m_client->press(IBUS_KEY_Return));
  ASSERT_TRUE(m_client->waitFor([&] { return m_client->received == "நன்<Return>"; })) << m_client->received;
}

// Super is the Command key: pressed alone it ends the word as typed. The key
// itself goes on to GTK's and Qt's modules; IBus's XIM server (as this
// client, which takes the keys the engine hands on) is not handed a
// modifier key pressed alone (see XimPassedKeys' kHandedOnMark).
TEST_F(EngineOverDbus, PressingSuperAloneEndsTheWord) {
  m_client->type("nan");
  ASSERT_TRUE(waitForPreedit("நன்"));
  // IBus reports the modifiers held before the press: none here. The engine
  // adds the pressed one, so the controller sees Command held.
  EXPECT_TRUE(m_client->press(IBUS_KEY_Super_L));
  ASSERT_TRUE(m_client->waitFor([&] { return m_client->received == "நன்"; })) << m_client->received;
  EXPECT_TRUE(m_client->forwarded.empty());
  m_client->focusOut();

  IbusTestClient gtk("gtk3-im:kivra-view");
  ASSERT_TRUE(gtk.connected());
  ASSERT_TRUE(gtk.waitFor([&] { return !gtk.properties.empty(); })) << m_session.log();
  gtk.type("nan");
  EXPECT_FALSE(gtk.press(IBUS_KEY_Super_L));
  EXPECT_TRUE(gtk.waitFor([&] { return gtk.committedText() == "நன்"; })) << gtk.committedText();
}

// Every other modifier or lock key types nothing into the application: the
// word goes on as if it had not been pressed (Kivra: "ka", the key, "al"
// gives கால், not கஅல்). A lock key's second press turns its lock off again.
TEST_F(EngineOverDbus, AModifierOrLockKeyPressedAloneLeavesTheWord) {
  struct Case {
    const char* name;
    unsigned keyval;
    unsigned state;  // the modifiers IBus reports held before the press
  };
  const Case cases[] = {
      {"Shift_L", IBUS_KEY_Shift_L, 0},
      {"Control_R", IBUS_KEY_Control_R, 0},
      {"Alt_L", IBUS_KEY_Alt_L, 0},
      {"Meta_L", IBUS_KEY_Meta_L, 0},
      {"Hyper_L", IBUS_KEY_Hyper_L, 0},
      {"ISO_Level3_Shift", IBUS_KEY_ISO_Level3_Shift, 0},
      {"Mode_switch", IBUS_KEY_Mode_switch, 0},
      {"Caps_Lock", IBUS_KEY_Caps_Lock, 0},
      {"Caps_Lock off", IBUS_KEY_Caps_Lock, IBUS_LOCK_MASK},
      {"Num_Lock", IBUS_KEY_Num_Lock, 0},
      {"Num_Lock off", IBUS_KEY_Num_Lock, IBUS_MOD2_MASK},
      {"Scroll_Lock", IBUS_KEY_Scroll_Lock, 0},
  };
  std::string committed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_client->type("ka");
    ASSERT_TRUE(waitForPreedit("க")) << m_client->preedit;
    m_client->press(c.keyval, c.state);
    m_client->type("al ");
    committed += "கால் ";
    ASSERT_TRUE(waitForCommitted(committed)) << m_client->committedText() << m_session.log();
  }
}

TEST_F(EngineOverDbus, ADigitCommitsThatCandidateOfThePageWithABlank) {
  m_client->type("nan");
  ASSERT_TRUE(waitForPreedit("நன்"));
  // The page of the whole word, made after the last key's answer (a page of
  // "நன" may be on screen until then, later on a busy machine).
  ASSERT_TRUE(m_client->waitFor([&] {
    return m_client->lookupTableVisible && m_client->lookupTablePreedit == "நன்" && m_client->lookupTable.size() >= 2;
  }));
  const std::string second = m_client->lookupTable[1];
  EXPECT_TRUE(m_client->press(IBUS_KEY_2));
  ASSERT_TRUE(waitForCommitted(second + " ")) << m_client->committedText();
  EXPECT_TRUE(m_client->waitFor([&] { return !m_client->lookupTableVisible; }));
}

TEST_F(EngineOverDbus, ResetAndFocusOutEndTheWordAsTypedOnce) {
  m_client->type("nan");
  ASSERT_TRUE(waitForPreedit("நன்"));
  m_client->reset();
  ASSERT_TRUE(waitForCommitted("நன்")) << m_client->committedText();
  m_client->type("ka");
  ASSERT_TRUE(waitForPreedit("க"));
  m_client->focusOut();
  ASSERT_TRUE(waitForCommitted("நன்க")) << m_client->committedText();
  m_client->focusIn();
  settle();
  EXPECT_EQ(m_client->committedText(), "நன்க");
}

// IBus's XIM server has each key the engine passes on handed on by the
// engine in its place among the texts, and answered as taken; nothing is
// held. Qt's plugin is answered: it hands the key back to its application
// once the answer comes, after the texts committed before it; nothing is
// forwarded to it (it would build its own key, past the application's
// shortcuts, and crash on Control with an arrow).
TEST_F(EngineOverDbus, KeysPassedOnReachTheClientAmongTheTexts) {
  struct Case {
    const char* name;
    bool forwarded;
  };
  for (const Case c : {Case{"xim", true}, Case{"QIBusInputContext", false}}) {
    SCOPED_TRACE(c.name);
    IbusTestClient client(c.name);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.waitFor([&] { return !client.properties.empty(); })) << m_session.log();
    // What the client has when each answer comes: keys answered as not
    // taken are the application's from then on.
    const auto press = [&](unsigned keyval, unsigned state = 0) {
      const bool taken = client.press(keyval, state);
      if (!taken) client.received += "<" + std::string(ibus_keyval_name(keyval)) + ">";
      return taken;
    };
    client.type("nan");
    EXPECT_EQ(press(IBUS_KEY_Return), c.forwarded);
    client.type("ka ");
    EXPECT_EQ(press(IBUS_KEY_Tab), c.forwarded);
    EXPECT_EQ(press(IBUS_KEY_BackSpace), c.forwarded);
    EXPECT_EQ(press(IBUS_KEY_Right, IBUS_CONTROL_MASK), c.forwarded);
    EXPECT_TRUE(client.waitFor([&] { return client.received == "நன்<Return>க <Tab><BackSpace><Right>"; }))
        << client.received;
    if (!c.forwarded) {
      EXPECT_TRUE(client.forwarded.empty());
    }
    // Where keys are handed on, the client gets no release from IBus, nor a
    // modifier key pressed alone: each event handed to an XIM client is one
    // more in its queue.
    EXPECT_EQ(client.release(IBUS_KEY_Right, IBUS_CONTROL_MASK), c.forwarded);
    const std::size_t forwarded = client.forwarded.size();
    client.press(IBUS_KEY_Shift_L);
    EXPECT_EQ(client.forwarded.size(), forwarded);
    // A key handed on that the client sends back (a busy XIM client takes
    // one it was sent for one typed) goes on again, untouched: the word
    // being typed stays.
    client.type("ka");
    EXPECT_FALSE(client.press(IBUS_KEY_Return, kHandedOnMark));
    EXPECT_TRUE(client.waitFor([&] { return client.preedit == "க"; })) << client.preedit;
    EXPECT_EQ(client.forwarded.size(), forwarded);
    client.focusOut();
  }
}

// IBus's XIM server is handed every key the engine passes on by the engine,
// and gets no release from IBus (each would be one more event in its queue):
// every release is answered as taken, by the D-Bus connection's thread where
// no press before it is unanswered, else on the main loop, after that press.
// Here each release goes right behind its press, without waiting for the
// press's answer: it arrives while the press is still handled on the main
// loop. The presses are taken too (typed, or handed on).
TEST_F(EngineOverDbus, EveryReleaseFromAnXimClientIsAnsweredAsTaken) {
  // A context as IBus's XIM server makes it.
  struct XimContext {
    IBusBus* bus = ibus_bus_new();
    IBusInputContext* context = ibus_bus_is_connected(bus) ? ibus_bus_create_input_context(bus, "xim") : nullptr;
    ~XimContext() {
      if (context) {
        ibus_proxy_destroy(IBUS_PROXY(context));
        g_object_unref(context);
      }
      g_object_unref(bus);
    }
  } xim;
  ASSERT_NE(xim.context, nullptr) << m_session.log();
  g_dbus_proxy_set_default_timeout(G_DBUS_PROXY(xim.context), velmor::testing::kPatienceMs);
  ibus_input_context_set_capabilities(xim.context, IBUS_CAP_FOCUS | IBUS_CAP_PREEDIT_TEXT);
  ibus_input_context_focus_in(xim.context);
  ASSERT_TRUE(m_client->waitFor([&] {
    IBusEngineDesc* engine = ibus_input_context_get_engine(xim.context);
    return engine && std::string(ibus_engine_desc_get_name(engine)) == "velmorkivra";
  })) << m_session.log();

  struct Answer {
    std::string key;
    std::optional<bool> taken;
  };
  // Kept by the call too: an answer may come after the test has given up.
  std::vector<std::shared_ptr<Answer>> answers;
  const auto send = [&](unsigned keyval, unsigned state) {
    answers.push_back(std::make_shared<Answer>(Answer{
        std::string(state & IBUS_RELEASE_MASK ? "release " : "press ") + ibus_keyval_name(keyval), std::nullopt}));
    ibus_input_context_process_key_event_async(
        xim.context, keyval, 0, state, velmor::testing::kPatienceMs, nullptr,
        [](GObject* context, GAsyncResult* result, gpointer data) {
          const std::unique_ptr<std::shared_ptr<Answer>> answer(static_cast<std::shared_ptr<Answer>*>(data));
          (*answer)->taken =
              ibus_input_context_process_key_event_async_finish(IBUS_INPUT_CONTEXT(context), result, nullptr) != FALSE;
        },
        new std::shared_ptr<Answer>(answers.back()));
  };
  // Letters of a word, its blank, keys handed on.
  const unsigned keys[] = {IBUS_KEY_k,   IBUS_KEY_a, IBUS_KEY_d, IBUS_KEY_a, IBUS_KEY_l, IBUS_KEY_space,
                           IBUS_KEY_Tab, IBUS_KEY_a, IBUS_KEY_m, IBUS_KEY_m, IBUS_KEY_a, IBUS_KEY_Return};
  for (const unsigned keyval : keys) {
    send(keyval, 0);
    send(keyval, IBUS_RELEASE_MASK);
    ASSERT_TRUE(m_client->waitFor([&] {
      return std::all_of(answers.begin(), answers.end(), [](const auto& answer) { return answer->taken.has_value(); });
    })) << m_session.log();
  }
  for (const auto& answer : answers) EXPECT_EQ(answer->taken, true) << answer->key;
}

// Qt's plugin looks for a key's answer once, right as it sends the key: an
// answer already there it acts on at once, ahead of the texts committed
// before it that still wait in its queue. The answer to a key passed on
// after a text committed comes only once the plugin sends anything more for
// the context (it has looked by then); a plugin that tells its text at once
// has it at once.
TEST_F(EngineOverDbus, QtsPluginHasTheAnswerToAKeyPassedOnOnlyAfterItsTexts) {
  using Clock = std::chrono::steady_clock;
  IbusTestClient qt("QIBusInputContext");
  ASSERT_TRUE(qt.connected());
  ASSERT_TRUE(qt.waitFor([&] { return !qt.properties.empty(); })) << m_session.log();
  qt.setSurroundingText("", 0);
  std::string text;
  int told = 0;
  for (int round = 0; round < 6 && told < 3; ++round) {
    SCOPED_TRACE(round);
    qt.type("amma");
    ASSERT_TRUE(qt.waitFor([&] { return qt.preedit == "அம்ம"; })) << qt.preedit;
    const std::size_t answers = qt.answers.size();
    const auto sent = Clock::now();
    qt.sendPress(IBUS_KEY_Home, IBUS_CONTROL_MASK | IBUS_SHIFT_MASK);
    ASSERT_TRUE(qt.waitFor([&] { return qt.committedText() == text + "அம்ம"; })) << qt.committedText();
    // The plugin's main thread is held up a moment: it sends nothing.
    qt.waitFor([] { return false; }, 50);
    const bool answered = qt.answers.size() > answers;
    // Past the bound the engine answers anyway: too slow a machine to tell.
    if (Clock::now() - sent < kClientTakesTextsAtMost) {
      ++told;
      EXPECT_FALSE(answered) << m_session.log();
    }
    text += "அம்ம";
    qt.setSurroundingText(text, g_utf8_strlen(text.c_str(), -1));
    ASSERT_TRUE(qt.waitFor([&] { return qt.answers.size() > answers; }));
    EXPECT_FALSE(qt.answers.back());
  }
  EXPECT_GT(told, 0);
}

// GTK's input modules hand a key the engine passes on back to the
// application later; the texts committed for the keys typed after it wait
// until the client has acted on it (its reset), showing meanwhile, and the
// word being typed goes on. The engine awaits a client at most two seconds
// after the key; where it showed nothing by then, that kind of key is not
// awaited there again until a reset follows one. What was held goes into
// the field by itself when the wait ends.
TEST_F(EngineOverDbus, TextsTypedAfterAKeyPassedOnWaitForTheClientToActOnIt) {
  const auto typed = [](IbusTestClient& client, const std::string& keys) {
    for (const char key : keys) client.press(static_cast<unsigned char>(key));
  };
  const auto shows = [](IbusTestClient& client, const std::string& preedit) {
    return client.waitFor([&] { return client.preedit == preedit && client.preeditVisible; });
  };
  const auto committed = [](IbusTestClient& client, const std::string& text,
                            int timeoutMs = velmor::testing::kPatienceMs) {
    return client.waitFor([&] { return client.committedText() == text; }, timeoutMs);
  };
  // A text view, which resets once it has acted on the key.
  IbusTestClient view("gtk3-im:kivra-view");
  ASSERT_TRUE(view.connected());
  ASSERT_TRUE(view.waitFor([&] { return !view.properties.empty(); })) << m_session.log();
  typed(view, "nan");
  EXPECT_FALSE(view.press(IBUS_KEY_Return));
  ASSERT_TRUE(committed(view, "நன்")) << view.committedText();
  typed(view, "ka pa");
  // The blank ended க: it shows ahead of the word, and is not committed yet.
  ASSERT_TRUE(shows(view, "க ப")) << view.preedit;
  EXPECT_FALSE(committed(view, "நன்க ", 500)) << view.committedText();
  view.reset();  // GTK's, once it has the line end
  ASSERT_TRUE(committed(view, "நன்க ")) << view.committedText();
  // The word goes on, shown alone.
  ASSERT_TRUE(shows(view, "ப")) << view.preedit;
  // A slow one is awaited two seconds at most: what was held goes in by
  // itself, and the view's late reset leaves the word going on.
  EXPECT_FALSE(view.press(IBUS_KEY_Return));
  typed(view, "ka ");
  EXPECT_FALSE(committed(view, "நன்க பக ", 1000)) << view.committedText();
  EXPECT_TRUE(shows(view, "க ")) << view.preedit;
  ASSERT_TRUE(committed(view, "நன்க பக ", 5000)) << view.committedText();
  typed(view, "pa");
  view.reset();
  ASSERT_TRUE(shows(view, "ப")) << view.preedit;
  view.focusOut();

  // A one-line field, which never resets after Return.
  IbusTestClient field("gtk3-im:kivra-field");
  ASSERT_TRUE(field.connected());
  ASSERT_TRUE(field.waitFor([&] { return !field.properties.empty(); })) << m_session.log();
  typed(field, "nan");
  EXPECT_FALSE(field.press(IBUS_KEY_Return));
  typed(field, "ka ");
  ASSERT_TRUE(shows(field, "க ")) << field.preedit;
  // Two seconds without a key: the awaiting is over, and what was held
  // goes into the field by itself.
  ASSERT_TRUE(committed(field, "நன்க ", 5000)) << field.committedText();
  EXPECT_EQ(field.preedit, "");
  typed(field, "pa");
  ASSERT_TRUE(shows(field, "ப")) << field.preedit;
  // From then on its words after a Return go at once; after a Backspace
  // they still wait for the reset.
  EXPECT_FALSE(field.press(IBUS_KEY_Return));
  typed(field, "ka ");
  ASSERT_TRUE(committed(field, "நன்க பக ", 1000)) << field.committedText();
  EXPECT_FALSE(field.press(IBUS_KEY_BackSpace));
  typed(field, "ka ");
  EXPECT_FALSE(committed(field, "நன்க பக க ", 500)) << field.committedText();
  field.reset();
  ASSERT_TRUE(committed(field, "நன்க பக க ")) << field.committedText();
  // A reset after a Return there: its Returns are awaited again.
  EXPECT_FALSE(field.press(IBUS_KEY_Return));
  field.reset();
  EXPECT_FALSE(field.press(IBUS_KEY_Return));
  typed(field, "ka ");
  EXPECT_FALSE(committed(field, "நன்க பக க க ", 500)) << field.committedText();
  // Leaving it, the field puts what it shows into its text itself: the
  // engine never sends the held text after it.
  field.focusOut();
  field.waitFor([] { return false; }, 500);
  EXPECT_EQ(field.committedText(), "நன்க பக க ");
}

// A key passed on while texts typed before it are still held for an earlier
// key (the client is yet to act on that one) must act after them: its
// answer, which GTK's module hands back to its application as it comes,
// comes only once they have gone in: at the client's reset for the earlier
// key, or once the engine's wait for that key is over.
TEST_F(EngineOverDbus, AKeyPassedOnWhileTextsWaitIsAnsweredAfterThem) {
  IbusTestClient view("gtk3-im:kivra-view");
  ASSERT_TRUE(view.connected());
  ASSERT_TRUE(view.waitFor([&] { return !view.properties.empty(); })) << m_session.log();
  for (const bool resets : {true, false}) {
    SCOPED_TRACE(resets ? "the view resets for the Return" : "the view shows nothing of the Return");
    const std::string before = view.committedText();
    view.type("nan");
    EXPECT_FALSE(view.press(IBUS_KEY_Return));
    view.type("ka ");
    ASSERT_TRUE(view.waitFor([&] { return view.preedit == "க "; })) << view.preedit;
    // Control+A, answered as not taken, acts on the whole text: not before
    // the word typed ahead of it.
    const std::size_t answers = view.answers.size();
    view.sendPress(IBUS_KEY_a, IBUS_CONTROL_MASK);
    EXPECT_FALSE(view.waitFor([&] { return view.answers.size() > answers; }, 500));
    EXPECT_EQ(view.committedText(), before + "நன்") << m_session.log();
    if (resets) view.reset();
    ASSERT_TRUE(view.waitFor([&] { return view.answers.size() > answers; }, 5000)) << m_session.log();
    EXPECT_FALSE(view.answers.back());
    // The word went first.
    EXPECT_EQ(view.committedText(), before + "நன்க ") << m_session.log();
    view.release(IBUS_KEY_a, IBUS_CONTROL_MASK);
  }
}

// A GTK client that tells its text (before each key it sends, and after each
// text committed to it) tells by it that it has acted on a key passed on:
// what was held for it goes into the field then, without a reset.
TEST_F(EngineOverDbus, AClientThatTellsItsTextIsAwaitedUntilItTellsItHasActedOnTheKey) {
  IbusTestClient view("gtk3-im:kivra-view");
  ASSERT_TRUE(view.connected());
  ASSERT_TRUE(view.waitFor([&] { return !view.properties.empty(); })) << m_session.log();
  view.setSurroundingText("", 0);
  view.type("nan");
  EXPECT_FALSE(view.press(IBUS_KEY_Return));
  ASSERT_TRUE(view.waitFor([&] { return view.committedText() == "நன்"; })) << view.committedText();
  view.setSurroundingText("நன்", 3);  // with the word committed
  view.type("ka ");
  ASSERT_TRUE(view.waitFor([&] { return view.preedit == "க " && view.preeditVisible; })) << view.preedit;
  view.waitFor([] { return false; }, 300);
  EXPECT_EQ(view.committedText(), "நன்");
  // The line end is in: the caret's line is the new one.
  view.setSurroundingText("", 0);
  ASSERT_TRUE(view.waitFor([&] { return view.committedText() == "நன்க "; }, 1000)) << view.committedText();
  EXPECT_TRUE(view.waitFor([&] { return view.preedit.empty() || !view.preeditVisible; }));
  // It tells its line with the words committed.
  view.setSurroundingText("க ", 2);
  // It showed acting on a Return: the next Return's words wait again, until
  // it tells its text after that Return (the new line).
  EXPECT_FALSE(view.press(IBUS_KEY_Return));
  view.type("pa ");
  EXPECT_FALSE(view.waitFor([&] { return view.committedText() == "நன்க ப "; }, 300)) << view.committedText();
  view.setSurroundingText("", 0);
  EXPECT_TRUE(view.waitFor([&] { return view.committedText() == "நன்க ப "; }, 1000)) << view.committedText();
}

// GTK 4's input module commits the shown word neither itself nor through
// IBus on a reset: the engine commits it on a click's reset. A reset that
// comes after a key passed on without being awaited is GTK's late one for
// that key, not a click: the word being typed goes on, as typed.
TEST_F(EngineOverDbus, ALateResetAfterAKeyPassedOnNeverSplitsAWord) {
  IbusTestClient view("gtk4-im:kivra-view");
  ASSERT_TRUE(view.connected());
  ASSERT_TRUE(view.waitFor([&] { return !view.properties.empty(); })) << m_session.log();
  const auto typed = [&](const std::string& keys) {
    for (const char key : keys) view.press(static_cast<unsigned char>(key));
  };
  const auto committed = [&](const std::string& text) {
    return view.waitFor([&] { return view.committedText() == text; });
  };
  typed("thu ");
  ASSERT_TRUE(committed("து ")) << view.committedText();
  // This Return gets no reset: the next ones are not awaited.
  EXPECT_FALSE(view.press(IBUS_KEY_Return));
  view.waitFor([] { return false; }, 2500);
  EXPECT_FALSE(view.press(IBUS_KEY_Return));
  typed("n");
  ASSERT_TRUE(view.waitFor([&] { return view.preedit == "ந்"; })) << view.preedit;
  view.reset();  // GTK's, for the Return, late
  typed("andri ");
  ASSERT_TRUE(committed("து நன்றி ")) << view.committedText();
  // A click's reset with no key passed since: the word ends where it is.
  typed("kadal");
  ASSERT_TRUE(view.waitFor([&] { return view.preedit == "கடல்"; })) << view.preedit;
  view.reset();
  ASSERT_TRUE(committed("து நன்றி கடல்")) << view.committedText();
}

TEST_F(EngineOverDbus, PageDownShowsTheSecondPageInTheLookupTable) {
  m_client->type("nan");
  ASSERT_TRUE(waitForPreedit("நன்"));
  // The page of the whole word, made after the last key's answer.
  ASSERT_TRUE(m_client->waitFor([&] {
    return m_client->lookupTableVisible && m_client->lookupTablePreedit == "நன்" && m_client->lookupTable.size() == 5;
  }));
  const std::vector<std::string> first = m_client->lookupTable;
  // The page keys turn the page and go no further: the word stays shown.
  EXPECT_TRUE(m_client->press(IBUS_KEY_Page_Down));
  ASSERT_TRUE(m_client->waitFor([&] { return m_client->lookupTable != first; })) << m_session.log();
  EXPECT_LE(m_client->lookupTable.size(), 2u);  // seven candidates at most: two on the second page
  EXPECT_TRUE(m_client->press(IBUS_KEY_Page_Up));
  EXPECT_TRUE(m_client->waitFor([&] { return m_client->lookupTable == first; }));
  EXPECT_EQ(m_client->preedit, "நன்");
  EXPECT_EQ(m_client->committedText(), "");
}

TEST_F(EngineOverDbus, EachContextKeepsItsWordWhenTheFocusMoves) {
  m_client->type("nan");
  ASSERT_TRUE(waitForPreedit("நன்"));
  // Another application's context takes the focus and the engine with it
  // (the first loses it first, as the toolkits tell IBus).
  m_client->focusOut();
  IbusTestClient other;
  ASSERT_TRUE(other.connected());
  other.type("kadal");
  ASSERT_TRUE(other.waitFor([&] { return other.preedit == "கடல்" && other.preeditVisible; })) << m_session.log();
  // The first word went into the field it was typed in, once, and not into
  // the other one.
  ASSERT_TRUE(waitForCommitted("நன்")) << m_client->committedText();
  other.reset();
  ASSERT_TRUE(other.waitFor([&] { return other.committedText() == "கடல்"; })) << other.committedText();
  settle();
  EXPECT_EQ(m_client->committedText(), "நன்");
  EXPECT_EQ(other.committedText(), "கடல்");
}

// Each context is served as its client is: IBus tells the engine a client's
// capabilities only when they differ from the last context's, so a context
// takes them anew as it gains the focus. A GTK client's Return is answered
// (GTK hands it back to its text itself), not forwarded; moving from one
// GTK client to another changes nothing of that.
TEST_F(EngineOverDbus, EveryContextIsServedAsItsClientIsWhereverTheFocusComesFrom) {
  m_client->focusOut();
  IbusTestClient first("gtk3-im:kivra-first");
  ASSERT_TRUE(first.connected());
  ASSERT_TRUE(first.waitFor([&] { return !first.properties.empty(); })) << m_session.log();
  first.type("nan");
  EXPECT_FALSE(first.press(IBUS_KEY_Return));
  // The second takes the focus straight from the first (IBus's own context
  // has it in between only when the first reports losing it first).
  IbusTestClient second("gtk3-im:kivra-second");
  ASSERT_TRUE(second.connected());
  ASSERT_TRUE(second.waitFor([&] { return !second.properties.empty(); })) << m_session.log();
  second.type("ka");
  EXPECT_FALSE(second.press(IBUS_KEY_Return));
  EXPECT_TRUE(second.waitFor([&] { return second.committedText() == "க"; })) << second.committedText();
  EXPECT_TRUE(second.forwarded.empty());
  second.focusOut();
  // Back to the XIM-like client, and to a GTK one again.
  m_client->focusIn();
  m_client->type("pa");
  EXPECT_TRUE(m_client->press(IBUS_KEY_Return));
  EXPECT_TRUE(m_client->waitFor([&] { return m_client->received == "ப<Return>"; })) << m_client->received;
  m_client->focusOut();
  first.focusIn();
  first.type("ma");
  EXPECT_FALSE(first.press(IBUS_KEY_Return));
  EXPECT_TRUE(first.forwarded.empty());
}

TEST_F(EngineOverDbus, AWordIbusDropsAsAnotherContextTakesTheFocusFirstComesBackOnceTheFocusStays) {
  // The test's client leaves the shown word to IBus when it loses the focus,
  // as XIM clients do; IBus names it to the engine from its second focus on.
  m_client->focusOut();
  m_client->focusIn();
  m_client->type("nan");
  ASSERT_TRUE(waitForPreedit("நன்"));
  // Another application's context takes the focus before the first reports
  // losing it: IBus gives the engine to it at once and drops the first
  // context's preedit.
  IbusTestClient other;
  ASSERT_TRUE(other.connected());
  ASSERT_TRUE(other.waitFor([&] { return !other.properties.empty(); })) << m_session.log();  // the engine serves it
  m_client->focusOut();
  other.type("ka");
  ASSERT_TRUE(other.waitFor([&] { return other.preedit == "க" && other.preeditVisible; })) << m_session.log();
  other.press(IBUS_KEY_Shift_L);  // a round trip through the engine, in the focused context
  other.waitFor([] { return false; }, 100);
  EXPECT_EQ(other.committedText(), "");  // not into the other field
  EXPECT_EQ(m_client->committedText(), "");
  // The other context reports losing the focus first: IBus puts its word
  // into its field. Back in the first field, the word is given to it, once.
  other.focusOut();
  ASSERT_TRUE(other.waitFor([&] { return other.committedText() == "க"; })) << other.committedText();
  // A click moves the focus in and out again at once: a word given back in
  // that moment would reach IBus once it has moved on, and be dropped again.
  // (The engine, stopped, comes to the focus-in only after IBus has had the
  // focus-out, as on a busy machine.)
  const std::optional<pid_t> engine = m_session.engineProcess("VelmorKivra");
  ASSERT_TRUE(engine.has_value()) << m_session.log();
  {
    const StoppedProcess stopped(*engine);
    ASSERT_TRUE(stopped.stopped());
    m_client->focusIn();
    m_client->focusOut();
    // IBus moves the engine to its own context of no application a moment
    // after the focus-out.
    other.waitFor([] { return false; }, 300);
  }
  other.waitFor([] { return false; }, 300);
  EXPECT_EQ(m_client->committedText(), "") << m_session.log();
  m_client->focusIn();
  ASSERT_TRUE(waitForCommitted("நன்")) << m_client->committedText() << m_session.log();
  // Typing goes on.
  m_client->type("ka");
  EXPECT_TRUE(waitForPreedit("க")) << m_client->preedit;
  settle();
  EXPECT_EQ(m_client->committedText(), "நன்");
  EXPECT_EQ(other.committedText(), "க");
}

TEST_F(EngineOverDbus, TheInputMenuIsTheEnginesPropertyList) {
  struct Item {
    const char* key;
    const char* label;
    int type;
  };
  const Item expected[] = {
      {"toggleTranslateKeys", "Tamil Mode (Super+Alt+` to toggle)", PROP_TYPE_TOGGLE},
      {nullptr, "", PROP_TYPE_SEPARATOR},
      {"editImeSettings", "Input Settings", PROP_TYPE_NORMAL},
      {"editHistoryDictionary", "Personal Wordlist", PROP_TYPE_NORMAL},
      {"launchCharacterPalette", "Character Palette", PROP_TYPE_NORMAL},
      {"launchDictionaryManager", "Dictionary Manager", PROP_TYPE_NORMAL},
      {"launchTarnelReader", "Tarnel Text Reader", PROP_TYPE_NORMAL},
      {"launchKivraConsole", "Velmor Kivra Manager", PROP_TYPE_NORMAL},
      {"showAboutPanel", "About", PROP_TYPE_NORMAL},
  };
  ASSERT_EQ(m_client->properties.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m_client->properties[i].type, expected[i].type);
    if (expected[i].key) {
      EXPECT_EQ(m_client->properties[i].key, expected[i].key);
    }
    EXPECT_EQ(m_client->properties[i].label, expected[i].label);
  }
  EXPECT_EQ(m_client->properties[0].state, PROP_STATE_CHECKED);
}

TEST_F(EngineOverDbus, TheModeItemSwitchesToEnglishAndBack) {
  m_client->type("nan");
  ASSERT_TRUE(waitForPreedit("நன்"));
  m_client->activateProperty("toggleTranslateKeys", PROP_STATE_UNCHECKED);
  ASSERT_TRUE(waitForCommitted("நன்"));
  ASSERT_TRUE(m_client->waitFor([&] { return m_client->properties[0].state == PROP_STATE_UNCHECKED; }));
  EXPECT_EQ(m_client->properties[0].label, "English Mode (Super+Alt+` to toggle)");
  // English: letters reach the application untouched.
  EXPECT_TRUE(m_client->press(IBUS_KEY_k));
  settle();
  EXPECT_TRUE(m_client->preedit.empty() || !m_client->preeditVisible);
  EXPECT_TRUE(m_client->waitFor([&] { return m_client->received == "நன்<k>"; })) << m_client->received;

  // Command+Option+grave switches back, and the menu follows.
  EXPECT_TRUE(m_client->press(IBUS_KEY_grave, IBUS_MOD4_MASK | IBUS_MOD1_MASK));
  ASSERT_TRUE(m_client->waitFor([&] { return m_client->properties[0].state == PROP_STATE_CHECKED; }));
  EXPECT_EQ(m_client->properties[0].label, "Tamil Mode (Super+Alt+` to toggle)");
}

TEST(EngineMenuLaunchers, TheManagerItemOpensTheConsolesLaunchUrl) {
  const auto record = RegisterRecordingUrlHandler("kivramacconsole");
  PrivateIbusSession session({BuildComponentFolder()});
  ASSERT_TRUE(session.started()) << session.log();
  IbusTestClient client;
  ASSERT_TRUE(client.selectEngine("velmorkivra")) << session.log();
  ASSERT_TRUE(client.waitFor([&] { return !client.properties.empty(); }));
  client.activateProperty("launchKivraConsole", PROP_STATE_UNCHECKED);
  client.dispatch();
  EXPECT_EQ(WaitForOpenedUrl(record), "kivramacconsole://action/fromKivrIME") << session.log();
}

TEST(EngineSwitch, SwitchingToAnotherEngineLeavesTheWordInTheFieldOnce) {
  // IBus's own simple engine beside ours.
  const std::filesystem::path components = velmor::testing::MakeTempDir("components");
  std::filesystem::copy_file("/usr/share/ibus/component/simple.xml", components / "simple.xml");
  PrivateIbusSession session({BuildComponentFolder(), components});
  ASSERT_TRUE(session.started()) << session.log();
  IbusTestClient client;
  ASSERT_TRUE(client.selectEngine("velmorkivra")) << session.log();
  client.type("nan");
  ASSERT_TRUE(client.waitFor([&] { return client.preedit == "நன்" && client.preeditVisible; })) << session.log();
  ASSERT_TRUE(client.selectEngine("xkb:us::eng")) << session.log();
  ASSERT_TRUE(client.waitFor([&] { return client.committedText() == "நன்"; })) << client.committedText();
  client.waitFor([] { return false; }, 300);
  EXPECT_EQ(client.committedText(), "நன்");
  // Back to Velmor Kivra: typing goes on.
  ASSERT_TRUE(client.selectEngine("velmorkivra")) << session.log();
  client.type("nan");
  EXPECT_TRUE(client.press(IBUS_KEY_Return));
  EXPECT_TRUE(client.waitFor([&] { return client.received == "நன்நன்<Return>"; })) << client.received;
}

// Nothing typed: the report goes out a while after the start.
TEST(EngineActivation, FocusingAContextSendsTheDailyUsageReportOnce) {
  velmor::testing::HttpStandin service(
      [](const velmor::testing::StandinRequest&) { return velmor::testing::Reply(200, "{}"); });
  PrivateIbusSession session({BuildComponentFolder()}, {{"VELMOR_ACTIVITY_SERVICE_URL", service.BaseUrl()}});
  ASSERT_TRUE(session.started()) << session.log();
  IbusTestClient client;
  ASSERT_TRUE(client.selectEngine("velmorkivra")) << session.log();
  ASSERT_TRUE(client.waitFor([&] { return !service.Requests().empty(); })) << session.log();
  EXPECT_EQ(service.Requests()[0].method, "POST");
  EXPECT_EQ(service.Requests()[0].path, "/activity/batch");
  EXPECT_NE(service.Requests()[0].body.find("Input method activated"), std::string::npos) << service.Requests()[0].body;
  // Later activations on the same day send nothing more.
  client.focusOut();
  client.focusIn();
  client.type("nan ");
  client.waitFor([] { return false; }, 500);
  EXPECT_EQ(service.Requests().size(), 1u);
}

// The report waits for the first candidates (libcurl is loaded for it only
// then) and still goes out once.
TEST(EngineActivation, TheDailyUsageReportFollowsTheFirstCandidates) {
  velmor::testing::HttpStandin service(
      [](const velmor::testing::StandinRequest&) { return velmor::testing::Reply(200, "{}"); });
  PrivateIbusSession session({BuildComponentFolder()},
                             {{"VELMOR_ACTIVITY_SERVICE_URL", service.BaseUrl()}, {"VELMOR_IBUS_LOOKUP_TABLE", "on"}});
  ASSERT_TRUE(session.started()) << session.log();
  IbusTestClient client;
  ASSERT_TRUE(client.selectEngine("velmorkivra")) << session.log();
  client.type("ka");
  ASSERT_TRUE(client.waitFor([&] { return client.lookupTableVisible && !client.lookupTable.empty(); }))
      << session.log();
  ASSERT_TRUE(client.waitFor([&] { return !service.Requests().empty(); })) << session.log();
  EXPECT_NE(service.Requests()[0].body.find("Input method activated"), std::string::npos) << service.Requests()[0].body;
  client.type("m ");
  client.waitFor([] { return false; }, 500);
  EXPECT_EQ(service.Requests().size(), 1u);
}

TEST(EngineStart, WithoutAnIbusDaemonItSaysSoAndEnds) {
  const std::filesystem::path engine = velmor::testing::BinaryDir() / "ime" / "ibus" / "VelmorKivra";
  const std::filesystem::path nowhere = velmor::testing::MakeTempDir("nowhere") / "ibus";
  velmor::testing::ChildProgram child(engine, {"--ibus"}, {{"IBUS_ADDRESS", "unix:path=" + nowhere.string()}});
  const std::optional<int> status = child.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_NE(*status, 0);
  EXPECT_NE(child.Errors().find("cannot connect to the IBus daemon"), std::string::npos) << child.Errors();
}

TEST(EngineStart, ADamagedSettingsFileIsSetAsideAndThePersonToldWhere) {
  const std::filesystem::path settings =
      std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "velmor" / "com.velmor.inputmethod.VelmorKivra.json";
  velmor::testing::WriteFile(settings, "{\"showAnnotations\": tru");
  PrivateIbusSession session({BuildComponentFolder()});
  ASSERT_TRUE(session.started()) << session.log();
  IbusTestClient client;
  ASSERT_TRUE(client.selectEngine("velmorkivra")) << session.log();

  std::optional<velmor::testing::x11::TopLevel> alert;
  ASSERT_TRUE(client.waitFor([&] {
    return (alert = velmor::testing::x11::FindTopLevelWindow("Velmor Kivra")).has_value();
  })) << session.log();
  velmor::testing::SaveScreenshot(wxRect(alert->rect.x, alert->rect.y, alert->rect.width, alert->rect.height));
  EXPECT_EQ(velmor::testing::ReadFile(settings.string() + ".damaged"), "{\"showAnnotations\": tru");
  // Typing goes on with the defaults.
  client.type("nan");
  EXPECT_TRUE(client.waitFor([&] { return client.preedit == "நன்"; })) << session.log();
}

// Showing its alert (here about a damaged settings file), the engine still
// ends at once when it is asked to and when the IBus daemon it serves goes
// away: the alert is cancelled, not waited on.
TEST(EngineEnd, ItEndsWithItsAlertOpen) {
  struct Ending {
    const char* what;
    int signal;  // 0: the daemon is killed
    const char* logged;
  };
  const Ending endings[] = {{"SIGTERM", SIGTERM, "Ending on signal 15"},
                            {"SIGINT", SIGINT, "Ending on signal 2"},
                            {"the daemon killed", 0, "Ending on the loss of the IBus connection"}};
  const std::filesystem::path settings =
      std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "velmor" / "com.velmor.inputmethod.VelmorKivra.json";
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.what);
    velmor::testing::WriteFile(settings, "{\"showAnnotations\": tru");
    PrivateIbusSession session({BuildComponentFolder()}, {{"VELMOR_LOG_STDERR", "1"}});
    ASSERT_TRUE(session.started()) << session.log();
    std::optional<pid_t> engine;
    {
      IbusTestClient client;
      ASSERT_TRUE(client.selectEngine("velmorkivra")) << session.log();
      ASSERT_TRUE(client.waitFor([&] { return velmor::testing::x11::FindTopLevelWindow("Velmor Kivra").has_value(); }))
          << session.log();
      engine = session.engineProcess("VelmorKivra");
      ASSERT_TRUE(engine.has_value()) << session.log();
    }
    if (ending.signal != 0) {
      ASSERT_EQ(kill(*engine, ending.signal), 0);
    } else {
      session.killDaemon();
    }
    EXPECT_TRUE(velmor::testing::PollUntil([&] { return ProcessEnded(*engine); })) << session.log();
    EXPECT_NE(session.log().find(ending.logged), std::string::npos) << session.log();
    if (!ProcessEnded(*engine)) kill(*engine, SIGKILL);
  }
}

TEST(EngineLog, TypedTextReachesTheLogOnlyUnderTheDebugSetting) {
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    PrivateIbusSession session({BuildComponentFolder()}, {{"VELMOR_DEBUG", debug ? "1" : "0"}});
    ASSERT_TRUE(session.started()) << session.log();
    {
      IbusTestClient client;
      ASSERT_TRUE(client.selectEngine("velmorkivra")) << session.log();
      client.type("nandri ");
      ASSERT_TRUE(client.waitFor([&] { return client.committedText() == "நன்றி "; })) << session.log();
    }
    // The engine's standard error (where its log goes too while debugging)
    // is the daemon's.
    const std::string log = session.log();
    EXPECT_EQ(log.find("நன்றி") != std::string::npos, debug) << log;
    EXPECT_EQ(log.find("handleEvent") != std::string::npos, debug);
  }
}

}  // namespace
}  // namespace velmor::ime::ibus::testing
