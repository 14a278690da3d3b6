/*
 * Turns a line of text into one WAV file by choosing a voice for each segment. AudioFileForString
 * sets the speed and calls SpeakLine, which splits the line and sends each segment through
 * SpeakSegment, then joins the parts if there is not exactly one. Failures travel up as false or
 * as exceptions, and AudioFileForString turns both into an empty string after deleting the output.
 * The HTS engine member is shared by all calls, so its voice and speed last from line to line.
 */
#include "apps/reader/tts/engine/TarnelEngine.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <vector>

#include "apps/reader/tts/PreformatterStrings.h"
#include "apps/reader/tts/TarnelPreformatterCpp.h"
#include "apps/reader/tts/TtsLog.h"
#include "apps/reader/tts/engine/ScratchFolder.h"
#include "apps/reader/tts/engine/StringExtensions.h"
#include "apps/reader/tts/engine/SystemVoice.h"
#include "apps/reader/tts/engine/WavFormat.h"
#include "apps/reader/tts/engine/WavUtilities.h"
#include "shared/log/Join.h"

namespace velmor::tts {

namespace {

// The rate every segment of a joined line has: the system voice's.
constexpr uint32_t kJoinRate = 48000;

// Gives 0 when the file cannot be opened or its header is rejected; this never equals kJoinRate,
// so such a file is not taken as ready to join.
uint32_t SampleRateOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  WavHeader header;
  return in && ReadWavHeader(in, header) ? header.sampleRate : 0;
}

}  // namespace

TarnelEngine::TarnelEngine() { Flite_HTS_Engine_initialize(&m_engine); }

TarnelEngine::~TarnelEngine() { Flite_HTS_Engine_clear(&m_engine); }

bool TarnelEngine::LoadVoiceFile(const std::string& path) {
  if (!path.empty() && Flite_HTS_Engine_load(&m_engine, path.c_str())) return true;
  if (path.empty())
    log::Notice(kTtsLog, "No Tamil voice is installed; Tamil is spoken by the system voice.");
  else
    log::Warning(kTtsLog, log::Join("Cannot load the Tamil voice ", path, "; Tamil is spoken by the system voice."));
  Flite_HTS_Engine_clear(&m_engine);
  return false;
}

bool TarnelEngine::HasTamilVoice() { return Flite_HTS_Engine_has_voice(&m_engine); }

std::string TarnelEngine::AudioFileForString(const std::string& text, const std::string& wavPath, float speed) {
  // Set before any synthesis, and on the HTS engine only: segments spoken by the system voice do
  // not follow it.
  Flite_HTS_Engine_set_speed(&m_engine, static_cast<double>(speed));
  bool ok = false;
  // Making the scratch folder and renaming a file can both throw; the catch keeps that from
  // reaching the caller.
  try {
    ok = SpeakLine(text, wavPath);
  } catch (const std::exception& e) {
    log::Error(kTtsLog, log::Join("Cannot speak the line: ", e.what()));
  }
  if (ok) return wavPath;
  std::remove(wavPath.c_str());
  return {};
}

bool TarnelEngine::SpeakLine(const std::string& text, const std::string& wavPath) {
  TarnelPreformatterCpp preformatter;
  int count = 0;
  const std::vector<std::string> segments = preformatter.splitLineForTTSEngine(text, count);
  // A single segment goes straight to wavPath and is not resampled, so the file of an all-Tamil
  // line keeps the Tamil voice's own rate.
  if (count == 1) return SpeakSegment(segments[0], wavPath, false);

  // Segment i goes to "<name of wavPath>i" in a private scratch folder.
  ScratchFolder scratch("tarnel-line");
  const std::string stem = std::filesystem::path(wavPath).filename().string();
  std::vector<std::string> files;
  // With a count of 0 the loop does not run, and the join is given an empty list.
  for (int i = 0; i < count; ++i) {
    // For a wavPath ending in "line.wav" the parts are "line.wav0", "line.wav1" and so on, listed
    // in spoken order, which is the order of the join.
    files.push_back(scratch.File(stem + std::to_string(i)));
    if (!SpeakSegment(segments[i], files.back(), true)) return false;
  }
  return ConcatenateWAVFiles(files, wavPath);
}

bool TarnelEngine::SpeakSegment(const std::string& segment, const std::string& wavPath, bool joined) {
  // The wide copy serves the character tests and the system voice; the HTS engine gets the
  // original bytes of the segment.
  const std::wstring wide = tts::string2wstring(segment);
  const bool tamil = StringExtensions::hasOnlyTamilForTTS(wide) && !StringExtensions::hasLatin(wide);
  if (!tamil) return SystemTextToSpeech(wide, wavPath);
  if (!HasTamilVoice()) return SystemTextToSpeech(wide, wavPath, SystemVoiceLanguage::Tamil);
  if (!Flite_HTS_Engine_synthesize(&m_engine, segment.c_str(), wavPath.c_str())) return false;
  // A joined line needs every segment at the system voice's rate; a voice at
  // another rate is resampled rather than leaving the line without sound.
  if (!joined || SampleRateOf(wavPath) == kJoinRate) return true;
  // The resampler writes to a second file, which then takes the place of the first. Both are in
  // the scratch folder, so the rename stays within one file system.
  const std::string resampled = wavPath + "r";
  if (!resampleAudio(wavPath, resampled, static_cast<float>(kJoinRate))) return false;
  std::filesystem::rename(resampled, wavPath);
  return true;
}

}  // namespace velmor::tts
