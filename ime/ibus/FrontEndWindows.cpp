// The windows of the engine process: the suite's wx windows (candidate
// window, toasts, alert, settings window, About panel) on the GLib main loop
// that wx and IBus share.
#include "ime/ibus/FrontEndWindows.h"

#include <chrono>

#include "ime/windows/ImeWindows.h"

namespace velmor::ime::ibus {
namespace {

// The toolkit's displays, asked once a second at most: asking the X server
// for the work areas costs a round trip, and the candidate window and the
// caret conversion ask on every key.
class CachedScreens final : public Screens {
 public:
  explicit CachedScreens(const Screens& screens) : screens_(screens) {}
  std::vector<Screen> screens() const override {
    const auto now = std::chrono::steady_clock::now();
    if (cached_.empty() || now - cachedAt_ > std::chrono::seconds(1)) {
      cached_ = screens_.screens();
      main_ = screens_.mainScreen();
      cachedAt_ = now;
    }
    return cached_;
  }
  std::optional<Screen> mainScreen() const override {
    screens();
    return main_;
  }

 private:
  const Screens& screens_;
  mutable std::vector<Screen> cached_;
  mutable std::optional<Screen> main_;
  mutable std::chrono::steady_clock::time_point cachedAt_;
};

class WxFrontEndWindows final : public FrontEndWindows {
 public:
  CandidateSurface& surface() override { return windows_.surface(); }
  Screens& screens() override { return screens_; }
  Shell& shell() override { return windows_.shell(); }
  void attach(InputMethodServer& server) override { windows_.attach(server); }

 private:
  ImeWindows windows_;
  CachedScreens screens_{windows_.screens()};
};

}  // namespace

std::unique_ptr<FrontEndWindows> CreateFrontEndWindows() { return std::make_unique<WxFrontEndWindows>(); }

}  // namespace velmor::ime::ibus
