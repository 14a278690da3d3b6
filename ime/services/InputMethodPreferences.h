// The input method's standard preferences: the suite every part of the input
// method reads its own settings from.
#pragma once

#include <string_view>

namespace velmor::ime {

// Name of the input method's standard preferences suite.
inline constexpr char kInputMethodPreferencesSuite[] = "com.velmor.inputmethod.VelmorKivra";

// A boolean of the standard preferences: a stored boolean, a stored integer
// (non-zero is true) or a stored text ("true"/"yes"/"1" in any case is true);
// `absentValue` when the key is absent or the suite cannot be opened.
bool ReadStandardPreferenceBool(std::string_view key, bool absentValue);

}  // namespace velmor::ime
