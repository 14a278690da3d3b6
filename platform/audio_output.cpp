#include "platform/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/platform_log.h"

namespace velmor::platform {

// What the device's callback (on SDL's audio thread) and the playing thread
// share, under `mutex`.
struct AudioOutput::Impl {
  std::mutex mutex;
  std::condition_variable changed;
  bool interrupted = false;
  // The clip being played; null between files.
  const Uint8* clip = nullptr;
  Uint32 length = 0, position = 0;
  Timing timing;

  // Used by the playing thread only.
  bool sdlReady = false;
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec spec{};

  static void SDLCALL Feed(void* user, Uint8* stream, int size);
  bool Ready();
  bool OpenFor(const SDL_AudioSpec& wanted);
  bool Load(const std::string& path, std::vector<Uint8>& samples);
  void CloseDevice(bool playOut);
  // Waits up to `ms` unless interrupted; true when interrupted.
  bool WaitOrInterrupted(int ms);
};

void SDLCALL AudioOutput::Impl::Feed(void* user, Uint8* stream, int size) {
  auto* self = static_cast<Impl*>(user);
  Uint32 given = 0;
  {
    std::lock_guard lock(self->mutex);
    if (self->clip && self->interrupted) {
      if (self->timing.silenced == Clock::time_point()) self->timing.silenced = Clock::now();
    } else if (self->clip && self->position < self->length) {
      given = std::min(static_cast<Uint32>(size), self->length - self->position);
      std::memcpy(stream, self->clip + self->position, given);
      if (self->position == 0) self->timing.firstSample = Clock::now();
      self->position += given;
      if (self->position == self->length) self->timing.lastSample = Clock::now();
    }
  }
  std::memset(stream + given, self->spec.silence, static_cast<size_t>(size) - given);
  self->changed.notify_all();
}

bool AudioOutput::Impl::Ready() {
  if (sdlReady) return true;
  // The program keeps its own signal handling (SDL would turn SIGINT and
  // SIGTERM into events nobody reads).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tarnel Reader");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Error(kPlatformLog, std::string("Could not initialize SDL: ") + SDL_GetError());
    return false;
  }
  sdlReady = true;
  return true;
}

bool AudioOutput::Impl::OpenFor(const SDL_AudioSpec& wanted) {
  SDL_AudioSpec request = wanted;
  // A buffer of about 20 ms: an interruption is heard within that.
  request.samples = 256;
  while (request.samples * 2 <= wanted.freq / 40) request.samples *= 2;
  request.callback = &Impl::Feed;
  request.userdata = this;
  SDL_AudioSpec obtained{};
  device = SDL_OpenAudioDevice(nullptr, 0, &request, &obtained, 0);
  if (device == 0) {
    log::Error(kPlatformLog, std::string("Could not open audio device: ") + SDL_GetError());
    return false;
  }
  spec = obtained;
  SDL_PauseAudioDevice(device, 0);
  return true;
}

// The file's samples in the open device's format. The device is opened with
// the format of the first file of a reading and stays open, so that lines
// follow each other without the pause of opening it again; a file in another
// format is converted.
bool AudioOutput::Impl::Load(const std::string& path, std::vector<Uint8>& samples) {
  SDL_AudioSpec file{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &file, &data, &length)) {
    log::Error(kPlatformLog, std::string("Could not open WAV file: ") + SDL_GetError());
    return false;
  }
  bool ok = device || OpenFor(file);
  SDL_AudioCVT cvt{};
  const int needed =
      ok ? SDL_BuildAudioCVT(&cvt, file.format, file.channels, file.freq, spec.format, spec.channels, spec.freq) : 0;
  if (needed < 0) {
    log::Error(kPlatformLog, std::string("Could not convert audio data: ") + SDL_GetError());
    ok = false;
  } else if (needed == 0) {
    samples.assign(data, data + length);
  } else {
    samples.assign(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult), 0);
    std::copy(data, data + length, samples.begin());
    cvt.buf = samples.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) != 0) {
      log::Error(kPlatformLog, std::string("Could not convert audio data: ") + SDL_GetError());
      ok = false;
    }
    samples.resize(static_cast<std::size_t>(cvt.len_cvt));
  }
  SDL_FreeWAV(data);
  return ok;
}

bool AudioOutput::Impl::WaitOrInterrupted(int ms) {
  std::unique_lock lock(mutex);
  return changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return interrupted; });
}

void AudioOutput::Impl::CloseDevice(bool playOut) {
  if (!device) return;
  // The last buffer the callback filled is still being played.
  if (playOut && spec.freq > 0) WaitOrInterrupted(static_cast<int>(spec.samples * 2000 / spec.freq) + 10);
  SDL_CloseAudioDevice(device);
  device = 0;
}

AudioOutput::AudioOutput() : m_impl(std::make_unique<Impl>()) {}

AudioOutput::~AudioOutput() { Close(); }

bool AudioOutput::Play(const std::string& wavPath, Timing* timing,
                       const std::function<void(Clock::time_point)>& started) {
  Impl& d = *m_impl;
  {
    std::lock_guard lock(d.mutex);
    if (d.interrupted) return true;
  }
  if (!d.Ready()) return false;
  std::vector<Uint8> samples;
  if (!d.Load(wavPath, samples)) return false;
  Timing played;
  bool toldStarted = false;
  {
    std::unique_lock lock(d.mutex);
    d.timing = {};
    d.clip = samples.data();
    d.length = static_cast<Uint32>(samples.size());
    d.position = 0;
    while (!d.interrupted && d.position < d.length) {
      d.changed.wait(lock);
      if (started && !toldStarted && d.timing.firstSample != Clock::time_point()) {
        toldStarted = true;
        const Clock::time_point first = d.timing.firstSample;
        lock.unlock();
        started(first);
        lock.lock();
      }
    }
    if (d.interrupted) {
      // Until the device has played its silence (at most a buffer or two).
      d.changed.wait_for(lock, std::chrono::milliseconds(200),
                         [&d] { return d.timing.silenced != Clock::time_point(); });
    }
    d.clip = nullptr;
    played = d.timing;
  }
  // A file short enough to go in one buffer.
  if (started && !toldStarted && played.firstSample != Clock::time_point()) started(played.firstSample);
  if (timing) *timing = played;
  return true;
}

void AudioOutput::Close() {
  Impl& d = *m_impl;
  d.CloseDevice(true);
  if (d.sdlReady) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  d.sdlReady = false;
}

void AudioOutput::Interrupt() {
  {
    std::lock_guard lock(m_impl->mutex);
    m_impl->interrupted = true;
  }
  m_impl->changed.notify_all();
}

void AudioOutput::Resume() {
  std::lock_guard lock(m_impl->mutex);
  m_impl->interrupted = false;
}

}  // namespace velmor::platform
