// The glue between the Tamil text analysis (flite) and the HTS engine: a
// segment of Tamil text becomes an utterance, one full-context label per
// phone segment, and the HTS voice's speech in a WAV file.
#pragma once

#include <HTS_engine.h>

#include <string>
#include <vector>

#include "apps/reader/tts/engine/FliteApi.h"

namespace velmor::tts {

// The synthesis record: the HTS engine (loaded voice, synthesis conditions,
// generated speech) and the text-analysis voice, built on first use and kept
// for every later segment.
struct Flite_HTS_Engine {
  HTS_Engine engine;
  cst_voice* textVoice = nullptr;
};

void Flite_HTS_Engine_initialize(Flite_HTS_Engine* e);

// Loads one htsvoice file. False for a file the engine cannot load, or one
// that would make the HTS engine end the process (it calls exit() on some
// malformed voices): the file is first loaded and tried in a child process.
bool Flite_HTS_Engine_load(Flite_HTS_Engine* e, const char* voicePath);

// True while a voice is loaded.
bool Flite_HTS_Engine_has_voice(Flite_HTS_Engine* e);

// The speaking-rate factor (1.0 is the voice's own rate); it stays in force.
// A factor outside [0.1, 10] (or not a number) is ignored.
inline constexpr double kMinSpeakingRate = 0.1;
inline constexpr double kMaxSpeakingRate = 10.0;
void Flite_HTS_Engine_set_speed(Flite_HTS_Engine* e, double speed);

// Speaks the text into a WAV file (the 44-byte layout at the voice's sampling
// rate). False, with nothing left at `wavPath`, for a null text, no voice, a
// text without a phone, a failed synthesis or a file that cannot be written.
// A null `wavPath` synthesises without writing.
bool Flite_HTS_Engine_synthesize(Flite_HTS_Engine* e, const char* text, const char* wavPath);

// The labels the synthesis of `text` would use (empty on failure).
std::vector<std::string> Flite_HTS_Engine_labels(Flite_HTS_Engine* e, const char* text);

// Releases the voice and the text-analysis voice; the record can be loaded
// again.
void Flite_HTS_Engine_clear(Flite_HTS_Engine* e);

}  // namespace velmor::tts
