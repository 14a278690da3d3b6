// The system voice (espeak-ng) for the segments the Tamil voice does not
// read, and for Tamil while no Tamil voice is loaded.
#pragma once

#include <string>

namespace velmor::tts {

// Which espeak-ng voice speaks: the default voice (English, which reads words
// of other scripts with their own language), or Tamil.
enum class SystemVoiceLanguage { Default, Tamil };

// Speaks the text into `wavPath` as 48000 Hz mono 16-bit speech: espeak-ng's
// speech is written there at its own rate, resampled to 48000 Hz into a file
// of a private scratch folder, and copied back without its first 0.1 s. No
// temporary file remains. False, with one line on standard error and nothing
// left at `wavPath`, when the text cannot be spoken ("System voice failed:
// ...") or the file cannot be written ("Failed to create WAV file.").
bool SystemTextToSpeech(const std::wstring& text, const std::string& wavPath,
                        SystemVoiceLanguage language = SystemVoiceLanguage::Default);

}  // namespace velmor::tts
