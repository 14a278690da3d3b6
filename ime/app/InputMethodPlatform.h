// Connects the input method's portable parts to this platform.
#pragma once

#include <cstdint>
#include <memory>

#include "ime/app/keymap/KeyTranslatorKivraWindows.h"

namespace velmor::ime {

// The input method's log goes to the system log; its debug lines, and the key
// map's "Debug: " trace, only while the debug setting is on (read now).
void InstallPlatformLog();

// A key translator for a layout that reads its preferences from the input
// method's standard preferences; installs the platform log first.
std::unique_ptr<keymap::KeyTranslatorKivraWindows> CreateKeyTranslator(std::int32_t layoutId);

}  // namespace velmor::ime
