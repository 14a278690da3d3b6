// The engine's alerts come while the person is typing in another program: a
// damaged settings file when the engine starts in a text field, a full
// blacklist when a suggestion is taken away, learned words that cannot be
// saved at a word's commit. None of them takes the keyboard from the window
// the person types in: on a desktop with a window manager, the keys typed
// while an alert shows reach the text window as Tamil, the Space and Return
// typed there close nothing, the text window keeps the focus (also once the
// alert's message was clicked), and the alert stays until its OK is clicked
// (or, for the full disk, its trouble is over).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ime/ibus/tests/desktop_support.h"
#include "ime/ibus/tests/ibus_session.h"
#include "ime/ibus/tests/store_support.h"
#include "ime/ibus/tests/typing_window.h"
#include "testing/child_program.h"
#include "testing/gui_test_support.h"
#include "testing/small_disk.h"
#include "testing/test_support.h"
#include "testing/window_manager.h"
#include "testing/x11_screen.h"
#include "userdict/QuorinUserDictionary.h"

namespace velmor::ime::ibus::testing {
namespace {

namespace fs = std::filesystem;
namespace x11 = velmor::testing::x11;
using velmor::testing::ChildProgram;
using velmor::testing::PollUntil;

constexpr char kTypingTitle[] = "Velmor Kivra typing";

// The text as the typing window reports it (line ends written as \n).
std::string Reported(const std::string& text) {
  std::string line;
  for (char c : text) line += c == '\n' ? std::string("\\n") : std::string(1, c);
  return line;
}

// A desktop (openbox on the test's X server) with a private IBus session
// whose global engine is Velmor Kivra, and the typing window focused: the
// person's keys go through the X server into that window, and from its input
// module to the engine.
class TypingDesktop {
 public:
  explicit TypingDesktop(PrivateIbusSession::Environment environment)
      : m_session(std::make_unique<PrivateIbusSession>(std::vector<fs::path>{BuildComponentFolder()},
                                                       Environment(std::move(environment)))) {}
  // The window, then the session; waits until the engine has ended too.
  ~TypingDesktop() {
    m_window.reset();
    m_session.reset();
    if (m_engine) {
      EXPECT_TRUE(PollUntil([&] { return ProcessEnded(*m_engine); }));
    }
  }

  // The typing window shown and focused, then the engine chosen for it, as
  // a person picks the input source with the text field focused. False
  // (with a failure) when something did not come up.
  bool start() {
    EXPECT_TRUE(m_windowManager.Running());
    EXPECT_TRUE(m_session->started()) << m_session->log();
    if (!m_windowManager.Running() || !m_session->started()) return false;
    m_window = std::make_unique<ChildProgram>(TypingWindowProgram(), std::vector<std::string>{"--report"});
    EXPECT_TRUE(m_window->WaitForOutput("ready: ")) << m_window->Errors();
    std::optional<unsigned long> id;
    EXPECT_TRUE(PollUntil([&] { return (id = x11::ManagedWindowOf(m_window->Pid(), kTypingTitle)).has_value(); }));
    if (!id) return false;
    m_windowId = *id;
    EXPECT_TRUE(Xdotool({"windowactivate", "--sync", std::to_string(m_windowId)}));
    EXPECT_TRUE(SetGlobalEngine("velmorkivra")) << m_session->log();
    EXPECT_TRUE(PollUntil([&] { return (m_engine = m_session->engineProcess("VelmorKivra")).has_value(); }))
        << m_session->log();
    return m_engine.has_value();
  }

  std::string log() const { return m_session->log() + m_window->Errors(); }

  // Keys as a person types them, a short while apart.
  bool type(const std::string& keys) { return Xdotool({"type", "--delay", "60", keys}); }
  bool key(const std::string& name) { return Xdotool({"key", "--delay", "60", name}); }
  // Text with Return written as \n and Escape as \x1b.
  bool typeKeys(const std::string& keys) {
    std::string run;
    for (const char c : keys) {
      if (c != '\n' && c != '\x1b') {
        run += c;
        continue;
      }
      if ((!run.empty() && !type(run)) || !key(c == '\n' ? "Return" : "Escape")) return false;
      run.clear();
    }
    return run.empty() || type(run);
  }

  // Waits until the window shows `text`: its text, and the words the engine
  // holds for it while it is yet to act on a line end, shown at its end.
  ::testing::AssertionResult textBecomes(const std::string& text) {
    if (PollUntil([&] { return ShownText(m_window->Output()) == Reported(text); }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window's text did not become \"" << Reported(text) << "\"; it was:\n"
                                         << m_window->Output() << log();
  }

  // The engine's alert, once the window manager shows it.
  std::optional<x11::TopLevel> waitForAlert(int timeoutMs = velmor::testing::kPatienceMs) {
    std::optional<x11::TopLevel> alert;
    PollUntil(
        [&] {
          const std::optional<unsigned long> id = x11::ManagedWindowOf(*m_engine, kAlertTitle);
          const std::optional<x11::ScreenRect> shown = id ? x11::ShownRectOf(*id) : std::nullopt;
          if (shown) alert = x11::TopLevel{*shown, *id};
          return alert.has_value();
        },
        timeoutMs);
    return alert;
  }

  // Whether the typing window has the keyboard, for the X server and for
  // the window manager.
  ::testing::AssertionResult typingWindowHasTheKeyboard() {
    const std::optional<unsigned long> focused = FocusedWindow(), active = ActiveWindow();
    if (focused == m_windowId && active == m_windowId) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the typing window is " << m_windowId << "; the focus is on "
                                         << focused.value_or(0) << ", the active window " << active.value_or(0);
  }

  // Clicks the alert's message (its middle, away from OK), as a person
  // clicks a window to read it.
  ::testing::AssertionResult clickMessage(const x11::TopLevel& alert) {
    const x11::ScreenRect rect = x11::ShownRectOf(alert.id).value_or(alert.rect);
    if (!Xdotool({"mousemove", "--sync", std::to_string(rect.x + rect.width / 2),
                  std::to_string(rect.y + rect.height / 2), "click", "1"}))
      return ::testing::AssertionFailure() << "xdotool could not click";
    return ::testing::AssertionSuccess();
  }

  // Clicks the alert's OK button (across its foot) and waits until it is
  // gone.
  ::testing::AssertionResult clickOk(const x11::TopLevel& alert) {
    const x11::ScreenRect rect = x11::ShownRectOf(alert.id).value_or(alert.rect);
    if (!Xdotool({"mousemove", "--sync", std::to_string(rect.x + rect.width / 2),
                  std::to_string(rect.y + rect.height - 24), "click", "1"}))
      return ::testing::AssertionFailure() << "xdotool could not click";
    if (!PollUntil([&] { return !x11::ShownRectOf(alert.id).has_value(); }))
      return ::testing::AssertionFailure() << "the alert did not close on its OK button\n" << log();
    return ::testing::AssertionSuccess();
  }

 private:
  static PrivateIbusSession::Environment Environment(PrivateIbusSession::Environment environment) {
    environment.push_back({"GTK_IM_MODULE", "ibus"});
    environment.push_back({"LANG", "C.UTF-8"});
    environment.push_back({"VELMOR_LOG_STDERR", "1"});
    return environment;
  }

  velmor::testing::WindowManager m_windowManager;
  std::unique_ptr<PrivateIbusSession> m_session;
  std::unique_ptr<ChildProgram> m_window;
  unsigned long m_windowId = 0;
  std::optional<pid_t> m_engine;
};

TEST(EngineAlerts, TakeNoKeysFromTheWindowThePersonTypesIn) {
  if (const auto folder = velmor::testing::SmallDiskFolder()) {
    const fs::path data = *folder / "data";
    fs::create_directories(data);
    const fs::path store = UserDictionaryIn(data);
    velmor::testing::WriteFile(fs::path(std::getenv("XDG_CONFIG_HOME")) / "velmor" / "group.com.velmor.kivra.json",
                               "{\"damaged");
    TypingDesktop desktop({{"XDG_DATA_HOME", data.string()}});
    ASSERT_TRUE(desktop.start());

    // Each alert comes up as the person meets it; what is typed while it
    // shows (words, the blanks and line ends that end them, Escape) must
    // reach the window.
    struct Round {
      const char* name;
      std::function<void()> bringUp;
      std::string typed, shows;
      bool goesByItself;  // closes when its trouble is over, not clicked
    };
    std::string text;
    std::vector<std::string> learned = {"நன்றி", "பது", "பால்", "கலை"};
    const Round rounds[] = {
        {"a damaged settings file, as the engine starts", [] {}, "nandri \n", "நன்றி \n", false},
        {"a full blacklist, as a suggestion is taken away",
         [&] {
           ASSERT_TRUE(PollUntil([&] { return FillBlacklist(store, userdict::kMaxBlacklistEntries); }))
               << desktop.log();
           // ப, its suggestions, the first one selected and taken away.
           ASSERT_TRUE(desktop.type("pa"));
           ASSERT_TRUE(desktop.key("Right"));
           ASSERT_TRUE(desktop.key("alt+BackSpace"));
         },
         // Escape hides the suggestions; the word goes on and ends with the
         // line.
         "\x1bthu\nnandri ", "பது\nநன்றி ", false},
        {"learned words that cannot be saved, at a word's commit",
         [&] {
           ASSERT_TRUE(PollUntil([&] { return WriteAheadLogFolded(store); }))
               << DescribeFolder(*folder) << desktop.log();
           ASSERT_TRUE(velmor::testing::FillDisk(*folder));
           // Words until one cannot be saved (the store may still have room
           // inside its file for a few).
           const std::pair<const char*, const char*> words[] = {{"kadal", "கடல்"},  {"malai", "மலை"}, {"puli", "புலி"},
                                                                {"kili", "கிலி"},  {"maram", "மரம்"}, {"kuLam", "குளம்"},
                                                                {"nilam", "நிலம்"}, {"vAnam", "வானம்"}};
           for (const auto& [keys, word] : words) {
             ASSERT_TRUE(desktop.type(std::string(keys) + " "));
             text += std::string(word) + " ";
             learned.push_back(word);
             ASSERT_TRUE(desktop.textBecomes(text));
             if (desktop.waitForAlert(velmor::testing::kPatienceMs / 20)) return;
           }
         },
         "pAl kalai \n", "பால் கலை \n", true},
    };
    for (const Round& round : rounds) {
      SCOPED_TRACE(round.name);
      round.bringUp();
      if (::testing::Test::HasFatalFailure()) return;
      const std::optional<x11::TopLevel> alert = desktop.waitForAlert();
      ASSERT_TRUE(alert.has_value()) << DescribeFolder(*folder) << desktop.log();
      // The person goes on typing as soon as it shows.
      ASSERT_TRUE(desktop.typeKeys(round.typed));
      text += round.shows;
      ASSERT_TRUE(desktop.textBecomes(text));
      EXPECT_TRUE(x11::ShownRectOf(alert->id).has_value()) << "the alert closed while the person typed";
      EXPECT_TRUE(desktop.typingWindowHasTheKeyboard());
      velmor::testing::SaveScreenScreenshot("EngineAlerts.WhileTyping." + std::to_string(&round - rounds + 1));
      // A click into the alert elsewhere than on OK gives it no keyboard
      // either: the next word and its blank go to the window, and the alert
      // stays.
      ASSERT_TRUE(desktop.clickMessage(*alert));
      velmor::testing::RunEventLoopFor(300);
      ASSERT_TRUE(desktop.typeKeys("nandri "));
      text += "நன்றி ";
      ASSERT_TRUE(desktop.textBecomes(text));
      EXPECT_TRUE(x11::ShownRectOf(alert->id).has_value()) << "the alert closed after it was clicked";
      EXPECT_TRUE(desktop.typingWindowHasTheKeyboard());
      if (round.goesByItself) {
        fs::remove(*folder / "filler");
        ASSERT_TRUE(PollUntil([&] { return !x11::ShownRectOf(alert->id).has_value(); })) << desktop.log();
      } else {
        ASSERT_TRUE(desktop.clickOk(*alert));
      }
      // The click (or the alert's going) leaves the keyboard where it was.
      EXPECT_TRUE(desktop.typingWindowHasTheKeyboard());
    }
    // Every word typed is in the store.
    for (const std::string& word : learned) {
      EXPECT_TRUE(PollUntil([&] {
        const std::vector<std::string> stored = StoredWords(store);
        return std::find(stored.begin(), stored.end(), word) != stored.end();
      })) << word
          << "\n"
          << desktop.log();
    }
    EXPECT_EQ(desktop.log().find("Learning stopped"), std::string::npos) << desktop.log();
    return;
  }
  velmor::testing::RunThisTestOnSmallDisk(4096, 4 * velmor::testing::kPatienceMs);
}

}  // namespace
}  // namespace velmor::ime::ibus::testing
