// Sound output for the reader: WAV files played on the default output device
// (SDL2's audio).
//
// One thread plays (Play, Close); only that thread opens, feeds and closes
// the device. Any other thread may Interrupt: the device then plays silence
// from its next buffer on (a few tens of milliseconds) and Play returns, so
// a pause or a stop never waits for the end of a line and never closes a
// device another thread is using.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace velmor::platform {

class AudioOutput {
 public:
  using Clock = std::chrono::steady_clock;
  // When the device took the file's first and last samples, and when it
  // played silence after an interruption; a default time point for what did
  // not happen.
  struct Timing {
    Clock::time_point firstSample, lastSample, silenced;
  };

  AudioOutput();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Plays the WAV file and returns once the device has taken its last sample
  // (the next file then follows without a gap) or Interrupt was called;
  // `started`, when given, is called on this thread as soon as the device
  // has taken the first samples. Opens
  // the audio subsystem and the device, in this file's format, on first use
  // (a later file in another format is converted). Returns false when the
  // file cannot be played, after writing one line to standard error: the
  // step ("Could not initialize SDL: ", "Could not open WAV file: ", "Could
  // not open audio device: ", "Could not convert audio data: ") followed by
  // SDL's error.
  bool Play(const std::string& wavPath, Timing* timing = nullptr,
            const std::function<void(Clock::time_point)>& started = {});

  // Lets the device play out what it holds (unless interrupted), closes it
  // and shuts the audio subsystem down. Play opens them again.
  void Close();

  // Any thread: silence from the device's next buffer, and Play returns at
  // once (now and later) until Resume.
  void Interrupt();
  // Ends an interruption; call it while nothing plays.
  void Resume();

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace velmor::platform
