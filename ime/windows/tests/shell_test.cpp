// The shell's windows and main loop: the toast over the caret and gone after
// its time, overlapping toasts, the warning alert, the About panel, tasks
// posted from other threads, and a whole controller asking for them (a
// controller gone before its request runs shows nothing; the settings
// command of two controllers opens one window).
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "ime/controller/InputController.h"
#include "ime/controller/InputMethodServer.h"
#include "ime/controller/headless/HeadlessClient.h"
#include "ime/controller/headless/HeadlessServices.h"
#include "ime/windows/AboutPanel.h"
#include "ime/windows/AlertWindow.h"
#include "ime/windows/SettingsFrame.h"
#include "ime/windows/ToastWindow.h"
#include "ime/windows/tests/windows_test_support.h"
#include "shared/app/StartUpCare.h"
#include "testing/captured_log.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"
#include "testing/x11_screen.h"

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

// The alert is a warning with the title as its heading, the message and one
// "OK" button, which closes it.
TEST(Alert, IsAWarningWithOneOkButton) {
  AppShell shell;
  velmor::testing::CapturedLog output(true);
  shell.showAlert("Velmor Kivra", "Blacklist is full! Manage it from\nVelmor Kivra Settings");
  ASSERT_EQ(shell.alerts().size(), 1u);
  AlertWindow* alert = shell.alerts()[0];
  EXPECT_EQ(alert->GetTitle(), "Velmor Kivra");
  EXPECT_EQ(alert->title(), "Velmor Kivra");
  EXPECT_EQ(alert->message(), "Blacklist is full! Manage it from\nVelmor Kivra Settings");
  EXPECT_TRUE(alert->HasFlag(wxSTAY_ON_TOP));
  std::vector<wxString> texts, buttons;
  int pictures = 0;
  for (wxWindow* child : alert->GetChildren()) {
    if (auto* button = dynamic_cast<wxButton*>(child)) buttons.push_back(button->GetLabel());
    if (auto* text = dynamic_cast<wxStaticText*>(child)) texts.push_back(text->GetLabel());
    pictures += dynamic_cast<wxStaticBitmap*>(child) != nullptr;
  }
  EXPECT_EQ(buttons, std::vector<wxString>{"OK"});
  EXPECT_EQ(texts, (std::vector<wxString>{"Velmor Kivra", "Blacklist is full! Manage it from\nVelmor Kivra Settings"}));
  EXPECT_EQ(pictures, 1);  // the warning sign
  ASSERT_TRUE(velmor::testing::WaitFor([alert] { return alert->IsShownOnScreen(); }));
  velmor::testing::RunEventLoopFor(300);
  velmor::testing::SaveScreenshot(alert->GetScreenRect(), "Alert.BlacklistFull");

  wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
  click.SetEventObject(alert->okButton());
  alert->okButton()->GetEventHandler()->ProcessEvent(click);
  EXPECT_TRUE(velmor::testing::WaitFor([&] { return shell.alerts().empty(); }));
  EXPECT_NE(output.Text().find("OK button was clicked"), std::string::npos) << output.Text();
}

// A notice whose trouble is over is not left on the screen: the alert closes
// by itself once it is no longer due, and until then it stays.
TEST(Alert, ClosesByItselfOnceItsTroubleIsOver) {
  AppShell shell;
  std::atomic<bool> troubleLasts = true;
  velmor::testing::CapturedLog log(true);
  shell.showAlert("Velmor Kivra",
                  "New words cannot be saved to your user dictionary: the disk may be full, or the file damaged.",
                  [&] { return troubleLasts.load(); });
  ASSERT_EQ(shell.alerts().size(), 1u);
  AlertWindow* alert = shell.alerts()[0];
  ASSERT_TRUE(velmor::testing::WaitFor([alert] { return alert->IsShownOnScreen(); }));
  velmor::testing::RunEventLoopFor(600);
  velmor::testing::SaveScreenshot(alert->GetScreenRect(), "Alert.WhileWordsWait");
  EXPECT_EQ(shell.alerts().size(), 1u);  // asked and still due: it stays
  troubleLasts = false;
  EXPECT_TRUE(velmor::testing::WaitFor([&] { return shell.alerts().empty(); }));
  EXPECT_NE(log.Text().find("The alert's trouble is over: it closes"), std::string::npos) << log.Text();
  EXPECT_TRUE(velmor::testing::WaitFor([] { return !velmor::testing::FindWindowTitled("Velmor Kivra"); }));
}

// Alerts do not pile up: the same alert asked for again while it shows
// (Alt+Backspace pressed three times on a full blacklist) shows once;
// another alert still shows beside it, and once it is closed the same alert
// shows again.
TEST(Alert, TheSameAlertStillShownIsNotShownAgain) {
  AppShell shell;
  for (int i = 0; i < 3; ++i) shell.showAlert("Velmor Kivra", "Blacklist is full!");
  ASSERT_EQ(shell.alerts().size(), 1u);
  AlertWindow* first = shell.alerts()[0];
  shell.showAlert("Velmor Kivra", "New words cannot be saved.");
  shell.showAlert("Another title", "Blacklist is full!");
  EXPECT_EQ(shell.alerts().size(), 3u);
  ASSERT_TRUE(velmor::testing::WaitFor([first] { return first->IsShownOnScreen(); }));
  wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
  click.SetEventObject(first->okButton());
  first->okButton()->GetEventHandler()->ProcessEvent(click);
  shell.showAlert("Velmor Kivra", "Blacklist is full!");
  EXPECT_TRUE(velmor::testing::WaitFor([&] { return shell.alerts().size() == 3u; }));
  std::vector<wxString> messages;
  for (AlertWindow* alert : shell.alerts()) messages.push_back(alert->message());
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "Blacklist is full!"), 2);
}

// Once closed as a person closes it (its OK button, or the window's close
// box) and gone, the same alert shows again when asked for: the full
// blacklist met again after its alert was read is told again. (The second
// case's message, a settings file in a Tamil home folder, shows that a long
// mixed line fits the alert in its screenshot.)
TEST(Alert, TheSameAlertClosedShowsAgain) {
  namespace x11 = velmor::testing::x11;
  const wxString settings = wxString::FromUTF8("/home/கலைச்செல்வி/.config/velmor/group.com.velmor.kivra.json");
  const struct {
    const char* name;
    std::string message;
    bool closeBox;  // closed with the close box, not the OK button
  } cases[] = {
      {"AfterOk", "Blacklist is full! Manage it from\nVelmor Kivra Settings", false},
      {"AfterCloseBox", app::DamagedSettingsMessage(settings, settings + ".damaged").utf8_string(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppShell shell;
    std::optional<x11::TopLevel> shown;
    const auto onScreen = [&] { return (shown = x11::FindTopLevelWindow("Velmor Kivra")).has_value(); };
    // No alert of an earlier test or case is left.
    ASSERT_TRUE(velmor::testing::WaitFor([&] { return !onScreen(); }));
    shell.showAlert("Velmor Kivra", c.message);
    ASSERT_EQ(shell.alerts().size(), 1u);
    const wxWeakRef<AlertWindow> first = shell.alerts()[0];
    ASSERT_TRUE(velmor::testing::WaitFor([&] { return onScreen() && first->IsShownOnScreen(); }));
    if (c.closeBox) {
      ASSERT_TRUE(x11::Close(shown->id));
    } else {
      velmor::testing::ClickOn(first->okButton());
    }
    // Destroyed, not only hidden: the window is deleted and the X server
    // shows it no more.
    ASSERT_TRUE(velmor::testing::WaitFor([&] { return !first && !onScreen(); }));
    EXPECT_TRUE(shell.alerts().empty());

    shell.showAlert("Velmor Kivra", c.message);
    ASSERT_EQ(shell.alerts().size(), 1u);
    EXPECT_EQ(shell.alerts()[0]->message(), wxString::FromUTF8(c.message));
    ASSERT_TRUE(velmor::testing::WaitFor(onScreen));
    velmor::testing::RunEventLoopFor(300);
    velmor::testing::SaveScreenshot(wxRect(shown->rect.x, shown->rect.y, shown->rect.width, shown->rect.height),
                                    std::string("Alert.ShownAgain") + c.name);
  }
}

// Shown alerts are closed with the shell, and ask nothing afterwards.
TEST(Alert, ClosesWithTheShell) {
  std::atomic<int> asked = 0;
  {
    AppShell shell;
    shell.showAlert("Velmor Kivra", "New words cannot be saved.", [&] { return ++asked > 0; });
    shell.showAlert("Velmor Kivra", "Blacklist is full!");
    ASSERT_EQ(shell.alerts().size(), 2u);
    ASSERT_TRUE(velmor::testing::WaitFor([&] { return asked > 0; }));
  }
  const int askedAtTheEnd = asked;
  velmor::testing::RunEventLoopFor(600);
  EXPECT_EQ(asked, askedAtTheEnd);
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

// The icon is the input method's: the letter த in white on the blue square.
// Inside the square (its rounded corners left out) most pixels are the
// square's blue and a fair share are the letter's white, so that a letter
// missing, or drawn in a colour that does not stand out, leaves a blank
// square that fails.
TEST(AboutPanel, TheIconIsTheLetterOnTheBlueSquare) {
  const wxIcon icon = AboutInfo("").GetIcon();
  ASSERT_TRUE(icon.IsOk());
  wxBitmap bitmap;
  bitmap.CopyFromIcon(icon);
  const wxImage image = bitmap.ConvertToImage();
  ASSERT_TRUE(image.IsOk());
  ASSERT_EQ(image.GetSize(), wxSize(64, 64));
  const auto near = [](int value, int wanted) { return std::abs(value - wanted) <= 12; };
  int inside = 0, blue = 0, white = 0;
  for (int y = 8; y < 56; ++y) {
    for (int x = 8; x < 56; ++x) {
      ++inside;
      const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
      if (image.HasAlpha() && image.GetAlpha(x, y) < 0xf0) continue;
      if (near(r, 0x1f) && near(g, 0x5f) && near(b, 0x8b)) ++blue;
      if (r >= 0xe0 && g >= 0xe0 && b >= 0xe0) ++white;
    }
  }
  EXPECT_GT(blue, inside / 2) << "of " << inside << " pixels inside the square";
  EXPECT_GT(white, inside / 20) << "of " << inside << " pixels inside the square";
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
  headless::HeadlessClient client;
  std::unique_ptr<InputController> controller = rig.server->createController(client);
  controller->showBriefToast("English Mode");
  controller->showAlert("Velmor Kivra", "Blacklist is full!");
  controller.reset();
  velmor::testing::RunEventLoopFor(300);
  EXPECT_TRUE(rig.shell.toasts().empty());
  EXPECT_TRUE(rig.shell.alerts().empty());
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
  EXPECT_EQ(SettingsWindowsAlive(), 1);
}

}  // namespace
}  // namespace velmor::ime::testing
