// Helpers of the window tests (programs made with velmor_add_gtest(GUI)):
// running the event loop, pressing buttons, answering nested message boxes
// and making PNG fixtures.
#pragma once

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace gui_test {

// Runs the event loop (timers, idle processing, pending deletions) for about
// `ms` milliseconds.
inline void RunEventLoopFor(int ms) {
  wxGUIEventLoop loop;
  wxTimer stop;
  stop.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
  stop.StartOnce(ms);
  loop.Run();
}

// Sends the button's click event as a user press would.
inline void Press(wxWindow* button) {
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(event);
}

// Answers every wxMessageDialog shown while it lives with `answer` (without
// showing it) and records what it was asked; other dialogs show normally.
class MessageBoxAnswerer : public wxModalDialogHook {
 public:
  struct Asked {
    wxString caption, message;
    long style;
  };
  explicit MessageBoxAnswerer(int answer) : answer_(answer) { Register(); }
  ~MessageBoxAnswerer() override { Unregister(); }
  std::vector<Asked> asked;

 protected:
  int Enter(wxDialog* dialog) override {
    auto* box = dynamic_cast<wxMessageDialog*>(dialog);
    if (!box) return wxID_NONE;
    asked.push_back({box->GetCaption(), box->GetMessage(), box->GetMessageDialogStyle()});
    return answer_;
  }
  void Exit(wxDialog*) override {}

 private:
  int answer_;
};

// Writes a PNG of the given size (a gradient, so scaling has work to do).
inline void WritePng(const std::filesystem::path& path, int width, int height) {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.SetRGB(x, y, static_cast<unsigned char>(x * 255 / width), static_cast<unsigned char>(y * 255 / height), 80);
  std::filesystem::create_directories(path.parent_path());
  image.SaveFile(wxString::FromUTF8(path.string()), wxBITMAP_TYPE_PNG);
}

// The shown modal dialog of type T, or null.
template <typename T>
T* FindModalDialog() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<T*>(window); dialog && dialog->IsModal()) return dialog;
  return nullptr;
}

// Runs `show` (which enters a modal loop) and, once the loop runs, `act`.
// Should `act` leave a dialog open, a guard ends it with -999 after a few
// seconds so that a failing test cannot hang.
inline int RunModal(const std::function<int()>& show, const std::function<void()>& act) {
  wxTheApp->CallAfter(act);
  wxTimer guard;
  guard.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
    if (auto* dialog = FindModalDialog<wxDialog>()) dialog->EndModal(-999);
  });
  guard.StartOnce(10000);
  return show();
}

}  // namespace gui_test
