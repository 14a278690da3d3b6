// Ending cleanly when asked to: SIGTERM (the desktop's logout, `kill`, a
// service manager) and SIGINT (Control+C in a terminal) would otherwise end
// the process at once, leaving its temporary files behind.
#pragma once

#include <functional>

namespace velmor::platform {

// From now on SIGTERM and SIGINT call `onSignal` with the signal's number,
// on a thread of its own (not in the signal handler, so it may do anything a
// thread may), once: the first such signal is handed over and the handlers
// go back to the default, so that a second signal ends a process whose
// shutdown hangs. Call early. A later call replaces the callback and, when a
// signal has come since the last call, installs the handlers again for the
// next one. A null `onSignal` stops the watching: the actions SIGTERM and
// SIGINT had before the first call come back. Throws std::runtime_error when
// the handlers cannot be installed.
void CallOnTerminationSignal(std::function<void(int)> onSignal);

}  // namespace velmor::platform
