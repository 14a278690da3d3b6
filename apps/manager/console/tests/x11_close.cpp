/*
 * Closes a window found by process id or by title, through one helper that turns a failed lookup
 * into false and otherwise returns what the close request reports.
 */
#include "apps/manager/console/tests/x11_close.h"

#include <optional>

#include "testing/x11_screen.h"

namespace velmor::console::testing {
namespace {

namespace x11 = velmor::testing::x11;

bool SendDelete(const std::optional<x11::TopLevel>& window) { return window && x11::Close(window->id); }

}  // namespace

bool CloseWindowOf(long pid) { return SendDelete(x11::FindTopLevelWindowOf(pid)); }

bool CloseWindowTitled(const std::string& title) { return SendDelete(x11::FindTopLevelWindow(title)); }

}  // namespace velmor::console::testing
