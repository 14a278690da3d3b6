// VelmorKivra: the input method's IBus engine process. The IBus daemon
// starts it (with --ibus) from the component file; it can also be started by
// hand, when it registers its component itself. One GLib main loop serves
// the toolkit's windows and IBus alike.
#include <glib-unix.h>
#include <glib.h>
#include <wx/app.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "ime/ibus/EngineService.h"
#include "shared/app/AppLogging.h"

namespace velmor::ime::ibus {
namespace {

constexpr char kUsage[] =
    "Usage: VelmorKivra [--ibus]\n"
    "The Velmor Kivra Tamil input method for IBus.\n"
    "  --ibus    started by the IBus daemon from the component file\n"
    "Started without --ibus it registers its component with the running daemon.\n";

gboolean Quit(gpointer) {
  if (wxTheApp) wxTheApp->ExitMainLoop();
  return G_SOURCE_CONTINUE;
}

class VelmorKivraApplication : public wxApp {
 public:
  bool OnInit() override {
    velmor::app::InstallLogTarget("VelmorKivra");
    bool startedByIbus = false;
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i].utf8_string();
      if (arg == "--ibus" || arg == "-i") {
        startedByIbus = true;
      } else if (arg == "--help" || arg == "-h") {
        std::fputs(kUsage, stdout);
        m_exit = 0;
        return true;
      } else {
        std::fprintf(stderr, "VelmorKivra: unknown argument %s\n%s", arg.c_str(), kUsage);
        return false;
      }
    }
    // The main loop ends on these signals, so what was typed last is learned
    // and the windows close before the process ends.
    g_unix_signal_add(SIGTERM, Quit, nullptr);
    g_unix_signal_add(SIGINT, Quit, nullptr);
    g_unix_signal_add(SIGHUP, Quit, nullptr);
    m_service = std::make_unique<velmor::ime::ibus::EngineService>();
    if (!m_service->start(startedByIbus, [] { Quit(nullptr); })) {
      std::fprintf(stderr, "VelmorKivra: cannot connect to the IBus daemon\n");
      m_service.reset();
      return false;
    }
    return true;
  }
  int OnRun() override { return m_exit >= 0 ? m_exit : wxApp::OnRun(); }
  int OnExit() override {
    m_service.reset();
    return wxApp::OnExit();
  }

 private:
  std::unique_ptr<velmor::ime::ibus::EngineService> m_service;
  int m_exit = -1;
};

}  // namespace
}  // namespace velmor::ime::ibus

wxIMPLEMENT_APP_NO_MAIN(velmor::ime::ibus::VelmorKivraApplication);

int main(int argc, char** argv) {
  // The candidate window is an X11 popup placed at the caret (through
  // XWayland on a Wayland desktop).
  g_setenv("GDK_BACKEND", "x11", FALSE);
  // The windows are drawn with cairo alone. Without OpenGL, GDK does not load
  // the system's GL driver (tens of megabytes, more than the rest of the
  // engine together) only to choose the visuals of windows that never use it.
  g_setenv("GDK_GL", "disable", FALSE);
  // A private IBus session (`make run`) keeps the daemon's files away from
  // the desktop's own IBus and hands the user's configuration folder here.
  if (const char* own = g_getenv("VELMOR_XDG_CONFIG_HOME"); own && *own) g_setenv("XDG_CONFIG_HOME", own, TRUE);
  velmor::app::PrepareToolkit();
  return wxEntry(argc, argv);
}
