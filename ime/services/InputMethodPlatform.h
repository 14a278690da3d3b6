// Connects the input method's portable parts to this platform.
#pragma once

#include <cstdint>
#include <memory>

#include "ime/keymap/KeyTranslatorKivraWindows.h"

namespace velmor::ime {

// A key translator for a layout that reads its preferences from the input
// method's standard preferences.
std::unique_ptr<keymap::KeyTranslatorKivraWindows> CreateKeyTranslator(std::int32_t layoutId);

}  // namespace velmor::ime
