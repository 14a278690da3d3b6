// The system voice (espeak-ng) as a library: text in, 16-bit mono samples
// out at espeak-ng's own rate. The library keeps process-wide state, so
// calls are serialised.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmor::platform {

struct SystemVoiceSpeech {
  std::vector<int16_t> samples;
  uint32_t sampleRate = 0;
};

// Speaks UTF-8 text with the named espeak-ng voice ("en", "ta", ...). False,
// with espeak-ng's reason in `error`, when the library or the voice cannot be
// loaded or the synthesis fails.
bool SpeakWithSystemVoice(const std::string& utf8Text, const std::string& voiceName, SystemVoiceSpeech& speech,
                          std::string& error);

}  // namespace velmor::platform
