// None of the engine's windows takes the keyboard from the window the person
// types in. The candidate window and the toasts come and go with every word
// while the keys go on: a window of the engine's that took the focus, even
// for a moment, would take the letters typed then, and the text window, told
// it lost the focus, would end the word. Here a real text window has the
// keyboard, with a window manager (openbox) and without, and the engine
// shows its candidate window and its toasts for it: for a GTK 3 window, for
// a GTK 4 window near the bottom of the screen (GTK 4 tells a caret as tall
// as its whole text view, and the suggestions go below it, partly off the
// screen), and for a context that tells a caret of 50 by 520 pixels. The X
// server's focus and the window manager's active window stay with the text
// window the whole time, IBus's focus goes to no context of the engine's
// own, and the keys typed with xdotool reach the text window as Tamil.
#include <gtest/gtest.h>
#include <ibus.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ime/ibus/tests/desktop_support.h"
#include "ime/ibus/tests/ibus_session.h"
#include "ime/ibus/tests/typing_window.h"
#include "testing/child_program.h"
#include "testing/gui_test_support.h"
#include "testing/window_manager.h"
#include "testing/x11_focus.h"
#include "testing/x11_screen.h"

namespace velmor::ime::ibus::testing {
namespace {

namespace fs = std::filesystem;
namespace x11 = velmor::testing::x11;
using velmor::testing::ChildProgram;
using velmor::testing::PollUntil;

// The size of a toast.
constexpr int kToastWidth = 120, kToastHeight = 30;

// What brings up the engine's windows.
enum class Driver {
  Gtk3Window,        // keys typed into the GTK 3 text window
  Gtk4WindowLow,     // keys typed into the GTK 4 text window, moved to the screen's foot
  ContextTallCaret,  // a context of the test's own, with a caret 50 by 520 pixels tall
};

struct FocusCase {
  const char* name;
  bool windowManager;
  Driver driver;
  // The top of the test's context's caret: from the screen's top, or, when
  // negative, from its foot (the caret reaching below the screen).
  int caretTop = 400;
};

void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

// The "IBus focus in" lines of the engine's log from `from` on: the
// contexts that had IBus's focus, and the clients they belong to.
std::vector<std::string> FocusLines(const std::string& log, std::size_t from) {
  std::vector<std::string> lines;
  std::istringstream in(log.substr(std::min(from, log.size())));
  for (std::string line; std::getline(in, line);)
    if (line.find("IBus focus in ") != std::string::npos) lines.push_back(line);
  return lines;
}

class EngineWindowsTakeNoFocus : public ::testing::TestWithParam<FocusCase> {
 protected:
  // The text window, shown, given the keyboard and served by the engine:
  // false (with a failure) when something did not come up.
  bool startWindow() {
    const bool gtk4 = GetParam().driver == Driver::Gtk4WindowLow;
    m_window = std::make_unique<ChildProgram>(gtk4 ? TypingWindowGtk4() : TypingWindowProgram(),
                                              gtk4 ? std::vector<std::string>{} : std::vector<std::string>{"--report"});
    EXPECT_TRUE(m_window->WaitForOutput("ready: ")) << m_window->Errors();
    const std::string title = gtk4 ? "Velmor Kivra typing (GTK 4)" : "Velmor Kivra typing";
    std::optional<unsigned long> id;
    EXPECT_TRUE(PollUntil([&] {
      if (GetParam().windowManager) {
        id = x11::ManagedWindowOf(m_window->Pid(), title);
      } else if (const auto shown = x11::FindTopLevelWindowOf(m_window->Pid())) {
        id = shown->id;
      }
      return id.has_value();
    })) << m_window->Errors();
    if (!id) return false;
    m_windowId = *id;
    const std::string window = std::to_string(m_windowId);
    if (gtk4) {
      // Its text view's foot below the screen's, as a window's that was
      // opened there or moved there.
      const x11::ScreenRect screen = x11::ScreenSize();
      EXPECT_TRUE(Xdotool({"windowmove", "--sync", window, "60", std::to_string(screen.height - 260)}));
    }
    EXPECT_TRUE(Xdotool({GetParam().windowManager ? "windowactivate" : "windowfocus", "--sync", window}));
    // The mouse rests in the text, below its first line, where the
    // suggestions come.
    EXPECT_TRUE(Xdotool({"mousemove", "--window", window, "40", "70"}));
    // The window's context has IBus's focus, the engine its caret, and keys
    // typed reach the engine.
    const bool served = PollUntil([&] {
      m_windowContext = FocusedInputContext();
      if (m_windowContext.empty() || m_windowContext == m_standIn) return false;
      const std::string log = m_session.log();
      const std::size_t focus = log.find("IBus focus in " + m_windowContext + " ");
      return focus != std::string::npos && log.find("IBus caret ", focus) != std::string::npos;
    });
    EXPECT_TRUE(served) << m_session.log() << m_window->Errors();
    if (!served) return false;
    const std::optional<std::size_t> ready = WaitUntilKeysReachTheEngine(m_session);
    EXPECT_TRUE(ready) << m_session.log() << m_window->Output();
    return ready.has_value();
  }

  // The engine's toasts shown now (120 by 30 pixels), and its other shown
  // window, the candidate window.
  std::vector<x11::TopLevel> toasts() const {
    std::vector<x11::TopLevel> shown;
    for (const x11::TopLevel& window : x11::TopLevelWindowsOf(*m_engine))
      if (window.rect.width == kToastWidth && window.rect.height == kToastHeight) shown.push_back(window);
    return shown;
  }
  std::optional<x11::TopLevel> candidateWindow() const {
    for (const x11::TopLevel& window : x11::TopLevelWindowsOf(*m_engine))
      if (window.rect.width != kToastWidth || window.rect.height != kToastHeight) return window;
    return std::nullopt;
  }
  ::testing::AssertionResult candidatesShow() {
    if (PollUntil([&] { return candidateWindow().has_value(); })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the candidate window did not show\n" << m_session.log();
  }
  ::testing::AssertionResult toastShows() {
    if (PollUntil([&] { return !toasts().empty(); })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no toast showed\n" << m_session.log();
  }
  // Waits until the engine shows no window (a toast goes by itself).
  ::testing::AssertionResult engineShowsNothing() {
    if (PollUntil([&] { return x11::TopLevelWindowsOf(*m_engine).empty(); })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the engine's windows stayed\n" << m_session.log();
  }

  // Whether the text window has kept the keyboard since the watch began.
  ::testing::AssertionResult keptTheKeyboard(x11::FocusWatch& watch, const std::string& when) {
    const std::vector<std::string> departures = watch.departures();
    if (departures.empty() && watch.hasTheKeyboard()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure()
                   << "the text window lost the keyboard " << when << ": " << watch.describe();
    for (const std::string& departure : departures) failure << "\n  " << departure;
    return failure;
  }

  // Waits until the text window shows `text` (what it reported).
  ::testing::AssertionResult windowShows(const std::string& text) {
    if (PollUntil([&] { return ShownText(m_window->Output()) == text; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the text window shows \"" << ShownText(m_window->Output()) << "\", not \""
                                         << text << "\"\n"
                                         << m_window->Output() << m_session.log();
  }

  std::unique_ptr<velmor::testing::WindowManager> m_windowManager =
      GetParam().windowManager ? std::make_unique<velmor::testing::WindowManager>() : nullptr;
  // The engine's debug log tells which contexts had IBus's focus.
  PrivateIbusSession m_session{
      {BuildComponentFolder()},
      {{"GTK_IM_MODULE", "ibus"}, {"LANG", "C.UTF-8"}, {"VELMOR_DEBUG", "1"}, {"VELMOR_LOG_STDERR", "1"}}};
  // IBus's own context, which has the focus while no window's has it.
  std::string m_standIn = FocusedInputContext();
  std::unique_ptr<ChildProgram> m_window;
  unsigned long m_windowId = 0;
  std::string m_windowContext;
  std::optional<pid_t> m_engine;
};

TEST_P(EngineWindowsTakeNoFocus, TheTextWindowKeepsTheKeyboardWhileTheCandidatesAndToastsShow) {
  if (m_windowManager) {
    ASSERT_TRUE(m_windowManager->Running());
  }
  ASSERT_TRUE(m_session.started()) << m_session.log();
  ASSERT_TRUE(SetGlobalEngine("velmorkivra")) << m_session.log();
  ASSERT_TRUE(startWindow());
  m_engine = m_session.engineProcess("VelmorKivra");
  ASSERT_TRUE(m_engine.has_value()) << m_session.log();

  x11::FocusWatch watch(m_windowId);
  const std::size_t logFrom = m_session.log().size();
  const std::string name = std::string("EngineWindowsTakeNoFocus.") + GetParam().name;
  ASSERT_TRUE(keptTheKeyboard(watch, "as the test began"));

  // The keys come from xdotool into the text window, or from the test's own
  // context, which then has IBus's focus and the engine, with a caret as GTK
  // 4 tells it: as wide as its text view and as tall as a window, its foot
  // near the screen's or below it.
  const bool ownContext = GetParam().driver == Driver::ContextTallCaret;
  std::unique_ptr<IbusTestClient> client;
  std::string clientContext;
  if (ownContext) {
    client = std::make_unique<IbusTestClient>();
    ASSERT_TRUE(client->connected()) << m_session.log();
    client->focusIn();
    const int caretTop = GetParam().caretTop;
    client->setCursorLocation(50, caretTop >= 0 ? caretTop : x11::ScreenSize().height + caretTop, 50, 520);
    clientContext = FocusedInputContextOtherThan({m_windowContext, m_standIn});
    ASSERT_FALSE(clientContext.empty()) << m_session.log();
  }
  const auto type = [&](const std::string& keys) {
    if (!ownContext) return Xdotool({"type", "--delay", "60", keys});
    client->type(keys);
    return true;
  };
  // What the text window, or the test's context, shows.
  const auto shows = [&](const std::string& text) -> ::testing::AssertionResult {
    if (!ownContext) return windowShows(text);
    if (client->waitFor([&] { return client->committedText() + client->preedit == text; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the context shows \"" << client->committedText() << client->preedit
                                         << "\", not \"" << text << "\"\n"
                                         << m_session.log();
  };
  // Command+Option+grave (Super+Alt+grave) switches between Tamil and
  // English, with a toast.
  const auto switchMode = [&] {
    if (!ownContext) return Xdotool({"key", "--clearmodifiers", "super+alt+grave"});
    return client->press(IBUS_KEY_grave, IBUS_MOD4_MASK | IBUS_MOD1_MASK);
  };

  // Each letter reaches its text while the candidate window shows.
  ASSERT_TRUE(type("kadal"));
  ASSERT_TRUE(candidatesShow());
  ASSERT_TRUE(shows("கடல்"));
  velmor::testing::SaveScreenScreenshot(name + ".Candidates");
  EXPECT_TRUE(keptTheKeyboard(watch, "as the candidate window showed"));
  // English, then Tamil again, each with its toast (the word goes in as it
  // is).
  for (const char* mode : {"English", "Tamil"}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(PollUntil([&] { return toasts().empty(); })) << m_session.log();
    ASSERT_TRUE(switchMode());
    ASSERT_TRUE(toastShows());
    EXPECT_TRUE(keptTheKeyboard(watch, "as the toast showed"));
  }
  // The next word's suggestions while the toast still shows.
  ASSERT_TRUE(type("nandri"));
  ASSERT_TRUE(candidatesShow());
  velmor::testing::SaveScreenScreenshot(name + ".ToastAndCandidates");
  ASSERT_TRUE(type(" "));
  ASSERT_TRUE(shows("கடல்நன்றி "));
  ASSERT_TRUE(engineShowsNothing());
  EXPECT_TRUE(keptTheKeyboard(watch, "as the windows went"));
  if (client) {
    client->focusOut();
    client.reset();
  }

  // Keys typed now reach the text window, in Tamil: it has the keyboard,
  // and its context IBus's focus.
  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "amma "}));
  EXPECT_TRUE(windowShows(ownContext ? "அம்ம " : "கடல்நன்றி அம்ம "));
  EXPECT_TRUE(keptTheKeyboard(watch, "by the end"));
  EXPECT_EQ(FocusedInputContext(), m_windowContext) << m_session.log();
  // No context but the text window's, the test's own and IBus's stand-in
  // (between the two) had IBus's focus: none of the engine's windows joined
  // IBus as a text field.
  for (const std::string& line : FocusLines(m_session.log(), logFrom)) {
    bool known = false;
    for (const std::string& context : {m_windowContext, clientContext, m_standIn})
      known = known || (!context.empty() && line.find("IBus focus in " + context + " ") != std::string::npos);
    EXPECT_TRUE(known) << line << "\n" << m_session.log();
  }
}

const FocusCase kFocusCases[] = {
    {"Gtk3WindowUnderOpenbox", true, Driver::Gtk3Window},
    {"Gtk4WindowAtTheFootUnderOpenbox", true, Driver::Gtk4WindowLow},
    {"TallCaretUnderOpenbox", true, Driver::ContextTallCaret},
    {"TallCaretAtTheScreensFootUnderOpenbox", true, Driver::ContextTallCaret, -60},
    {"Gtk3WindowWithoutAWindowManager", false, Driver::Gtk3Window},
    {"Gtk4WindowAtTheFootWithoutAWindowManager", false, Driver::Gtk4WindowLow},
    {"TallCaretWithoutAWindowManager", false, Driver::ContextTallCaret},
    {"TallCaretAtTheScreensFootWithoutAWindowManager", false, Driver::ContextTallCaret, -60},
};

INSTANTIATE_TEST_SUITE_P(Desktops, EngineWindowsTakeNoFocus, ::testing::ValuesIn(kFocusCases),
                         [](const ::testing::TestParamInfo<FocusCase>& info) { return info.param.name; });

// The last caret the engine was told ("IBus caret X Y WIDTH HEIGHT" in its
// debug log), in screen pixels.
std::optional<x11::ScreenRect> LastCaret(const std::string& log) {
  const std::size_t at = log.rfind("IBus caret ");
  x11::ScreenRect caret;
  if (at == std::string::npos ||
      std::sscanf(log.c_str() + at, "IBus caret %d %d %d %d", &caret.x, &caret.y, &caret.width, &caret.height) != 4)
    return std::nullopt;
  return caret;
}

// Without a window manager the X server gives the keys to the window the
// pointer is over, and GTK tells a window the pointer enters that it has the
// keyboard. The mouse rests where the suggestions come, then where a toast
// comes: no window of the engine's becomes an IBus client that takes IBus's
// focus from the text window (the engine would serve its own window, and
// the letters would be lost), and the toast lets the pointer, and so the
// keys typed while it shows, through to the text beneath. (The candidate
// window keeps the pointer for its page arrows: keys typed with the mouse
// on it go to it, as they would to any window there.)
TEST(EngineWindowsTakeNoFocusFromThePointer, NoWindowJoinsIbusAndToastsLetTheKeysThrough) {
  PrivateIbusSession session(
      {BuildComponentFolder()},
      {{"GTK_IM_MODULE", "ibus"}, {"LANG", "C.UTF-8"}, {"VELMOR_DEBUG", "1"}, {"VELMOR_LOG_STDERR", "1"}});
  ASSERT_TRUE(session.started()) << session.log();
  const std::string standIn = FocusedInputContext();
  ASSERT_TRUE(SetGlobalEngine("velmorkivra")) << session.log();
  ChildProgram window(TypingWindowProgram(), {"--report"});
  ASSERT_TRUE(window.WaitForOutput("ready: ")) << window.Errors();
  std::optional<x11::TopLevel> shown;
  ASSERT_TRUE(PollUntil([&] { return (shown = x11::FindTopLevelWindowOf(window.Pid())).has_value(); }));
  const std::string id = std::to_string(shown->id);
  ASSERT_TRUE(Xdotool({"windowmove", "--sync", id, "100", "200"}));
  x11::LetTheFocusFollowThePointer();
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", "--window", id, "300", "20"}));
  const std::string windowContext = FocusedInputContextOtherThan({standIn});
  ASSERT_FALSE(windowContext.empty()) << session.log();
  ASSERT_TRUE(WaitUntilKeysReachTheEngine(session)) << session.log() << window.Output();
  const std::size_t logFrom = session.log().size();
  const std::optional<pid_t> engine = session.engineProcess("VelmorKivra");
  ASSERT_TRUE(engine.has_value()) << session.log();

  // The mouse rests in the text below its first line, where the
  // suggestions come, and the person types words: the suggestions come
  // under the mouse again and again (the keys typed while they are there go
  // to them, as to any window under the mouse).
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", "--window", id, "40", "85"}));
  ASSERT_TRUE(Xdotool({"type", "--delay", "150", "kadal nandri amma "}));
  ASSERT_TRUE(PollUntil([&] { return !x11::FindTopLevelWindowOf(*engine).has_value(); })) << session.log();
  velmor::testing::SaveScreenScreenshot("EngineWindowsTakeNoFocusFromThePointer.Candidates");
  // A line down, with the mouse off the suggestions.
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", "--window", id, "300", "20"}));
  const std::optional<x11::ScreenRect> firstLine = LastCaret(session.log());
  ASSERT_TRUE(firstLine.has_value()) << session.log();
  ASSERT_TRUE(Xdotool({"key", "Return"}));
  ASSERT_TRUE(PollUntil([&] {
    const std::optional<x11::ScreenRect> caret = LastCaret(session.log());
    return caret && caret->y > firstLine->y;
  })) << "the engine was not told the caret of the next line\n"
      << session.log();

  // The mouse over the line above the caret's, where the mode's toast comes
  // (Escape first hides the suggestions), and the person goes on typing (in
  // English now) while the toast shows, until a letter was typed with the
  // toast shown before it and after it.
  const auto overTheToast = [&] {
    const std::optional<x11::ScreenRect> caret = LastCaret(session.log());
    return caret && Xdotool({"mousemove", "--sync", std::to_string(caret->x + 40), std::to_string(caret->y - 15)});
  };
  ASSERT_TRUE(overTheToast()) << session.log();
  ASSERT_TRUE(Xdotool({"key", "Escape"}));
  ASSERT_TRUE(PollUntil([&] { return !x11::FindTopLevelWindowOf(*engine).has_value(); })) << session.log();
  ASSERT_TRUE(overTheToast()) << session.log();
  const auto toastShown = [&] { return x11::FindTopLevelWindowOf(*engine).has_value(); };
  std::string typed = ShownText(window.Output());
  bool throughTheToast = false;
  for (int attempt = 0; attempt < 5 && !throughTheToast; ++attempt) {
    ASSERT_TRUE(PollUntil([&] { return !toastShown(); })) << session.log();
    ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "super+alt+grave"}));
    ASSERT_TRUE(PollUntil(toastShown)) << "no toast came\n" << session.log();
    if (attempt == 0) velmor::testing::SaveScreenScreenshot("EngineWindowsTakeNoFocusFromThePointer.Toast");
    const char letter = "xyzwv"[attempt];
    ASSERT_TRUE(Xdotool({"key", std::string(1, letter)}));
    // Tamil and English in turn: the letter goes in as typed or as Tamil;
    // either way the text grows.
    const bool arrived = PollUntil([&] { return ShownText(window.Output()) != typed; });
    EXPECT_TRUE(arrived) << "the letter typed while the toast showed did not reach the text\n"
                         << window.Output() << session.log();
    if (!arrived) break;
    typed = ShownText(window.Output());
    throughTheToast = toastShown();
  }
  EXPECT_TRUE(throughTheToast) << "no letter was typed while a toast showed";

  // No context but the text window's and IBus's stand-in had IBus's focus.
  for (const std::string& line : FocusLines(session.log(), logFrom)) {
    EXPECT_TRUE(line.find("IBus focus in " + windowContext + " ") != std::string::npos ||
                line.find("IBus focus in " + standIn + " ") != std::string::npos)
        << line << "\n"
        << session.log();
  }
}

}  // namespace
}  // namespace velmor::ime::ibus::testing
