// The windows of the engine process. Until the suite's wx windows are
// linked in, the candidate window is the headless surface (it lays pages out
// and keeps the frame a window would have, but draws nothing), the screens
// are the toolkit's displays, and the shell opens URLs and finds resources
// as the platform does, runs tasks on the shared GLib main loop and writes
// toasts, alerts and the About panel to the log.
#include "ime/ibus/FrontEndWindows.h"

#include <glib.h>
#include <wx/display.h>

#include <chrono>

#include "ime/app/PlatformServices.h"
#include "ime/app/log/InputMethodLog.h"
#include "ime/controller/InputMethodServer.h"
#include "ime/controller/headless/HeadlessSurface.h"

namespace velmor::ime::ibus {
namespace {

// The toolkit's displays, turned to screen coordinates with y upwards from
// the bottom of the display at the origin.
class DisplayScreens final : public Screens {
 public:
  // Asking the X server for the work areas costs a round trip, and the
  // candidate window asks on every key: the answer is kept for a second.
  std::vector<Screen> screens() const override {
    const auto now = std::chrono::steady_clock::now();
    if (cached_.empty() || now - cachedAt_ > std::chrono::seconds(1)) {
      cached_ = query();
      cachedAt_ = now;
    }
    return cached_;
  }
  std::optional<Screen> mainScreen() const override {
    const std::vector<Screen> all = screens();
    if (all.empty()) return std::nullopt;
    return all.front();
  }

 private:
  static std::vector<Screen> query() {
    std::vector<Screen> all;
    const double height = PrimaryHeight();
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
      const wxDisplay display(i);
      all.push_back({Flip(display.GetGeometry(), height), Flip(display.GetClientArea(), height)});
    }
    return all;
  }
  static double PrimaryHeight() {
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
      const wxRect rect = wxDisplay(i).GetGeometry();
      if (rect.x == 0 && rect.y == 0) return rect.height;
    }
    return wxDisplay::GetCount() > 0 ? wxDisplay(0u).GetGeometry().GetBottom() + 1 : 0;
  }
  static Rect Flip(const wxRect& rect, double primaryHeight) {
    return {{static_cast<double>(rect.x), primaryHeight - rect.y - rect.height},
            {static_cast<double>(rect.width), static_cast<double>(rect.height)}};
  }

  mutable std::vector<Screen> cached_;
  mutable std::chrono::steady_clock::time_point cachedAt_;
};

gboolean RunTask(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void DeleteTask(gpointer data) { delete static_cast<std::function<void()>*>(data); }

class LoggingShell final : public PlatformShell {
 public:
  void showToast(const ToastRequest& request) override { Log("Toast: " + request.message, {}, LogType::Info); }
  void showAlert(const std::string& title, const std::string& message) override {
    Log("Alert: " + title + ": " + message, {}, LogType::Default);
  }
  std::unique_ptr<SettingsWindow> createSettingsWindow() override { return nullptr; }
  void showAboutPanel(const std::string& version) override {
    Log("About Velmor Kivra, version " + version, {}, LogType::Info);
  }
  // GLib's default main context is the one wx and IBus share; adding a
  // source to it is safe from any thread.
  void postToMainLoop(std::function<void()> task) override {
    g_idle_add_full(G_PRIORITY_DEFAULT, RunTask, new std::function<void()>(std::move(task)), DeleteTask);
  }
  void postAfterDelay(std::chrono::milliseconds delay, std::function<void()> task) override {
    g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()), RunTask,
                       new std::function<void()>(std::move(task)), DeleteTask);
  }
};

class ProvisionalWindows final : public FrontEndWindows {
 public:
  CandidateSurface& surface() override { return surface_; }
  Screens& screens() override { return screens_; }
  Shell& shell() override { return shell_; }
  void attach(InputMethodServer& server) override { surface_.attach(server.candidatesWindow(), server.preferences()); }

 private:
  headless::HeadlessSurface surface_;
  DisplayScreens screens_;
  LoggingShell shell_;
};

}  // namespace

std::unique_ptr<FrontEndWindows> CreateFrontEndWindows() { return std::make_unique<ProvisionalWindows>(); }

}  // namespace velmor::ime::ibus
