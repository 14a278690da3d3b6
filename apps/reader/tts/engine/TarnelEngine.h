// The one object through which the reader gets speech: one line of text in,
// the spoken line in one WAV file out.
//
// The line is normalised and cut into segments by the preformatter; a segment
// of pure Tamil is spoken by the Tamil HTS voice, every other segment by the
// system voice (espeak-ng, 48000 Hz). While no Tamil voice is loaded, Tamil
// segments are spoken by the system voice's Tamil, so a line is never silent.
// Several segments are spoken into files of a private scratch folder and
// joined; the scratch folder goes on every way out.
//
// One engine serves one caller at a time, on the caller's thread: construct,
// LoadVoiceFile, then AudioFileForString any number of times.
#pragma once

#include <string>

#include "apps/reader/tts/engine/FliteHtsEngine.h"

namespace velmor::tts {

class TarnelEngine {
 public:
  TarnelEngine();
  ~TarnelEngine();
  TarnelEngine(const TarnelEngine&) = delete;
  TarnelEngine& operator=(const TarnelEngine&) = delete;

  // Loads an htsvoice file as the Tamil voice. On failure the engine is
  // cleared (no Tamil voice: Tamil goes to the system voice) and false is
  // returned.
  bool LoadVoiceFile(const std::string& path);

  // True while a Tamil voice is loaded.
  bool HasTamilVoice();

  // Speaks the UTF-8 line into `wavPath` and returns `wavPath`; returns the
  // empty string, with nothing left at `wavPath`, when the line could not be
  // spoken (a segment failed, the segments could not be joined, or the file
  // could not be written). `speed` is the Tamil voice's speaking-rate factor
  // (1.0 is its own rate) and stays in force for later lines. A line with
  // nothing to say gives a header-only WAV file.
  std::string AudioFileForString(const std::string& text, const std::string& wavPath, float speed);

 private:
  bool SpeakLine(const std::string& text, const std::string& wavPath);
  bool SpeakSegment(const std::string& segment, const std::string& wavPath, bool joined);

  Flite_HTS_Engine m_engine;
};

}  // namespace velmor::tts
