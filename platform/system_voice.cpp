/*
 * Turns text into samples with espeak-ng in its synchronous mode. SpeakWithSystemVoice holds one
 * mutex for the whole call, sets the library up on first use, selects the voice and passes the
 * caller's sample vector along as user data. CollectSamples finds the vector again in the events
 * and appends each block to it.
 */
#include "platform/system_voice.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <mutex>

namespace velmor::platform {
namespace {

std::mutex gEspeakMutex;
bool gTried = false;
bool gInitialised = false;
std::string gInitError;
uint32_t gSampleRate = 0;

std::string StatusText(espeak_ng_STATUS status) {
  char buffer[512] = {};
  espeak_ng_GetStatusCodeMessage(status, buffer, sizeof buffer);
  return buffer;
}

int CollectSamples(short* wav, int count, espeak_EVENT* events) {
  // A call may bring no samples, as at the end of the speech; it adds nothing.
  if (wav && count > 0 && events && events->user_data) {
    auto* samples = static_cast<std::vector<int16_t>*>(events->user_data);
    samples->insert(samples->end(), wav, wav + count);
  }
  return 0;  // go on
}

// Loads espeak-ng once per process, with its output handed to us rather than
// to a sound device.
// A failure is remembered: espeak-ng is not set up twice in one process.
bool Initialise(std::string& error) {
  if (gTried) {
    error = gInitError;
    return gInitialised;
  }
  // Set before the work, so that a failure below counts as the one try.
  gTried = true;
  espeak_ng_InitializePath(nullptr);
  espeak_ng_ERROR_CONTEXT context = nullptr;
  espeak_ng_STATUS status = espeak_ng_Initialize(&context);
  espeak_ng_ClearErrorContext(&context);
  if (status == ENS_OK) status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
  if (status != ENS_OK) {
    gInitError = error = StatusText(status);
    return false;
  }
  espeak_SetSynthCallback(&CollectSamples);
  gSampleRate = static_cast<uint32_t>(espeak_ng_GetSampleRate());
  gInitialised = true;
  return true;
}

}  // namespace

bool SpeakWithSystemVoice(const std::string& utf8Text, const std::string& voiceName, SystemVoiceSpeech& speech,
                          std::string& error) {
  std::lock_guard<std::mutex> lock(gEspeakMutex);
  if (!Initialise(error)) return false;
  espeak_ng_STATUS status = espeak_ng_SetVoiceByName(voiceName.c_str());
  if (status != ENS_OK) {
    error = "voice \"" + voiceName + "\": " + StatusText(status);
    return false;
  }
  // Cleared only once the voice is set: an earlier failure leaves `speech` as the caller passed
  // it.
  speech.samples.clear();
  speech.sampleRate = gSampleRate;
  // The size counts the ending zero byte too. The last argument comes back as `user_data` in the
  // events.
  status = espeak_ng_Synthesize(utf8Text.c_str(), utf8Text.size() + 1, 0, POS_CHARACTER, 0,
                                espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, &speech.samples);
  if (status == ENS_OK) status = espeak_ng_Synchronize();
  if (status != ENS_OK) {
    error = StatusText(status);
    return false;
  }
  return true;
}

}  // namespace velmor::platform
