// Helpers of the window tests (programs made with velmor_add_gtest(GUI),
// which link the library velmor_gui_test_support): running the event loop
// and waiting for a condition, driving windows with the mouse and keyboard
// as a user would (wxUIActionSimulator), pressing buttons, answering modal
// dialogs (MessageBoxAnswerer below, or wx's own wxTEST_DIALOG from
// <wx/testing.h>, included here), finding the window of a program started
// as a child process (testing/child_program.h) and saving PNG screenshots
// into the build tree.
#pragma once

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/child_program.h"

namespace velmor::testing {

// Runs the event loop (timers, idle processing, pending deletions) for about
// `ms` milliseconds. A modal dialog opened meanwhile keeps it running until
// the dialog ends.
inline void RunEventLoopFor(int ms) {
  wxGUIEventLoop loop;
  wxTimer stop;
  // ScheduleExit, not Exit: the time may run out inside a nested modal loop.
  stop.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.ScheduleExit(); });
  stop.StartOnce(ms);
  loop.Run();
}

// Sends the button's click event as a user press would.
inline void Press(wxWindow* button) {
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(event);
}

// The buttons directly inside `window`, in the order they were made.
inline std::vector<wxButton*> ButtonsOf(wxWindow* window) {
  std::vector<wxButton*> buttons;
  for (wxWindow* child : window->GetChildren())
    if (auto* b = dynamic_cast<wxButton*>(child)) buttons.push_back(b);
  return buttons;
}

// Answers every message dialog (wxMessageDialog or wxGenericMessageDialog)
// shown while it lives with `answer` (without showing it) and records what it
// was asked; other dialogs show normally.
class MessageBoxAnswerer : public wxModalDialogHook {
 public:
  struct Asked {
    wxString caption, message;
    long style;
  };
  explicit MessageBoxAnswerer(int answer) : m_answer(answer) { Register(); }
  ~MessageBoxAnswerer() override { Unregister(); }
  std::vector<Asked> asked;

 protected:
  int Enter(wxDialog* dialog) override {
    auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
    if (!box) return wxID_NONE;
    asked.push_back({box->GetCaption(), box->GetMessage(), box->GetMessageDialogStyle()});
    return m_answer;
  }
  void Exit(wxDialog*) override {}

 private:
  int m_answer;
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
// Should a dialog still be open a while after `act` has returned (one that
// was to close by itself, or one `act` failed to end), a guard ends it with
// -999 so that a failing test cannot hang.
inline int RunModal(const std::function<int()>& show, const std::function<void()>& act) {
  auto guard = std::make_shared<wxTimer>();
  guard->Bind(wxEVT_TIMER, [](wxTimerEvent&) {
    if (auto* dialog = FindModalDialog<wxDialog>()) dialog->EndModal(-999);
  });
  // Cleared when `show` returns: a call left over by a dialog that was
  // answered without a loop does nothing.
  auto showing = std::make_shared<bool>(true);
  wxTheApp->CallAfter([guard, showing, act] {
    if (!*showing) return;
    act();
    guard->StartOnce(velmor::testing::kPatienceMs);
  });
  const int result = show();
  *showing = false;
  guard->Stop();
  return result;
}

// Runs the event loop until `condition` holds or `timeoutMs` has passed;
// returns the condition's last answer.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = velmor::testing::kPatienceMs);

// Waits, with the event loop running (this process may own the selection
// the program reads), until the program has ended; its exit status, or -1
// (and a test failure) when it is still running after `timeoutMs`.
int RunToExit(velmor::testing::ChildProgram& program, int timeoutMs = velmor::testing::kPatienceMs);

// Offers the text as the primary selection or as the clipboard's content.
void OfferText(const wxString& text, bool primarySelection);

// Shows the window, raises it and waits until it is on screen and painted.
void ShowAndWait(wxWindow* window);

// Gives the shown window the client size and waits until the X server holds
// the window at that size and GTK has handled every notice of its size the
// server sent: on a busy machine the notice of an earlier resize can come
// after a new size was asked for and take the window back to the old size
// for a moment. False, and a test failure naming the sizes, when the size
// is not reached.
bool SetClientSizeAndWait(wxTopLevelWindow* window, const wxSize& client);

// The mouse and the keyboard of a user (XTest events through the X server):
// a left click in the middle of the window; text typed into the window
// after giving it the focus (characters the keyboard has: ASCII); one key
// with modifiers (wxMOD_*). Each runs the event loop until the events are
// handled.
void ClickOn(wxWindow* window);
void TypeText(wxWindow* window, const wxString& text);
void PressKey(wxWindow* window, int keyCode, int modifiers = wxMOD_NONE);

// Where a screenshot is saved: <build>/screenshots/<name>.png, the name
// defaulting to the running test's "<Suite>.<Test>".
std::filesystem::path ScreenshotPath(const std::string& name = {});
// Saves a PNG of the window as GTK draws it (its own pixels, which no other
// window on the screen can cover) and returns its path.
std::filesystem::path SaveScreenshot(wxWindow* window, const std::string& name = {});
// Saves a PNG of what the screen shows in a rectangle, or on the whole
// screen. Windows of tests running at the same time may show in it.
std::filesystem::path SaveScreenshot(const wxRect& screenRect, const std::string& name = {});
std::filesystem::path SaveScreenScreenshot(const std::string& name = {});

// Windows of programs started as child processes (testing/child_program.h):
// the screen rectangle of the shown top-level window with the title, or of
// the process (found by its pid, which GTK records on its windows); and a
// PNG of that window, raised above the others first.
std::optional<wxRect> FindWindowTitled(const std::string& title);
std::optional<wxRect> WaitForWindowOf(long pid, int timeoutMs = velmor::testing::kPatienceMs);
std::filesystem::path SaveScreenshotOfProcess(long pid, const std::string& name = {});

}  // namespace velmor::testing
