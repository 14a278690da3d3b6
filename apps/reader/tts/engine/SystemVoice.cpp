/*
 * Speaks text with the platform's system voice and leaves the finished WAV file at the caller's
 * path. The speech comes back as samples in memory, is written to that path at its own rate,
 * resampled into a scratch file, and trimmed back over the first file. The inner steps report
 * failure as false or by throwing; SystemTextToSpeech turns both into false and removes what was
 * written.
 */
#include "apps/reader/tts/engine/SystemVoice.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "apps/reader/tts/TtsLog.h"
#include "apps/reader/tts/engine/ScratchFolder.h"
#include "apps/reader/tts/engine/WavFormat.h"
#include "apps/reader/tts/engine/WavUtilities.h"
#include "platform/system_voice.h"
#include "shared/log/Join.h"
#include "shared/text/StringConvert.h"

namespace velmor::tts {

namespace {

constexpr float kSystemVoiceRate = 48000.0f;
constexpr float kLeadingCut = 0.1f;

bool WriteSpeech(const velmor::platform::SystemVoiceSpeech& speech, const std::string& wavPath) {
  std::ofstream out(wavPath, std::ios::binary | std::ios::trunc);
  if (!out) {
    log::Error(kTtsLog, "Failed to create WAV file.");
    return false;
  }
  // Each sample takes two bytes, so sample i starts at byte 2 * i; 100 samples give a data size of
  // 200 in the header.
  std::vector<char> data(speech.samples.size() * 2);
  for (size_t i = 0; i < speech.samples.size(); ++i) WriteLe16(&data[2 * i], static_cast<uint16_t>(speech.samples[i]));
  writeWAVHeader(out, static_cast<uint32_t>(data.size()), speech.sampleRate);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  // Closing before the test flushes the buffered bytes, so a write that fails only at the end, as
  // on a full disk, is still seen.
  out.close();
  if (!out) {
    log::Error(kTtsLog, "Failed to create WAV file.");
    return false;
  }
  return true;
}

bool Speak(const std::wstring& text, const std::string& wavPath, SystemVoiceLanguage language) {
  velmor::platform::SystemVoiceSpeech speech;
  std::string error;
  const char* voice = language == SystemVoiceLanguage::Tamil ? "ta" : "en";
  if (!velmor::platform::SpeakWithSystemVoice(text::wstring_to_string(text), voice, speech, error)) {
    log::Error(kTtsLog, log::Join("System voice failed: ", error));
    return false;
  }
  if (!WriteSpeech(speech, wavPath)) return false;
  // The resampled copy gets its own file because each step reads one path while writing another.
  // The folder is destroyed after the return value is computed, so the trim can still read from
  // it.
  ScratchFolder scratch("tarnel-voice");
  const std::string resampled = scratch.File(std::filesystem::path(wavPath).filename().string() + "temp2");
  return resampleAudio(wavPath, resampled, kSystemVoiceRate) && trimAudioStart(resampled, wavPath, kLeadingCut);
}

}  // namespace

bool SystemTextToSpeech(const std::wstring& text, const std::string& wavPath, SystemVoiceLanguage language) {
  bool ok = false;
  // ScratchFolder's constructor can throw, and by then wavPath already holds the speech that has
  // not been resampled.
  try {
    ok = Speak(text, wavPath, language);
  } catch (const std::exception& e) {
    log::Error(kTtsLog, log::Join("System voice failed: ", e.what()));
  }
  if (!ok) std::remove(wavPath.c_str());
  return ok;
}

}  // namespace velmor::tts
