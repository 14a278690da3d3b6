// The system log (syslog) as the sink of the suite's log (shared/log/Log.h).
// A program installs it first thing when it starts; the settings are read
// then:
// - "DEBUG" (1, true, yes or on) writes the debug lines, the only lines that
//   may carry text the user typed, and copies every line to standard error;
// - "DEBUG_CATEGORIES" (names separated by commas) narrows the debug lines to
//   those categories;
// - "LOG_STDERR" (tests) sends every line to standard error in place of the
//   system log.
// Lines are "[category] message"; on standard error
// "<identifier>: [category] message".
#pragma once

#include <string_view>

namespace velmor::platform {

// `identifier`: the name the lines are logged under (empty: the
// executable's name).
void InstallSystemLog(std::string_view identifier = {});

}  // namespace velmor::platform
