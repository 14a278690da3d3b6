// Reads the text of the window's text control aloud, line by line, and
// colours the line being spoken.
//
// Three threads take part. The UI thread starts, pauses and stops readings,
// and its 100 ms timer hands the next line to the synthesis worker while
// fewer than three spoken files wait. The synthesis worker speaks one line at
// a time into a temporary WAV file of the reader's private folder. The
// playback thread (one per reading run) takes the files in line order, plays
// them, deletes each once played, and reaches the window only through posted
// events: wxEVT_HIGHLIGHT_TEXT to this handler, wxEVT_DONE_READING to the
// window after the last line.
//
// The text control and the window must outlive the reader.
#pragma once

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_output.h"

class wxTextCtrl;
class wxWindow;

namespace velmor::reader {

class SynthesisWorker;

class AudioReader : public wxEvtHandler {
 public:
  enum State { kStopped = 0, kReading = 1, kPaused = 2 };
  // The queue entry of a line with nothing to say (or that could not be
  // spoken): coloured, then skipped without sound.
  static constexpr const char* kNoAudioFile = "no_audio_file";

  // What the playback thread observes of the sound: when a line's first and
  // last samples went to the device, and when it fell silent after a pause
  // or a stop.
  struct PlaybackNote {
    enum class Kind { LineStarted, LineEnded, Silenced };
    Kind kind;
    std::size_t line;
    std::chrono::steady_clock::time_point when;
  };
  using PlaybackObserver = std::function<void(const PlaybackNote&)>;

  AudioReader(wxTextCtrl* textCtrl, wxWindow* frame);
  ~AudioReader() override;
  AudioReader(const AudioReader&) = delete;
  AudioReader& operator=(const AudioReader&) = delete;

  // UI thread only. Start reads from the caret's line when stopped and
  // resumes the paused line from its beginning when paused; Pause stops the
  // sound at once; Stop ends any reading and puts the caret back.
  void StartReading();
  void PauseReading();
  void StopReading();
  int GetState() const { return m_state; }
  // True while the reading run `run` (a wxEVT_DONE_READING's extra long) is
  // the one going on.
  bool IsCurrentRun(long run) const;

  // Called on the playback thread; set it while stopped.
  void SetPlaybackObserver(PlaybackObserver observer) { m_observer = std::move(observer); }
  // The private folder (mode 0700) of this reader's temporary WAV files,
  // removed with the reader.
  const std::filesystem::path& AudioFolder() const { return m_audioFolder; }

  static std::string GetVoiceFilePath();

 private:
  struct QueuedFile {
    std::size_t line;
    std::string file;
  };

  void SynthesizeNextLine();
  void OnLineSynthesized(unsigned long run, std::size_t index, const std::string& path, const std::string& file);
  void QueueEntry(std::size_t index, const std::string& entry);
  void ClearAudioBuffer();
  std::string GetNextAudioFile();
  void PlayWavFile(const std::string& path);
  void PlaybackThread(unsigned long run);
  void JoinPlaybackThread();
  void PostHighlight(long index);
  void OnSynthesisTimer(wxTimerEvent& event);
  void OnHighlightText(wxCommandEvent& event);
  void ClearAllHighlights();
  std::string GetUniqueAudioFilePath() const;

  wxTextCtrl* m_textCtrl;
  wxWindow* m_frame;
  wxTimer m_synthesisTimer;
  std::vector<wxString> m_lines;
  std::size_t m_synthesisLineIndex = 0;
  std::size_t m_pausedLineIndex = 0;
  std::atomic<std::size_t> m_playbackLineIndex{0};
  std::thread m_playbackThread;
  std::deque<QueuedFile> m_audioQueue;
  mutable std::mutex m_mutex;
  std::condition_variable m_cv;
  const std::size_t m_maxQueuedFiles = 3;
  velmor::platform::AudioOutput m_audioOutput;
  std::atomic<int> m_state{kStopped};
  long m_savedInsertionPoint = -1;
  // Counts reading runs (a start, a resume, a stop each begin a new one), so
  // that a line spoken for an earlier run is thrown away.
  unsigned long m_run = 0;
  bool m_synthesisInFlight = false;
  std::filesystem::path m_audioFolder;
  PlaybackObserver m_observer;
  std::unique_ptr<SynthesisWorker> m_worker;
};

}  // namespace velmor::reader
