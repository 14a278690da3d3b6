// The dictionary program: one running copy per user. A later copy hands its
// look-up URL, its selected text ("--selection") or only the wish to come to
// the front to the running copy over the per-user socket, and ends.
#pragma once

#include <wx/app.h>
#include <wx/weakref.h>

#include <memory>

#include "apps/dictionary/app/window/MainFrame.h"
#include "shared/app/HandOverMessage.h"

namespace velmor::app {
class SingleInstance;
}

namespace velmor::dictapp {

class KivraDictMgrApp : public wxApp {
 public:
  KivraDictMgrApp();
  ~KivraDictMgrApp() override;

  bool OnInit() override;
  int OnRun() override;
  int OnExit() override;

  // A message of this copy's command line or of a later copy.
  void Handle(const velmor::app::HandOverMessage& message);
  void BringWindowToFront();

 private:
  std::unique_ptr<velmor::app::SingleInstance> m_instance;
  wxWeakRef<MainFrame> m_mainFrame;  // null once the window has gone
  int m_exitCode = -1;               // set when this copy ends without running its window
};

// The name of the single-instance lock and socket.
inline constexpr char kInstanceName[] = "KivraTamilDict_UniqueInstance";

}  // namespace velmor::dictapp
