// Checks that a window fits a small screen, for the window tests: it opens no
// larger than a 1366x768 screen (and the work area of its display), and at
// its smallest size every control a person needs is in view, whole, and
// clear of the others.
#pragma once

#include <gtest/gtest.h>
#include <wx/toplevel.h>

#include <string>
#include <vector>

#include "testing/patience.h"

namespace velmor::testing {

// The smallest screen the suite's windows are made for, less the room a
// desktop's panel and a window's title bar take (some 70 pixels).
inline constexpr int kSmallScreenWidth = 1366;
inline constexpr int kSmallScreenHeight = 768 - 70;

// Whether the window's size fits that screen and its display's work area.
::testing::AssertionResult FitsASmallScreen(const wxTopLevelWindow* window);

// Gives the window its minimum size and waits until it has it and has laid
// out its controls; the size, or wxDefaultSize (and a test failure) when the
// window has no minimum or does not take it. A minimum larger than the small
// screen fails the test.
wxSize ShrinkToSmallest(wxTopLevelWindow* window);

// A control as the failure messages name it.
struct NamedControl {
  std::string name;
  const wxWindow* control;
};

// Whether every control is shown and lies wholly inside the window's client
// area, overlapping no other, and no button is narrower or lower than its
// text and image. A frame's status bar is checked too: wholly inside the
// window, below the controls. Waits (with the suite's patience) while the
// window is still laying its controls out (at most `waitMs`; 0 checks the
// layout as it is now); the last fault found is the failure's message.
::testing::AssertionResult ControlsInViewAndApart(const wxTopLevelWindow* window,
                                                  const std::vector<NamedControl>& controls, int waitMs = kPatienceMs);

}  // namespace velmor::testing
