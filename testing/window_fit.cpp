/*
 * Measures live windows against a small screen and reports what is wrong as GoogleTest results.
 * FitsASmallScreen() judges the current size, while ShrinkToSmallest() changes it and waits for
 * the layout, so a check of the controls at the smallest size comes after it.
 * ControlsInViewAndApart() repeats CheckControls() until it passes or the time is up. Rectangles
 * are compared in screen coordinates, so the controls may have different parents.
 */
#include "testing/window_fit.h"

#include <wx/anybutton.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

#include <sstream>

#include "testing/gui_test_support.h"

namespace velmor::testing {

namespace {

// Position, then size: a rectangle at 330,40 that is 80 wide and 30 high reads "330,40 80x30".
std::string Describe(const wxRect& rect) {
  std::ostringstream text;
  text << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
  return text.str();
}

// The room a button's text and image take, without the button's padding.
wxSize LabelSize(const wxAnyButton* button) {
  // GetLabelText() drops the mnemonic's ampersand, so "&Save" is measured as "Save". Without a
  // label the image alone decides the size.
  wxSize size = button->GetLabelText().empty() ? wxSize(0, 0) : button->GetTextExtent(button->GetLabelText());
  if (const wxBitmap bitmap = button->GetBitmap(); bitmap.IsOk()) {
    // Widths add up and the larger height counts: a text of 60x16 with an image of 24x24 needs
    // 84x24.
    size.x += bitmap.GetLogicalWidth();
    size.IncTo(wxSize(0, bitmap.GetLogicalHeight()));
  }
  return size;
}

}  // namespace

::testing::AssertionResult FitsASmallScreen(const wxTopLevelWindow* window) {
  const wxSize size = window->GetSize();
  const int display = wxDisplay::GetFromWindow(window);
  // A window that is on no known display is measured against the first one.
  const wxRect workArea = wxDisplay(display == wxNOT_FOUND ? 0 : display).GetClientArea();
  // Both limits hold: a window 1300 wide fails on a work area 1280 wide, though it is below 1366.
  // A size equal to a limit passes.
  if (size.x > kSmallScreenWidth || size.y > kSmallScreenHeight || size.x > workArea.width ||
      size.y > workArea.height) {
    return ::testing::AssertionFailure() << "the window is " << size.x << "x" << size.y << ": larger than "
                                         << kSmallScreenWidth << "x" << kSmallScreenHeight << " or the work area "
                                         << Describe(workArea);
  }
  return ::testing::AssertionSuccess();
}

wxSize ShrinkToSmallest(wxTopLevelWindow* window) {
  const wxSize smallest = window->GetMinSize();
  // A direction with no minimum set is -1, so one missing direction is enough to stop here.
  if (smallest.x <= 0 || smallest.y <= 0) {
    ADD_FAILURE() << "the window has no minimum size (" << smallest.x << "x" << smallest.y << ")";
    return wxDefaultSize;
  }
  // Recorded without returning, so the window is still shrunk and the caller's later checks can
  // report as well.
  if (smallest.x > kSmallScreenWidth || smallest.y > kSmallScreenHeight)
    ADD_FAILURE() << "the minimum size " << smallest.x << "x" << smallest.y << " is larger than " << kSmallScreenWidth
                  << "x" << kSmallScreenHeight;
  window->SetSize(smallest);
  // The window manager may apply the new size later or not at all, so the size is waited for, not
  // assumed.
  if (!WaitFor([&] { return window->GetSize() == smallest; })) {
    ADD_FAILURE() << "the window is " << window->GetSize().x << "x" << window->GetSize().y << ", not its minimum "
                  << smallest.x << "x" << smallest.y;
    return wxDefaultSize;
  }
  // The controls are placed and painted at the new size.
  RunEventLoopFor(200);
  return smallest;
}

namespace {

::testing::AssertionResult CheckControls(const wxTopLevelWindow* window, const std::vector<NamedControl>& controls) {
  const wxRect client(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
  // Faults are gathered, not returned one at a time, so a single failure names them all; an empty
  // text means success.
  std::ostringstream faults;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const auto& [name, control] = controls[i];
    const wxRect rect = control->GetScreenRect();
    if (!control->IsShownOnScreen()) faults << "\n  " << name << " is not shown";
    if (!client.Contains(rect))
      faults << "\n  " << name << " at " << Describe(rect) << " is not inside the client area " << Describe(client);
    if (const auto* button = dynamic_cast<const wxAnyButton*>(control)) {
      const wxSize needed = LabelSize(button);
      if (rect.width < needed.x || rect.height < needed.y)
        faults << "\n  " << name << " is " << rect.width << "x" << rect.height << ", its label needs " << needed.x
               << "x" << needed.y;
    }
    // Starting at i + 1 compares each pair once and no control with itself: three controls give
    // 0-1, 0-2 and 1-2. The one earlier in the list is named first. Controls that only touch at an
    // edge do not intersect.
    for (std::size_t j = i + 1; j < controls.size(); ++j)
      if (rect.Intersects(controls[j].control->GetScreenRect()))
        faults << "\n  " << name << " overlaps " << controls[j].name;
  }
  if (const auto* frame = dynamic_cast<const wxFrame*>(window); frame && frame->GetStatusBar()) {
    // The bar lies outside the frame's client area, so it is held against the whole window and
    // must stay clear of that area.
    const wxRect bar = frame->GetStatusBar()->GetScreenRect();
    if (!frame->GetScreenRect().Contains(bar))
      faults << "\n  the status bar at " << Describe(bar) << " is not inside the window "
             << Describe(frame->GetScreenRect());
    if (bar.Intersects(client)) faults << "\n  the status bar overlaps the client area";
  }
  if (faults.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at " << window->GetSize().x << "x" << window->GetSize().y << ":"
                                       << faults.str();
}

}  // namespace

::testing::AssertionResult ControlsInViewAndApart(const wxTopLevelWindow* window,
                                                  const std::vector<NamedControl>& controls, int waitMs) {
  // The toolkit places the controls some time after a change of size or of a
  // label, later on a busy machine: a layout still in progress is waited
  // out, and only one that stays wrong fails.
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  // Each round assigns its outcome to result, so what is returned is the last round's success or
  // faults. The success it starts with stands only until the first check replaces it.
  WaitFor([&] { return static_cast<bool>(result = CheckControls(window, controls)); }, waitMs);
  return result;
}

}  // namespace velmor::testing
