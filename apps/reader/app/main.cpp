// Tarnel Reader: one copy per user. A later copy hands its URL (or, with
// --selection, the selected text) to the running one and ends.
#include <wx/app.h>
#include <wx/weakref.h>

#include "apps/reader/app/MainFrame.h"
#include "apps/reader/app/ReaderLog.h"
#include "shared/app/DesktopApp.h"

namespace velmor::reader {

class TarnelReaderApp : public app::DesktopApp {
 public:
  TarnelReaderApp() : DesktopApp("TarnelReader", CommandLine::UrlOrSelection) {}

 protected:
  std::optional<Launch> ReadLaunch() override {
    log::Debug(kReaderLog, "OnInit() called");
    return ParseCommandLine();
  }

  bool StartProgram(const Launch& launch) override {
    m_mainFrame = new MainFrame;
    m_mainFrame->Show();
    if (launch.message.kind != app::HandOverMessage::Kind::Activate) m_mainFrame->Handle(launch.message);
    return true;
  }

  void OnHandOver(const app::HandOverMessage& message) override {
    // The window may have closed while the program ends.
    if (m_mainFrame && !m_mainFrame->IsBeingDeleted()) m_mainFrame->Handle(message);
  }

 private:
  wxWeakRef<MainFrame> m_mainFrame;
};

}  // namespace velmor::reader

wxIMPLEMENT_APP_NO_MAIN(velmor::reader::TarnelReaderApp);

int main(int argc, char** argv) { return velmor::app::RunDesktopApp(argc, argv); }
