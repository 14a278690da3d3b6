// The Wordbench application: command line (one optional URL), the launch URL
// handler, one running copy per user (a later start hands its URL to it and
// brings its window to the front), the main window, and the hooks that tell
// the user about an error instead of ending the program.
#pragma once

#include <wx/app.h>

#include <memory>

namespace velmor::app {
class SingleInstance;
}

namespace velmor::wordbench {

class KivraPDictApp : public wxApp {
 public:
  KivraPDictApp();
  ~KivraPDictApp() override;

  bool OnInit() override;
  int OnRun() override;
  int OnExit() override;
  void OnFatalException() override;
  void OnUnhandledException() override;
  bool OnExceptionInMainLoop() override;

  // A URL of the scheme "kivrapersdict" whose path is "/fromKivrIME" shows
  // its query in a message box; any other text is ignored. True when the
  // URL was one of those. One box at a time: while a box is open, a later
  // URL's message waits and replaces the one waiting before it.
  static bool HandleCustomURL(const wxString& url);

 private:
  std::unique_ptr<velmor::app::SingleInstance> m_instance;
  int m_exitCode = -1;
};

// The text of the message HandleCustomURL shows for the URL, or empty when
// the URL is not one it reacts to.
wxString LaunchMessageFor(const wxString& url);

}  // namespace velmor::wordbench
