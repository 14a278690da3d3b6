// The shell's windows and main loop: the toast over the caret and gone after
// its time, overlapping toasts, the warning alert, the About panel, tasks
// posted from other threads, and a whole controller asking for them (a
// controller gone before its request runs shows nothing; the settings
// command of two controllers opens one window).
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "ime/controller/InputController.h"
#include "ime/controller/InputMethodServer.h"
#include "ime/controller/headless/HeadlessClient.h"
#include "ime/controller/headless/HeadlessServices.h"
#include "ime/windows/AboutPanel.h"
#include "ime/windows/SettingsFrame.h"
#include "ime/windows/ToastWindow.h"
#include "ime/windows/tests/windows_test_support.h"
#include "shared/app/ToolkitDialogs.h"
#include "testing/captured_log.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"

namespace velmor::ime::testing {
namespace {

ToastRequest Toast(const std::string& message, double x, double y) {
  ToastRequest request;
  request.message = message;
  request.frame = {{x, y}, {120, 30}};
  return request;
}

TEST(Toast, ShowsWhereAskedAndGoesAfterItsTime) {
  AppShell shell;
  // Shown for as long as the test looks at it, however slowly: the test
  // chooses its duration.
  ToastRequest longToast = Toast("English Mode", 200, 600);
  EXPECT_EQ(longToast.duration, std::chrono::milliseconds(1500));  // unless asked otherwise
  longToast.duration = std::chrono::milliseconds(velmor::testing::kPatienceMs);
  shell.showToast(longToast);
  ASSERT_EQ(shell.toasts().size(), 1u);
  ToastWindow* toast = shell.toasts()[0];
  ASSERT_TRUE(velmor::testing::WaitFor([toast] { return toast->IsShownOnScreen(); }));
  // The bottom-left corner at (200, 600) counted upwards: the top 630 up.
  EXPECT_EQ(toast->GetScreenRect(), wxRect(200, kScreenHeight - 630, 120, 30));
  EXPECT_EQ(toast->message(), "English Mode");
  EXPECT_EQ(toast->durationMs(), velmor::testing::kPatienceMs);
  velmor::testing::RunEventLoopFor(150);
  velmor::testing::SaveScreenshot(toast->GetScreenRect().Inflate(6), "Toast.EnglishMode");
  EXPECT_EQ(shell.toasts().size(), 1u);  // never gone before its time
  toast->Destroy();

  // Gone once its time has passed.
  shell.showToast(Toast("Tamil Input", 200, 600));
  EXPECT_TRUE(velmor::testing::WaitFor([&] { return shell.toasts().empty(); }));
}

TEST(Toast, EachToastIsItsOwnWindow) {
  AppShell shell;
  shell.showToast(Toast("English Mode", 200, 600));
  shell.showToast(Toast("Tamil Input", 210, 605));
  const std::vector<ToastWindow*> toasts = shell.toasts();
  ASSERT_EQ(toasts.size(), 2u);
  EXPECT_NE(toasts[0], toasts[1]);
  EXPECT_TRUE(velmor::testing::WaitFor([&] { return toasts[0]->IsShownOnScreen() && toasts[1]->IsShownOnScreen(); }));
  EXPECT_TRUE(velmor::testing::WaitFor([&] { return shell.toasts().empty(); }));
}

// Answers the alert with its button and keeps what it showed.
class AlertAnswerer : public wxModalDialogHook {
 public:
  AlertAnswerer() { Register(); }
  ~AlertAnswerer() override { Unregister(); }
  struct Shown {
    wxString caption, message, extended;
    long style;
  };
  std::vector<Shown> shown;

 protected:
  int Enter(wxDialog* dialog) override {
    auto* box = dynamic_cast<wxMessageDialog*>(dialog);
    if (!box) return wxID_NONE;
    shown.push_back({box->GetCaption(), box->GetMessage(), box->GetExtendedMessage(), box->GetMessageDialogStyle()});
    return wxID_OK;
  }
  void Exit(wxDialog*) override {}
};

TEST(Alert, IsAWarningWithOneOkButton) {
  AppShell shell;
  AlertAnswerer answerer;
  velmor::testing::CapturedLog output(true);
  shell.showAlert("Velmor Kivra", "Blacklist is full! Manage it from\nVelmor Kivra Settings");
  const std::string printed = output.Text();
  ASSERT_EQ(answerer.shown.size(), 1u);
  const AlertAnswerer::Shown& alert = answerer.shown[0];
  EXPECT_EQ(alert.message, "Velmor Kivra");
  EXPECT_EQ(alert.extended, "Blacklist is full! Manage it from\nVelmor Kivra Settings");
  EXPECT_TRUE(alert.style & wxICON_WARNING);
  EXPECT_TRUE(alert.style & wxOK);
  EXPECT_FALSE(alert.style & (wxCANCEL | wxYES_NO));
  EXPECT_NE(printed.find("OK button was clicked"), std::string::npos);
}

// Lets each box show and keeps the last one, so that a test can still end a
// box that stays open when it should have closed.
class OpenBoxes : public wxModalDialogHook {
 public:
  OpenBoxes() { Register(); }
  ~OpenBoxes() override { Unregister(); }
  wxDialog* last = nullptr;

 protected:
  int Enter(wxDialog* dialog) override {
    last = dialog;
    return wxID_NONE;
  }
  void Exit(wxDialog*) override { last = nullptr; }
};

// A notice whose trouble is over is not left on the screen: the alert closes
// by itself once it is no longer due.
TEST(Alert, ClosesByItselfOnceItsTroubleIsOver) {
  AppShell shell;
  OpenBoxes boxes;
  bool troubleLasts = true, forced = false;
  std::optional<std::chrono::steady_clock::time_point> over;
  // Runs inside the alert's own loop: looks at it, then ends the trouble.
  wxTimer look;
  look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!over) {
      const std::optional<wxRect> alert = velmor::testing::FindWindowTitled("Velmor Kivra");
      if (!alert) return;
      velmor::testing::RunEventLoopFor(300);
      velmor::testing::SaveScreenshot(*alert, "Alert.WhileWordsWait");
      troubleLasts = false;
      over = std::chrono::steady_clock::now();
    } else if (boxes.last &&
               std::chrono::steady_clock::now() - *over > std::chrono::milliseconds(velmor::testing::kPatienceMs)) {
      // Still open long after: ended here, so that the test fails instead
      // of hanging.
      forced = velmor::app::CancelToolkitDialog(boxes.last->GetHandle());
    }
  });
  look.Start(100);
  velmor::testing::CapturedLog log(true);
  shell.showAlert("Velmor Kivra",
                  "New words cannot be saved to your user dictionary: the disk may be full, or the file damaged.",
                  [&] { return troubleLasts; });
  look.Stop();
  EXPECT_TRUE(over.has_value());
  EXPECT_FALSE(forced);
  EXPECT_NE(log.Text().find("The alert's trouble is over: it closes"), std::string::npos) << log.Text();
  EXPECT_TRUE(velmor::testing::WaitFor([] { return !velmor::testing::FindWindowTitled("Velmor Kivra"); }));
}

TEST(AboutPanel, ShowsTheSuiteVersion) {
  EXPECT_EQ(AboutInfo("12.1.10").GetName(), "Velmor Kivra");
  EXPECT_EQ(AboutInfo("12.1.10").GetVersion(), "12.1.10");
  EXPECT_FALSE(AboutInfo("").HasVersion());
  // The engine's icon in place of a missing image.
  ASSERT_TRUE(AboutInfo("").HasIcon());
  EXPECT_EQ(AboutInfo("").GetIcon().GetWidth(), 64);
  AppShell shell;
  shell.showAboutPanel("12.1.10");
  std::optional<wxRect> about;
  EXPECT_TRUE(velmor::testing::WaitFor(
      [&] { return (about = velmor::testing::FindWindowTitled("About Velmor Kivra")).has_value(); }));
  if (about) {
    velmor::testing::RunEventLoopFor(300);
    velmor::testing::SaveScreenshot(*about, "AboutPanel.Version");
  }
}

TEST(MainLoop, TasksPostedFromAnyThreadRunOnIt) {
  AppShell shell;
  const std::thread::id main = std::this_thread::get_id();
  std::thread::id ranOn;
  bool delayed = false;
  std::thread poster([&] {
    shell.postToMainLoop([&] { ranOn = std::this_thread::get_id(); });
    shell.postAfterDelay(std::chrono::milliseconds(200), [&] { delayed = true; });
  });
  poster.join();
  EXPECT_TRUE(velmor::testing::WaitFor([&] { return ranOn == main; }));
  EXPECT_TRUE(velmor::testing::WaitFor([&] { return delayed; }));
}

// A whole server over the desktop's windows, with no engine.
class NoEngine final : public PredictionEngine {};

class ServerRig {
 public:
  ServerRig() {
    FrontEnd frontEnd{surface, screens, shell, http, settings, [group = appGroup] { return group; }};
    ServerOptions options;
    options.predictors.create = [](bool) { return std::make_shared<NoEngine>(); };
    options.predictors.applicationSupportDirectory = [] { return std::optional<std::string>(); };
    server = std::make_unique<InputMethodServer>(frontEnd, std::move(options));
    surface.attach(server->candidatesWindow(), server->preferences());
    shell.attach(server->preferences());
  }
  ~ServerRig() { server.reset(); }

  WxScreens screens;
  AppShell shell;
  WxCandidateSurface surface;
  headless::RecordingHttpClient http;
  MemorySettingsStorage settings;
  std::shared_ptr<headless::MemoryAppGroup> appGroup = std::make_shared<headless::MemoryAppGroup>();
  std::unique_ptr<InputMethodServer> server;
};

TEST(ControllerNotices, TheModeToastShowsOverTheCaret) {
  ServerRig rig;
  headless::HeadlessClient client;
  client.setCaretLineRect(Rect{{300, 400}, {0, 20}});
  std::unique_ptr<InputController> controller = rig.server->createController(client);
  controller->perform(MenuAction::toggleTranslateKeys);
  ASSERT_TRUE(velmor::testing::WaitFor([&] { return rig.shell.toasts().size() == 1; }));
  ToastWindow* toast = rig.shell.toasts()[0];
  EXPECT_EQ(toast->message(), "English Mode");
  // 6 above the caret line's top (y 400 + 20), the controller's rule.
  EXPECT_EQ(toast->GetScreenRect(), wxRect(300, kScreenHeight - (400 - 4 + 20 + 10 + 30), 120, 30));
}

TEST(ControllerNotices, AControllerGoneBeforeItsToastOrAlertRunsShowsNothing) {
  ServerRig rig;
  AlertAnswerer answerer;
  headless::HeadlessClient client;
  std::unique_ptr<InputController> controller = rig.server->createController(client);
  controller->showBriefToast("English Mode");
  controller->showAlert("Velmor Kivra", "Blacklist is full!");
  controller.reset();
  velmor::testing::RunEventLoopFor(300);
  EXPECT_TRUE(rig.shell.toasts().empty());
  EXPECT_TRUE(answerer.shown.empty());
}

TEST(ControllerNotices, TheSettingsCommandOfTwoControllersOpensOneWindow) {
  ServerRig rig;
  headless::HeadlessClient first, second;
  std::unique_ptr<InputController> a = rig.server->createController(first);
  std::unique_ptr<InputController> b = rig.server->createController(second);
  a->perform(MenuAction::editImeSettings);
  SettingsFrame* frame = rig.shell.settingsFrame();
  ASSERT_NE(frame, nullptr);
  a->perform(MenuAction::editImeSettings);
  b->perform(MenuAction::editImeSettings);
  EXPECT_EQ(rig.shell.settingsFrame(), frame);
  EXPECT_TRUE(velmor::testing::WaitFor([frame] { return frame->IsShownOnScreen(); }));
  int titled = 0;
  for (wxWindow* window : wxTopLevelWindows) titled += window->GetLabel() == "Velmor Kivra Settings";
  EXPECT_EQ(titled, 1);
}

}  // namespace
}  // namespace velmor::ime::testing
