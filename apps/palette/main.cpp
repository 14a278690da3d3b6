// VelmorCharacterPalette: the character palette. One copy runs per user: a
// later start (the input method's menu opens a "kivramaccharp:" URL, which
// the desktop turns into a start with the URL as argument) only brings the
// running palette to the front. The palette reads neither the URL nor any
// other argument.
#include <wx/app.h>
#include <wx/clipbrd.h>

#include <memory>

#include "apps/palette/window/MainFrame.h"
#include "shared/app/AppLogging.h"
#include "shared/app/SingleInstance.h"
#include "shared/app/StartUpCare.h"

namespace velmor::palette {
namespace {

using velmor::app::HandOverMessage;
using velmor::app::SingleInstance;

const char kProgram[] = "VelmorCharacterPalette";

void BringToFront(wxFrame* frame) {
  if (frame->IsIconized()) frame->Iconize(false);
  frame->Show();
  frame->Raise();
}

class GlyphviewApp : public wxApp {
 public:
  bool OnInit() override {
    velmor::app::InstallLogTarget(kProgram);
    velmor::app::StartUpCare();
    m_instance = SingleInstance::Start(kProgram, HandOverMessage::Activate());
    switch (m_instance->role()) {
      case SingleInstance::Role::HandedOver:
      case SingleInstance::Role::AnotherRuns:
        m_exitCode = 0;
        return true;
      case SingleInstance::Role::Unreachable:
        return false;
      case SingleInstance::Role::First:
      case SingleInstance::Role::Unguarded:
        break;
    }
    auto* frame = new velmor::palette::MainFrame("Velmor Character Palette");
    frame->Show();
    m_instance->SetReceiver([frame](const HandOverMessage&) { BringToFront(frame); });
    return true;
  }

  int OnRun() override { return m_exitCode >= 0 ? m_exitCode : wxApp::OnRun(); }

  int OnExit() override {
    m_instance.reset();
    // What was copied stays available after the palette ends (handed to the
    // desktop's clipboard manager, where one runs).
    if (wxTheClipboard) wxTheClipboard->Flush();
    return wxApp::OnExit();
  }

 private:
  std::unique_ptr<SingleInstance> m_instance;
  int m_exitCode = -1;
};

}  // namespace
}  // namespace velmor::palette

wxIMPLEMENT_APP_NO_MAIN(velmor::palette::GlyphviewApp);

int main(int argc, char** argv) {
  velmor::app::PrepareToolkit();
  return wxEntry(argc, argv);
}
