/*
 * Drives wx windows for tests and reports what became of them. Input is simulated through the X
 * server and its results come back as events, so the helpers alternate between acting and running
 * the event loop, through Settle for a fixed time or WaitFor until a condition holds. Sizes and a
 * window's own pixels come from the gtk helpers, the screen's pixels and other processes' windows
 * from the x11 ones. The screenshot functions end in SavePng, which picks the path and writes the
 * file.
 */
#include "testing/gui_test_support.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/uiaction.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

#include "testing/gtk_capture.h"
#include "testing/test_support.h"
#include "testing/x11_screen.h"

namespace velmor::testing {
namespace x11 = velmor::testing::x11;

namespace {

// Pumps the event loop until the simulated input has been delivered.
void Settle() {
  // The yield handles what is already queued; the 100 ms after it give events still on their way
  // through the X server time to arrive.
  wxYield();
  RunEventLoopFor(100);
}

// Gives the window the keyboard focus unless it has it: focusing a text
// field again would select its whole text.
void Focus(wxWindow* window) {
  if (wxWindow::FindFocus() == window) return;
  // Raising and focusing take effect through events, so keys sent before Settle has run could
  // still go to another window.
  wxGetTopLevelParent(window)->Raise();
  window->SetFocus();
  Settle();
}

}  // namespace

// The condition is tried first, then about every 20 ms, and once more after the deadline, so a
// slow last turn of the loop does not lose a success. With a timeout of 0 it is tried without
// running the loop at all.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    RunEventLoopFor(20);
  }
  return true;
}

void ShowAndWait(wxWindow* window) {
  // A top-level window shown now is on screen once the X server's notice
  // of it has reached GTK; shown is all wx knows before that.
  std::optional<gtk::MapWatch> map;
  // The watch must be connected before Show(), or the event could be missed. A window already
  // shown gets no watch, as no new map event would come and the wait would run to its timeout.
  if (window->IsTopLevel() && !window->IsShown()) map.emplace(window->GetHandle());
  window->Show();
  window->Raise();
  WaitFor([&] { return window->IsShownOnScreen() && (!map || map->Mapped()); });
  window->Refresh();
  window->Update();
  // GTK paints on its frame clock: give it a few frames.
  RunEventLoopFor(200);
}

bool SetClientSizeAndWait(wxTopLevelWindow* window, const wxSize& client) {
  // Equal sizes mean GTK has caught up with the server. Each poll makes a round trip that queues
  // outstanding notices, and the loop run between polls lets GTK handle them.
  const auto settled = [window] {
    const gtk::ToplevelSizes s = gtk::SizesOf(window->GetHandle());
    return s.serverWidth == s.gdkWidth && s.serverHeight == s.gdkHeight;
  };
  // The outer size follows the client size by what the menus and bars take.
  WaitFor(settled);
  // Measured only once the sizes have settled, since the difference between outer and client size
  // is carried over to the new size. For example, an outer height of 630 with a client height of
  // 600 and a request for 480 gives 630 + 480 - 600 = 510.
  const gtk::ToplevelSizes before = gtk::SizesOf(window->GetHandle());
  const wxSize outer(before.gdkWidth + client.x - window->GetClientSize().x,
                     before.gdkHeight + client.y - window->GetClientSize().y);
  window->SetClientSize(client);
  gtk::ToplevelSizes now;
  // The server, GTK and wx must all agree in the same poll. WaitFor's last try also refreshes
  // `now`, so the failure message shows the final sizes.
  const bool reached = WaitFor([&] {
    now = gtk::SizesOf(window->GetHandle());
    return now.serverWidth == outer.x && now.serverHeight == outer.y && now.gdkWidth == outer.x &&
           now.gdkHeight == outer.y && window->GetClientSize() == client;
  });
  if (!reached)
    ADD_FAILURE() << "asked for a client size of " << client.x << "x" << client.y << " (outer " << outer.x << "x"
                  << outer.y << "): the X server has " << now.serverWidth << "x" << now.serverHeight << ", GTK "
                  << now.gdkWidth << "x" << now.gdkHeight << ", the client " << window->GetClientSize().x << "x"
                  << window->GetClientSize().y;
  return reached;
}

// The click lands on whichever window is on top at that point, hence the raise first. The
// rectangle is read after Settle, and the pointer's move is handled before the button goes down.
void ClickOn(wxWindow* window) {
  wxGetTopLevelParent(window)->Raise();
  Settle();
  wxUIActionSimulator simulator;
  const wxRect rect = window->GetScreenRect();
  simulator.MouseMove(rect.x + rect.width / 2, rect.y + rect.height / 2);
  Settle();
  simulator.MouseClick();
  Settle();
}

// Calling this twice types on at the caret, because Focus leaves a window that already has the
// focus alone.
void TypeText(wxWindow* window, const wxString& text) {
  Focus(window);
  wxUIActionSimulator simulator;
  simulator.Text(text.utf8_str());
  Settle();
}

void PressKey(wxWindow* window, int keyCode, int modifiers) {
  Focus(window);
  wxUIActionSimulator simulator;
  simulator.Char(keyCode, modifiers);
  Settle();
}

std::filesystem::path ScreenshotPath(const std::string& name) {
  std::string file = name;
  if (file.empty()) {
    // Null when no test is running, for instance in set-up code outside the tests; the fixed name
    // is used then.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    file = test ? std::string(test->test_suite_name()) + "." + test->name() : "screenshot";
  }
  return velmor::testing::BinaryDir() / "screenshots" / (file + ".png");
}

namespace {

// Throws when the image is empty or the file cannot be written, so a returned path names a file
// that was saved. An existing file of that name is replaced.
std::filesystem::path SavePng(int width, int height, std::vector<unsigned char>& rgb, const std::string& name) {
  if (width <= 0 || height <= 0) throw std::runtime_error("nothing to save: the image is empty");
  // The last argument makes the image borrow the buffer: it neither copies nor frees it, so `rgb`
  // must outlive `image` and hold width * height * 3 bytes.
  wxImage image(width, height, rgb.data(), true);
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  const std::filesystem::path path = ScreenshotPath(name);
  // A parameterised test has slashes in its name, which become folders below screenshots; they are
  // created here as well.
  std::filesystem::create_directories(path.parent_path());
  if (!image.SaveFile(wxString::FromUTF8(path.string()), wxBITMAP_TYPE_PNG)) {
    throw std::runtime_error("cannot write " + path.string());
  }
  return path;
}

}  // namespace

std::filesystem::path SaveScreenshot(const wxRect& screenRect, const std::string& name) {
  const x11::ScreenRect screen = x11::ScreenSize();
  // Cuts the rectangle to the screen, so the PNG can be smaller than asked for: x = -10 with a
  // width of 100 becomes x = 0 with a width of 90.
  const wxRect rect = screenRect.Intersect(wxRect(screen.x, screen.y, screen.width, screen.height));
  if (rect.IsEmpty()) throw std::runtime_error("the rectangle lies off the screen");
  x11::ScreenImage grabbed = x11::Grab({rect.x, rect.y, rect.width, rect.height});
  return SavePng(grabbed.width, grabbed.height, grabbed.rgb, name);
}

std::filesystem::path SaveScreenshot(wxWindow* window, const std::string& name) {
  // Pending repaints and layout are handled before the widget is drawn into the image.
  window->Update();
  RunEventLoopFor(50);
  velmor::testing::gtk::WidgetImage drawn = velmor::testing::gtk::Render(window->GetHandle());
  return SavePng(drawn.width, drawn.height, drawn.rgb, name);
}

std::filesystem::path SaveScreenScreenshot(const std::string& name) {
  RunEventLoopFor(50);
  // A square of 32768 pixels a side, which the overload for rectangles cuts down to the real
  // screen.
  return SaveScreenshot(wxRect(0, 0, 1 << 15, 1 << 15), name);
}

std::optional<wxRect> FindWindowTitled(const std::string& title) {
  const auto found = x11::FindTopLevelWindow(title);
  if (!found) return std::nullopt;
  return wxRect(found->rect.x, found->rect.y, found->rect.width, found->rect.height);
}

std::optional<wxRect> WaitForWindowOf(long pid, int timeoutMs) {
  std::optional<x11::TopLevel> found;
  // The assignment inside the condition keeps the result of the latest try, so `found` is what
  // ended the wait.
  WaitFor([&] { return (found = x11::FindTopLevelWindowOf(pid)).has_value(); }, timeoutMs);
  if (!found) return std::nullopt;
  return wxRect(found->rect.x, found->rect.y, found->rect.width, found->rect.height);
}

std::filesystem::path SaveScreenshotOfProcess(long pid, const std::string& name) {
  // Looks only once, so a program just started needs WaitForWindowOf first.
  const auto found = x11::FindTopLevelWindowOf(pid);
  if (!found) throw std::runtime_error("the process shows no window");
  x11::Raise(found->id);
  RunEventLoopFor(200);  // the raised window repaints what was covered
  return SaveScreenshot(wxRect(found->rect.x, found->rect.y, found->rect.width, found->rect.height), name);
}

int RunToExit(velmor::testing::ChildProgram& program, int timeoutMs) {
  std::optional<int> status;
  // A timeout of 0 only asks for the status; the waiting is left to WaitFor, whose event loop can
  // go on answering selection requests from the child.
  EXPECT_TRUE(WaitFor([&] { return (status = program.WaitForExit(0)).has_value(); }, timeoutMs));
  return status.value_or(-1);
}

void OfferText(const wxString& text, bool primarySelection) {
  // This is a mode of the one global clipboard: it must be set before the data is offered, and is
  // put back afterwards so that later uses reach the ordinary clipboard.
  wxTheClipboard->UsePrimarySelection(primarySelection);
  ASSERT_TRUE(wxTheClipboard->Open());
  // The clipboard takes ownership of the data object.
  wxTheClipboard->SetData(new wxTextDataObject(text));
  wxTheClipboard->Close();
  wxTheClipboard->UsePrimarySelection(false);
}

}  // namespace velmor::testing
