// The engine process lives as long as the IBus daemon it serves: none of its
// windows ends it, however the window closes. Each window is brought up
// through the engine as a person meets it (an alert at the start or when
// learned words cannot be saved, the settings window and the About box from
// the input menu, the mode toast, the candidate window) on a desktop with a
// window manager, closed as a person closes it (its button, a key, the
// window manager's close, by itself), and then the same engine process still
// translates keys, and every word it held is stored.
#include <gtest/gtest.h>
#include <ibus.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ime/ibus/tests/desktop_support.h"
#include "ime/ibus/tests/ibus_session.h"
#include "ime/ibus/tests/store_support.h"
#include "testing/gui_test_support.h"
#include "testing/small_disk.h"
#include "testing/test_support.h"
#include "testing/window_manager.h"
#include "testing/x11_screen.h"

namespace velmor::ime::ibus::testing {
namespace {

namespace fs = std::filesystem;
namespace x11 = velmor::testing::x11;

std::string Describe(const x11::ScreenRect& rect) {
  return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
         std::to_string(rect.height);
}

// How a person closes a window.
enum class Way {
  Button,         // a click on the window's own button (OK, Close)
  EscapeKey,      // Escape
  WindowManager,  // the window manager's Alt+F4
  FrameClose,     // a click on the close box of the window manager's frame
};

const char* NameOf(Way way) {
  switch (way) {
    case Way::Button:
      return "its button";
    case Way::EscapeKey:
      return "Escape";
    case Way::WindowManager:
      return "Alt+F4";
    case Way::FrameClose:
      return "the frame's close box";
  }
  return "";
}

// A desktop (a window manager on the test's X server) with a private IBus
// session whose engine is Velmor Kivra, an application's input context on
// it, and the engine's process as it was when it first served the context.
class EngineDesktop {
 public:
  explicit EngineDesktop(PrivateIbusSession::Environment environment = {})
      : m_session(std::make_unique<PrivateIbusSession>(std::vector<fs::path>{BuildComponentFolder()},
                                                       Environment(std::move(environment)))) {}
  // Ends the session and waits until its engine has ended too: an engine
  // still ending reads and writes the settings a later test arranges.
  ~EngineDesktop() {
    m_client.reset();
    m_session.reset();
    if (m_engine) {
      EXPECT_TRUE(velmor::testing::PollUntil([&] { return ProcessEnded(*m_engine); }));
    }
  }

  // False (with a failure) when the engine did not come up.
  bool start() {
    EXPECT_TRUE(m_windowManager.Running());
    EXPECT_TRUE(m_session->started()) << m_session->log();
    if (!m_windowManager.Running() || !m_session->started()) return false;
    m_client = std::make_unique<IbusTestClient>();
    EXPECT_TRUE(m_client->connected()) << m_session->log();
    if (!m_client->connected()) return false;
    EXPECT_TRUE(m_client->selectEngine("velmorkivra")) << m_session->log();
    EXPECT_TRUE(m_client->waitFor([&] { return !m_client->properties.empty(); })) << m_session->log();
    m_engine = m_session->engineProcess("VelmorKivra");
    EXPECT_TRUE(m_engine.has_value()) << m_session->log();
    return m_engine.has_value() && !m_client->properties.empty();
  }

  IbusTestClient& client() { return *m_client; }
  std::string log() const { return m_session->log(); }

  // The engine's window titled `title`, once the window manager has framed
  // and shown it.
  std::optional<x11::TopLevel> waitForWindow(const std::string& title) {
    std::optional<x11::TopLevel> window;
    m_client->waitFor([&] {
      const std::optional<unsigned long> id = x11::ManagedWindowOf(*m_engine, title);
      const std::optional<x11::ScreenRect> shown = id ? x11::ShownRectOf(*id) : std::nullopt;
      if (shown) window = x11::TopLevel{*shown, *id};
      return window.has_value();
    });
    return window;
  }
  // A window of the engine's that has no title (a toast, the candidate
  // window), once one shows.
  std::optional<x11::TopLevel> waitForUntitledWindow() {
    std::optional<x11::TopLevel> window;
    m_client->waitFor([&] { return (window = x11::FindTopLevelWindowOf(*m_engine)).has_value(); });
    return window;
  }
  bool waitUntilGone(unsigned long window) {
    return m_client->waitFor([&] { return !x11::ShownRectOf(window).has_value(); });
  }

  // Closes the window the way a person does; `button`: where its own button
  // is, from the window's top-left corner (negative: from its right or
  // bottom edge).
  bool close(const x11::TopLevel& window, Way way, int buttonX = 0, int buttonY = 0) {
    const std::string id = std::to_string(window.id);
    switch (way) {
      case Way::Button: {
        const x11::ScreenRect rect = x11::ShownRectOf(window.id).value_or(window.rect);
        const int x = buttonX >= 0 ? buttonX : rect.width + buttonX;
        const int y = buttonY >= 0 ? buttonY : rect.height + buttonY;
        return Xdotool({"mousemove", "--sync", std::to_string(rect.x + x), std::to_string(rect.y + y), "click", "1"});
      }
      case Way::EscapeKey:
        return Xdotool({"windowactivate", "--sync", id, "key", "--clearmodifiers", "Escape"});
      case Way::WindowManager:
        return Xdotool({"windowactivate", "--sync", id, "key", "--clearmodifiers", "alt+F4"});
      case Way::FrameClose: {
        // Openbox's close box ends the title bar above the window's inside,
        // at its right edge.
        const x11::ScreenRect rect = x11::ShownRectOf(window.id).value_or(window.rect);
        return Xdotool({"mousemove", "--sync", std::to_string(rect.x + rect.width - 8), std::to_string(rect.y - 10),
                        "click", "1"});
      }
    }
    return false;
  }

  // Whether the engine process that served the context at the start still
  // runs and still serves it: a word typed is shown in Tamil and committed.
  // A failure says what happened otherwise.
  ::testing::AssertionResult stillServes(const std::string& after) {
    if (ProcessEnded(*m_engine))
      return ::testing::AssertionFailure() << "the engine ended after " << after << "\n" << log();
    const std::size_t commits = m_client->commits.size();
    m_client->type("nandri");
    if (!m_client->waitFor([&] { return m_client->preedit == "நன்றி" && m_client->preeditVisible; }))
      return ::testing::AssertionFailure()
             << "keys are not translated after " << after << ": preedit \"" << m_client->preedit << "\"\n"
             << log();
    m_client->press(IBUS_KEY_space);
    if (!m_client->waitFor([&] { return m_client->commits.size() > commits; }))
      return ::testing::AssertionFailure() << "the word was not committed after " << after << "\n" << log();
    if (m_session->engineProcess("VelmorKivra") != m_engine || ProcessEnded(*m_engine))
      return ::testing::AssertionFailure() << "another engine process serves after " << after << "\n" << log();
    return ::testing::AssertionSuccess();
  }

  // The words committed so far, without their blanks.
  std::vector<std::string> committedWords() const {
    std::vector<std::string> words;
    for (std::string commit : m_client->commits) {
      while (!commit.empty() && commit.back() == ' ') commit.pop_back();
      if (!commit.empty()) words.push_back(commit);
    }
    return words;
  }

 private:
  static PrivateIbusSession::Environment Environment(PrivateIbusSession::Environment environment) {
    environment.push_back({"VELMOR_LOG_STDERR", "1"});
    return environment;
  }

  velmor::testing::WindowManager m_windowManager;
  std::unique_ptr<PrivateIbusSession> m_session;
  std::unique_ptr<IbusTestClient> m_client;
  std::optional<pid_t> m_engine;
};

// Where the OK button of the toolkit's alert is: the width of the box, in
// its last row.
constexpr int kAlertButtonY = -24;

fs::path DamagedSettingsFile() {
  return fs::path(std::getenv("XDG_CONFIG_HOME")) / "velmor" / "group.com.velmor.kivra.json";
}

// The alert takes no keys (it never has the keyboard): it is closed with the
// mouse.
TEST(EngineWindows, TheAlertOfADamagedSettingsFileClosedInAnyWayLeavesTheEngineServing) {
  for (const Way way : {Way::Button, Way::FrameClose}) {
    SCOPED_TRACE(NameOf(way));
    velmor::testing::WriteFile(DamagedSettingsFile(), "{\"damaged");
    EngineDesktop desktop;
    ASSERT_TRUE(desktop.start());
    const std::optional<x11::TopLevel> alert = desktop.waitForWindow(kAlertTitle);
    ASSERT_TRUE(alert.has_value()) << desktop.log();
    if (way == Way::Button) velmor::testing::SaveScreenScreenshot("EngineWindows.DamagedSettingsAlert");
    ASSERT_TRUE(desktop.close(*alert, way, x11::ShownRectOf(alert->id).value_or(alert->rect).width / 2, kAlertButtonY));
    ASSERT_TRUE(desktop.waitUntilGone(alert->id)) << "the alert at " << Describe(alert->rect) << " did not close";
    EXPECT_TRUE(desktop.stillServes(std::string("the alert closed with ") + NameOf(way)));
    EXPECT_EQ(velmor::testing::ReadFile(DamagedSettingsFile().string() + ".damaged"), "{\"damaged");
  }
}

TEST(EngineWindows, TheInputMenusWindowsTheToastsAndTheCandidateWindowEndNothing) {
  EngineDesktop desktop;
  ASSERT_TRUE(desktop.start());
  IbusTestClient& client = desktop.client();

  // The settings window, closed by the window manager's frame and keys.
  for (const Way way : {Way::FrameClose, Way::WindowManager}) {
    SCOPED_TRACE(NameOf(way));
    client.activateProperty("editImeSettings", PROP_STATE_UNCHECKED);
    const std::optional<x11::TopLevel> settings = desktop.waitForWindow("Velmor Kivra Settings");
    ASSERT_TRUE(settings.has_value()) << desktop.log();
    velmor::testing::RunEventLoopFor(300);
    ASSERT_TRUE(desktop.close(*settings, way));
    ASSERT_TRUE(desktop.waitUntilGone(settings->id)) << desktop.log();
    EXPECT_TRUE(desktop.stillServes(std::string("the settings window closed with ") + NameOf(way)));
  }

  // The About box, closed by its Close button, Escape and the window manager.
  for (const Way way : {Way::Button, Way::EscapeKey, Way::WindowManager}) {
    SCOPED_TRACE(NameOf(way));
    client.activateProperty("showAboutPanel", PROP_STATE_UNCHECKED);
    const std::optional<x11::TopLevel> about = desktop.waitForWindow("About Velmor Kivra");
    ASSERT_TRUE(about.has_value()) << desktop.log();
    velmor::testing::RunEventLoopFor(300);
    if (way == Way::Button) velmor::testing::SaveScreenScreenshot("EngineWindows.AboutBox");
    ASSERT_TRUE(desktop.close(*about, way, -40, -24));
    ASSERT_TRUE(desktop.waitUntilGone(about->id)) << desktop.log();
    EXPECT_TRUE(desktop.stillServes(std::string("the About box closed with ") + NameOf(way)));
  }

  // The toasts of the mode switch go by themselves.
  for (const unsigned state : {PROP_STATE_UNCHECKED, PROP_STATE_CHECKED}) {
    SCOPED_TRACE(state);
    client.activateProperty("toggleTranslateKeys", state);
    const std::optional<x11::TopLevel> toast = desktop.waitForUntitledWindow();
    ASSERT_TRUE(toast.has_value()) << desktop.log();
    ASSERT_TRUE(desktop.waitUntilGone(toast->id)) << desktop.log();
  }
  EXPECT_TRUE(desktop.stillServes("the toasts went"));

  // The candidate window, hidden by Escape, by the word's commit and by the
  // focus leaving the field.
  struct Hide {
    const char* what;
    std::function<void()> act;
  };
  const Hide hides[] = {{"Escape", [&] { client.press(IBUS_KEY_Escape); }},
                        {"the space", [&] { client.press(IBUS_KEY_space); }},
                        {"the focus leaving", [&] { client.focusOut(); }}};
  for (const Hide& hide : hides) {
    SCOPED_TRACE(hide.what);
    client.focusIn();
    client.type("kadal");
    const std::optional<x11::TopLevel> candidates = desktop.waitForUntitledWindow();
    ASSERT_TRUE(candidates.has_value()) << desktop.log();
    hide.act();
    ASSERT_TRUE(desktop.waitUntilGone(candidates->id)) << desktop.log();
    client.focusIn();
    client.reset();
    EXPECT_TRUE(desktop.stillServes(std::string("the candidate window was hidden by ") + hide.what));
  }
}

// On a full disk the alert that learned words cannot be saved is closed
// with its OK button while the disk is still full, and later goes by itself
// once the words are stored: the engine serves on, and every word typed,
// before, while or after the disk was full, is stored.
TEST(EngineWindows, TheFullDiskAlertClosedOrGoneByItselfLosesNoWord) {
  if (const auto folder = velmor::testing::SmallDiskFolder()) {
    const fs::path data = *folder / "data";
    fs::create_directories(data);
    const fs::path store = UserDictionaryIn(data);
    EngineDesktop desktop({{"XDG_DATA_HOME", data.string()}});
    ASSERT_TRUE(desktop.start());
    IbusTestClient& client = desktop.client();
    // Whether every word committed so far is in the store.
    const auto allStored = [&] {
      const std::vector<std::string> stored = StoredWords(store);
      for (const std::string& word : desktop.committedWords())
        if (std::find(stored.begin(), stored.end(), word) == stored.end()) return false;
      return true;
    };
    const auto typeWords = [&](const std::vector<std::string>& keys) {
      for (const std::string& word : keys) {
        const std::size_t commits = client.commits.size();
        client.type(word + " ");
        ASSERT_TRUE(client.waitFor([&] { return client.commits.size() > commits; })) << word << "\n" << desktop.log();
      }
    };
    const auto logFolded = [&] { return client.waitFor([&] { return WriteAheadLogFolded(store); }); };

    typeWords({"amma"});
    ASSERT_TRUE(client.waitFor(allStored)) << desktop.log();
    ASSERT_TRUE(logFolded()) << desktop.log();

    struct Round {
      const char* name;
      std::vector<std::string> keys;
      bool okWhileFull;  // the person presses OK while the disk is still full
    };
    const Round rounds[] = {{"OK pressed while the disk is full", {"kadal", "malai", "pAl", "kalai"}, true},
                            {"the alert closes by itself", {"puli", "kili", "maram", "kuLam"}, false}};
    for (const Round& round : rounds) {
      SCOPED_TRACE(round.name);
      ASSERT_TRUE(velmor::testing::FillDisk(*folder));
      typeWords(round.keys);
      const std::optional<x11::TopLevel> alert = desktop.waitForWindow(kAlertTitle);
      // Without the alert, whether the words were stored on the full disk
      // (and what the disk held) tells a write that found room from one
      // that was never tried.
      ASSERT_TRUE(alert.has_value()) << "every word stored: " << (allStored() ? "yes" : "no") << "\n"
                                     << DescribeFolder(*folder) << desktop.log();
      if (round.okWhileFull) {
        velmor::testing::SaveScreenScreenshot("EngineWindows.FullDiskAlert");
        const int width = x11::ShownRectOf(alert->id).value_or(alert->rect).width;
        ASSERT_TRUE(desktop.close(*alert, Way::Button, width / 2, kAlertButtonY));
        ASSERT_TRUE(desktop.waitUntilGone(alert->id)) << desktop.log();
        ASSERT_TRUE(desktop.stillServes("OK pressed while the disk is full"));
        fs::remove(*folder / "filler");
      } else {
        fs::remove(*folder / "filler");
        ASSERT_TRUE(desktop.waitUntilGone(alert->id)) << desktop.log();
        ASSERT_TRUE(desktop.stillServes("the alert closed by itself"));
      }
      EXPECT_TRUE(client.waitFor(allStored)) << desktop.log();
      ASSERT_TRUE(logFolded()) << desktop.log();
    }
    EXPECT_EQ(desktop.log().find("Learning stopped"), std::string::npos) << desktop.log();
    return;
  }
  velmor::testing::RunThisTestOnSmallDisk(4096, 4 * velmor::testing::kPatienceMs);
}

}  // namespace
}  // namespace velmor::ime::ibus::testing
