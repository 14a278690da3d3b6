// A small program on the application base (DesktopApp.h), for the
// skeleton's tests: it runs as the one copy of "skeleton_demo" and shows what
// later copies hand to it, or hands its own URL or selection to the running
// copy and ends.
//
// Standard output tells the tests what happens, one line each: "role: ..."
// once, then "received url|text|activate: ..." for each hand-over. A
// hand-over of the URL "skeleton-demo://quit" closes the window.
// With SKELETON_DEMO_LOCK_ONLY=1 it only takes the lock (no hand-over).
//
// A URL "skeleton-demo://ask/<kind>/<kind>..." asks in turn, each once the
// one before has been answered, with a box of each kind: "native" (GTK's
// message box), "generic" (wx's own), "dialog" (a dialog of the program),
// "file" (the file chooser). A hand-over while a box is open asks over it.
// Box n is titled "box <n> (<kind>)"; each answer is told as
// "answered <kind>: ok|yes|no|cancel".
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
// After wx/msgdlg.h, which it builds on.
#include <wx/generic/msgdlgg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>
#include <wx/weakref.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "shared/app/DesktopApp.h"

namespace {

using velmor::app::HandOverMessage;
using velmor::app::SingleInstance;

void Say(const wxString& line) {
  std::printf("%s\n", line.utf8_str().data());
  std::fflush(stdout);
}

const char* RoleName(SingleInstance::Role role) {
  switch (role) {
    case SingleInstance::Role::First:
      return "first";
    case SingleInstance::Role::HandedOver:
      return "handed-over";
    case SingleInstance::Role::AnotherRuns:
      return "another-runs";
    case SingleInstance::Role::Unreachable:
      return "unreachable";
    case SingleInstance::Role::Unguarded:
      return "unguarded";
  }
  return "?";
}

class DemoFrame : public wxFrame {
 public:
  DemoFrame() : wxFrame(nullptr, wxID_ANY, "Skeleton demo", wxPoint(40, 40), wxSize(480, 160)) {
    auto* panel = new wxPanel(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_last = new wxStaticText(panel, wxID_ANY, "Waiting for a hand-over");
    sizer->Add(new wxStaticText(panel, wxID_ANY, "The running copy"), 0, wxALL, 10);
    sizer->Add(m_last, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    panel->SetSizer(sizer);
  }

  void ShowMessage(const HandOverMessage& message) {
    static const char* const kinds[] = {"activate", "url", "text"};
    const wxString line = wxString("received ") + kinds[static_cast<int>(message.kind)] + ": " + message.text;
    Say(line);
    m_last->SetLabel(line);
    Raise();
    if (message.kind == HandOverMessage::Kind::Url && message.text == "skeleton-demo://quit") Close(true);
    const wxString ask = "skeleton-demo://ask/";
    if (message.kind == HandOverMessage::Kind::Url && message.text.StartsWith(ask)) {
      for (const wxString& kind : wxStringTokenize(message.text.Mid(ask.size()), "/")) Ask(kind);
    }
  }

 private:
  void Ask(const wxString& kind) {
    const wxString title = wxString::Format("box %d (%s)", ++m_boxes, kind);
    int answer = wxID_NONE;
    if (kind == "native") {
      wxMessageDialog box(this, "Asked by GTK", title, wxYES_NO);
      answer = box.ShowModal();
    } else if (kind == "generic") {
      wxGenericMessageDialog box(this, "Asked by wx", title, wxOK | wxCANCEL);
      answer = box.ShowModal();
    } else if (kind == "dialog") {
      wxDialog box(this, wxID_ANY, title, wxDefaultPosition, wxSize(300, 120));
      new wxButton(&box, wxID_OK, "OK");
      answer = box.ShowModal();
    } else if (kind == "file") {
      wxFileDialog box(this, title);
      answer = box.ShowModal();
    }
    const char* name = answer == wxID_OK       ? "ok"
                       : answer == wxID_YES    ? "yes"
                       : answer == wxID_NO     ? "no"
                       : answer == wxID_CANCEL ? "cancel"
                                               : "other";
    Say("answered " + kind + ": " + name);
  }

  wxStaticText* m_last;
  int m_boxes = 0;
};

class DemoApp : public velmor::app::DesktopApp {
 public:
  DemoApp() : DesktopApp("skeleton_demo", CommandLine::UrlOrSelection) {}

 protected:
  std::optional<Launch> ReadLaunch() override {
    std::optional<Launch> launch = ParseCommandLine();
    if (!launch) {
      EndWith(2);
      return std::nullopt;
    }
    const char* lockOnly = std::getenv("SKELETON_DEMO_LOCK_ONLY");
    launch->lockOnly = lockOnly && *lockOnly == '1';
    return launch;
  }

  bool OnOtherCopy(SingleInstance::Role role) override {
    Say(wxString("role: ") + RoleName(role));
    return EndWith(role == SingleInstance::Role::Unreachable ? 3 : 0);
  }

  // The URL or selection this copy was started with is shown here.
  bool StartProgram(const Launch& launch) override {
    Say(wxString("role: ") + RoleName(Role()));
    m_frame = new DemoFrame;
    m_frame->Show();
    if (launch.message.kind != HandOverMessage::Kind::Activate) m_frame->ShowMessage(launch.message);
    return true;
  }

  void OnHandOver(const HandOverMessage& message) override {
    if (m_frame) m_frame->ShowMessage(message);
  }

 private:
  wxWeakRef<DemoFrame> m_frame;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(DemoApp);

int main(int argc, char** argv) { return velmor::app::RunDesktopApp(argc, argv); }
