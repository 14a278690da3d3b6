// Closing a shown top-level window as the close box of a window manager
// does (WM_DELETE_WINDOW), for windows of programs started by the tests.
// Kept apart from the toolkit's headers: Xlib's macros clash with them.
#pragma once

#include <string>

namespace velmor::console::testing {

// False when no shown top-level window of the process, or with the title,
// exists.
bool CloseWindowOf(long pid);
bool CloseWindowTitled(const std::string& title);

}  // namespace velmor::console::testing
