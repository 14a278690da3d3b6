// A small HTS voice (the 1.x ".htsvoice" format) without decision trees, for
// tests: every phone, whatever its context, gets the same models, so the
// length of the speech is exact and predictable:
//
//   samples = phones * states * frames per state * frame period
//
// It has two streams: a mel-cepstrum of a few coefficients with a constant
// gain, and a log F0 that is voiced at a constant pitch, both with static
// windows only and no global variance. It sounds like a steady buzz.
#pragma once

#include <cstdint>
#include <string>

namespace velmor::tts {

struct TestVoiceOptions {
  uint32_t sampleRate = 48000;
  uint32_t framePeriod = 240;  // samples per frame (5 ms at 48 kHz)
  uint32_t states = 5;
  uint32_t framesPerState = 2;  // so a phone lasts 10 frames
  float f0 = 220.0f;            // Hz
};

// Samples of speech that `phones` phone labels give.
inline uint64_t TestVoiceSamples(const TestVoiceOptions& o, uint64_t phones) {
  return phones * o.states * o.framesPerState * o.framePeriod;
}

// The whole voice file.
std::string MakeTestVoice(const TestVoiceOptions& options);

// Writes it to `path`; false when the file cannot be written.
bool WriteTestVoice(const std::string& path, const TestVoiceOptions& options);

}  // namespace velmor::tts
