// Keeps the machine's installed programs, desktop entries, MIME handlers and
// settings out of the tests, so that an installed copy of the suite (or
// anything else the machine has) changes no test. Called once, by
// PrepareTestProcess(), before any library reads the variables:
//  - XDG_DATA_DIRS: each of the machine's data folders seen through a folder
//    of links to all its entries but "applications" (the desktop entries and
//    their MIME handler caches): the icons, themes, MIME types and GSettings
//    schemas the toolkit needs stay. A URL or a file type has a handler only
//    where a test registers one (RegisterRecordingUrlHandler).
//  - XDG_CONFIG_DIRS: an empty folder (no machine-wide MIME defaults or
//    toolkit settings).
//  - PATH: first a folder of links to this build's programs, so that a
//    desktop entry's program name finds the build's copy, not an installed
//    one.
//  - GSETTINGS_BACKEND=memory; the desktop and session variables
//    (XDG_CURRENT_DESKTOP, XDG_SESSION_TYPE, WAYLAND_DISPLAY, BROWSER, ...)
//    unset.
// Everything lives in TestRoot()/system.
#pragma once

#include <filesystem>

namespace velmor::testing {

// `build`: the build tree the tests belong to.
void KeepTheMachineOut(const std::filesystem::path& build);

}  // namespace velmor::testing
