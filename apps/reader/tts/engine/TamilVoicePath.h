// Where the reader finds its Tamil HTS voice.
#pragma once

#include <string>

namespace velmor::tts {

// The file name of the Tamil voice among the reader's resources.
inline constexpr const char* kTamilVoiceResource = "malaytam.htsvoice";

// The setting TAMIL_VOICE (environment VELMOR_TAMIL_VOICE or the settings
// file) when set and not empty, else the reader's resource
// "malaytam.htsvoice" when one is installed, else the empty string (no Tamil
// voice: Tamil is then spoken by the system voice).
std::string TamilVoiceFilePath();

}  // namespace velmor::tts
