// VelmorKivra: the input method's IBus engine process. The IBus daemon
// starts it (with --ibus) from the component file; it can also be started by
// hand, when it registers its component itself. One GLib main loop serves
// the toolkit's windows and IBus alike.
#include <glib-unix.h>
#include <glib.h>
#include <wx/app.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "ime/ibus/EngineService.h"
#include "ime/services/InputMethodPlatform.h"
#include "ime/services/PlatformServices.h"
#include "platform/preferences_suite.h"
#include "platform/system_log.h"
#include "shared/app/AppLogging.h"
#include "shared/app/CleanEnd.h"
#include "shared/app/StartUpCare.h"

namespace velmor::ime::ibus {
namespace {

constexpr char kProgram[] = "VelmorKivra";
constexpr char kUsage[] =
    "Usage: VelmorKivra [--ibus]\n"
    "The Velmor Kivra Tamil input method for IBus.\n"
    "  --ibus    started by the IBus daemon from the component file\n"
    "Started without --ibus it registers its component with the running daemon.\n";

gboolean HangUp(gpointer) {
  app::EndCleanly(wxString::Format("signal %d (%s)", SIGHUP, strsignal(SIGHUP)));
  return G_SOURCE_CONTINUE;
}

// A settings file found damaged (at start, on the engine thread, or later)
// was set aside under a name of its own: the person is told where, once for
// each copy, in the input method's alert on the main loop.
void TellOfDamagedSettings(Shell& shell) {
  platform::SetDamagedPreferencesNotice([&shell](const auto& file, const auto& keptAs) {
    const std::string message =
        app::DamagedSettingsMessage(wxString::FromUTF8(file.string()), wxString::FromUTF8(keptAs.string()))
            .utf8_string();
    shell.postToMainLoop([&shell, message] { shell.showAlert("Velmor Kivra", message); });
  });
}

class VelmorKivraApplication : public wxApp {
 public:
  VelmorKivraApplication(bool startedByIbus, std::shared_ptr<PredictorManager> predictors)
      : m_startedByIbus(startedByIbus), m_predictors(std::move(predictors)) {}

  bool OnInit() override {
    velmor::app::InstallLogTarget(kProgram);
    // The engine serves IBus, not a window: it has none open most of the
    // time, and closing the last one it shows (an alert, the settings window)
    // must not end it, as the toolkit does for a program whose last window
    // closes.
    SetExitOnFrameDelete(false);
    // The main loop ends on these signals, and when the IBus daemon goes
    // away, so that what was typed last is learned and the windows close
    // before the process ends (an alert still shown among them).
    app::EndCleanlyOnTerminationSignals([] {
      if (wxTheApp) wxTheApp->ExitMainLoop();
    });
    g_unix_signal_add(SIGHUP, HangUp, nullptr);
    m_service = std::make_unique<EngineService>(std::move(m_predictors));
    if (!m_service->start(m_startedByIbus, [] { app::EndCleanly("the loss of the IBus connection"); })) {
      std::fprintf(stderr, "VelmorKivra: cannot connect to the IBus daemon\n");
      m_service.reset();
      return false;
    }
    TellOfDamagedSettings(m_service->shell());
    return true;
  }
  int OnExit() override {
    platform::SetDamagedPreferencesNotice(nullptr);
    m_service.reset();
    return wxApp::OnExit();
  }

 private:
  bool m_startedByIbus;
  std::shared_ptr<PredictorManager> m_predictors;  // until the service takes it
  std::unique_ptr<EngineService> m_service;
};

}  // namespace
}  // namespace velmor::ime::ibus

int main(int argc, char** argv) {
  bool startedByIbus = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--ibus") == 0 || std::strcmp(argv[i], "-i") == 0) {
      startedByIbus = true;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(velmor::ime::ibus::kUsage, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "VelmorKivra: unknown argument %s\n%s", argv[i], velmor::ime::ibus::kUsage);
      return 1;
    }
  }
  // The candidate window is an X11 popup placed at the caret (through
  // XWayland on a Wayland desktop).
  g_setenv("GDK_BACKEND", "x11", FALSE);
  // The windows are drawn with cairo alone. Without OpenGL, GDK does not load
  // the system's GL driver (tens of megabytes, more than the rest of the
  // engine together) only to choose the visuals of windows that never use it.
  g_setenv("GDK_GL", "disable", FALSE);
  // The engine's own windows never type through an input method: GTK's
  // simple one, whatever the desktop chose for its applications (IBus, by
  // the environment or by the desktop's settings). With IBus's, each of
  // them would be an IBus client of its own: a window the pointer is over
  // (the candidate window, which comes where the mouse often rests in the
  // text) would take IBus's focus from the application being typed in,
  // and the engine would serve its own window instead, losing the letters.
  g_setenv("GTK_IM_MODULE", "gtk-im-context-simple", TRUE);
  // A private IBus session (`make run`) keeps the daemon's files away from
  // the desktop's own IBus and hands the user's configuration folder here.
  if (const char* own = g_getenv("VELMOR_XDG_CONFIG_HOME"); own && *own) g_setenv("XDG_CONFIG_HOME", own, TRUE);
  // The log first: the predictor's start below writes to it.
  velmor::platform::InstallSystemLog(velmor::ime::ibus::kProgram);
  // The language model and the user dictionary (whose key derivation alone
  // takes a good part of a second) are made ready on the engine thread while
  // the toolkit starts and the program connects to IBus: the first keys are
  // answered at once, and their candidates come as soon as the predictor is
  // there.
  auto predictors = std::make_shared<velmor::ime::PredictorManager>(velmor::ime::PlatformServices::predictorStartup());
  predictors->startInBackground();
  velmor::app::PrepareToolkit();
  wxApp::SetInstance(new velmor::ime::ibus::VelmorKivraApplication(startedByIbus, std::move(predictors)));
  return wxEntry(argc, argv);
}
