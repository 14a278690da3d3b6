// The dictionary program: one running copy per user. A later copy hands its
// look-up URL, its selected text ("--selection") or only the wish to come to
// the front to the running copy over the per-user socket, and ends.
#pragma once

#include <wx/app.h>
#include <wx/weakref.h>

#include "apps/dictionary/app/window/MainFrame.h"
#include "shared/app/DesktopApp.h"

namespace velmor::dictapp {

class KivraDictMgrApp : public velmor::app::DesktopApp {
 public:
  KivraDictMgrApp();

  // A message of this copy's command line or of a later copy.
  void Handle(const velmor::app::HandOverMessage& message);
  void BringWindowToFront();

 protected:
  // A command line that does not parse ends with status 2; a selection
  // without text only brings the running copy to the front.
  std::optional<Launch> ReadLaunch() override;
  // A running copy that did not take the message is reported in a message
  // box, and this copy ends with status 1.
  bool OnOtherCopy(velmor::app::SingleInstance::Role role) override;
  bool StartProgram(const Launch& launch) override;
  void OnHandOver(const velmor::app::HandOverMessage& message) override { Handle(message); }

 private:
  wxWeakRef<MainFrame> m_mainFrame;  // null once the window has gone
};

// The name of the single-instance lock and socket.
inline constexpr char kInstanceName[] = "KivraTamilDict_UniqueInstance";

}  // namespace velmor::dictapp
