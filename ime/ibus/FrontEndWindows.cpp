// The windows of the engine process: the suite's wx windows (candidate
// window, toasts, alert, settings window, About panel) on the GLib main loop
// that wx and IBus share.
#include "ime/ibus/FrontEndWindows.h"

#include <chrono>

#include "ime/windows/CandidateText.h"
#include "ime/windows/ImeWindows.h"

namespace velmor::ime::ibus {
namespace {

// The toolkit's displays, asked once a second at most: asking the X server
// for the work areas costs a round trip, and the candidate window and the
// caret conversion ask on every key.
class CachedScreens final : public Screens {
 public:
  explicit CachedScreens(const Screens& screens) : m_screens(screens) {}
  std::vector<Screen> screens() const override {
    const auto now = std::chrono::steady_clock::now();
    if (m_cached.empty() || now - m_cachedAt > std::chrono::seconds(1)) {
      m_cached = m_screens.screens();
      m_main = m_screens.mainScreen();
      m_cachedAt = now;
    }
    return m_cached;
  }
  std::optional<Screen> mainScreen() const override {
    screens();
    return m_main;
  }

 private:
  const Screens& m_screens;
  mutable std::vector<Screen> m_cached;
  mutable std::optional<Screen> m_main;
  mutable std::chrono::steady_clock::time_point m_cachedAt;
};

class WxFrontEndWindows final : public FrontEndWindows {
 public:
  CandidateSurface& surface() override { return m_windows.surface(); }
  Screens& screens() override { return m_screens; }
  Shell& shell() override { return m_windows.shell(); }
  void attach(InputMethodServer& server) override { m_windows.attach(server); }
  void prepareCandidates() override { m_windows.prepareCandidates(); }
  DocumentLine documentLine(std::u16string_view text) override {
    const TextLine line = m_windows.surface().documentLine(text);
    return {line.height, line.descent};
  }

 private:
  ImeWindows m_windows;
  CachedScreens m_screens{m_windows.screens()};
};

}  // namespace

std::unique_ptr<FrontEndWindows> CreateFrontEndWindows() { return std::make_unique<WxFrontEndWindows>(); }

}  // namespace velmor::ime::ibus
