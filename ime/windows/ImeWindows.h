// Everything the input method shows on the desktop, made at once for the
// program's main(): the candidate window, the screens, and the shell with
// the toasts, the alert, the settings window and the About panel. Make it
// after the toolkit has started, hand its parts to the server, then attach
// the server:
//
//   velmor::ime::PlatformServices platform;
//   velmor::ime::ImeWindows windows;
//   velmor::ime::InputMethodServer server(
//       platform.frontEnd(windows.surface(), windows.screens(), windows.shell()), platform.serverOptions());
//   windows.attach(server);
//
// Destroy it while the toolkit still runs (in the application's OnExit at
// the latest), after the server. Caret rectangles counted from the top-left
// corner of the desktop (X11, IBus) become the controller's coordinates
// through WxScreens::FromTopDown.
#pragma once

#include <memory>

#include "ime/windows/AppShell.h"
#include "ime/windows/WxCandidateSurface.h"
#include "ime/windows/WxScreens.h"

namespace velmor::ime {

class InputMethodServer;

class ImeWindows {
 public:
  ImeWindows() = default;
  ImeWindows(const ImeWindows&) = delete;
  ImeWindows& operator=(const ImeWindows&) = delete;

  WxCandidateSurface& surface() { return m_surface; }
  WxScreens& screens() { return m_screens; }
  AppShell& shell() { return m_shell; }

  // The candidate window reports to the server's candidate window and
  // observes its settings; the settings window and the toasts use them too.
  // The server is made after this object and destroyed before it, as the
  // parts of every front end outlive their server.
  void attach(InputMethodServer& server);
  // Makes ready what the first page of candidates needs (the fonts), for an
  // idle moment before candidates are first shown.
  void prepareCandidates() { m_surface.prepareTexts(); }

 private:
  WxScreens m_screens;
  AppShell m_shell;
  WxCandidateSurface m_surface;
};

}  // namespace velmor::ime
