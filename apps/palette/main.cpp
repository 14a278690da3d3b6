// VelmorCharacterPalette: the character palette. One copy runs per user: a
// later start (the input method's menu opens a "kivramaccharp:" URL, which
// the desktop turns into a start with the URL as argument) only brings the
// running palette to the front. The palette reads neither the URL nor any
// other argument.
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/weakref.h>

#include "apps/palette/window/MainFrame.h"
#include "shared/app/DesktopApp.h"

namespace velmor::palette {
namespace {

class PaletteApp : public app::DesktopApp {
 public:
  PaletteApp() : DesktopApp("VelmorCharacterPalette") {}

  int OnExit() override {
    ReleaseInstance();
    // What was copied stays available after the palette ends (handed to the
    // desktop's clipboard manager, where one runs).
    if (wxTheClipboard) wxTheClipboard->Flush();
    return DesktopApp::OnExit();
  }

 protected:
  std::optional<Launch> ReadLaunch() override { return Launch{app::HandOverMessage::Activate()}; }

  bool StartProgram(const Launch&) override {
    m_frame = new MainFrame("Velmor Character Palette");
    m_frame->Show();
    return true;
  }

  void OnHandOver(const app::HandOverMessage&) override {
    if (!m_frame) return;
    if (m_frame->IsIconized()) m_frame->Iconize(false);
    m_frame->Show();
    m_frame->Raise();
  }

 private:
  wxWeakRef<MainFrame> m_frame;
};

}  // namespace
}  // namespace velmor::palette

wxIMPLEMENT_APP_NO_MAIN(velmor::palette::PaletteApp);

int main(int argc, char** argv) { return velmor::app::RunDesktopApp(argc, argv); }
