// The Wordbench application: command line (one optional URL), the launch URL
// handler, one running copy per user (a later start hands its URL to it and
// brings its window to the front), the main window, and the hooks that tell
// the user about an error instead of ending the program.
#pragma once

#include <wx/app.h>
#include <wx/weakref.h>

#include "shared/app/DesktopApp.h"

namespace velmor::wordbench {

class KivraPDictFrame;

class KivraPDictApp : public velmor::app::DesktopApp {
 public:
  KivraPDictApp();
  ~KivraPDictApp() override;

  int OnExit() override;
  void OnFatalException() override;
  void OnUnhandledException() override;
  bool OnExceptionInMainLoop() override;

  // A URL of the scheme "kivrapersdict" whose path is "/fromKivrIME" shows
  // its query in a message box; any other text is ignored. True when the
  // URL was one of those. One box at a time: while a box is open, a later
  // URL's message waits and replaces the one waiting before it.
  static bool HandleCustomURL(const wxString& url);

 protected:
  std::optional<Launch> ReadLaunch() override;
  // The launch URL goes to HandleCustomURL before the window opens; a store
  // that cannot be opened is reported and fails the start.
  bool StartProgram(const Launch& launch) override;
  // Raises the window; a URL goes to HandleCustomURL.
  void OnHandOver(const velmor::app::HandOverMessage& message) override;

 private:
  wxWeakRef<KivraPDictFrame> m_frame;
};

// The text of the message HandleCustomURL shows for the URL, or empty when
// the URL is not one it reacts to.
wxString LaunchMessageFor(const wxString& url);

}  // namespace velmor::wordbench
