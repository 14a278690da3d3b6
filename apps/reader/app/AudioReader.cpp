/*
 * Runs the UI thread's side of a reading. Each start, resume or stop raises m_run under the mutex,
 * so results and events of an earlier run are known by their number. A start or resume settles the
 * first line, offers it to the synthesis worker, then starts the timer and a new playback thread.
 * A pause leaves the old thread unjoined; the next resume or stop joins it before the indexes and
 * queue are reset.
 */
#include "apps/reader/app/AudioReader.h"

#include <wx/textctrl.h>

#include <algorithm>
#include <exception>
#include <system_error>

#include "apps/reader/app/ReaderEvents.h"
#include "apps/reader/app/ReaderLines.h"
#include "apps/reader/app/ReaderLog.h"
#include "apps/reader/app/SynthesisWorker.h"
#include "apps/reader/tts/engine/TamilVoicePath.h"
#include "apps/reader/tts/engine/TarnelEngine.h"
#include "platform/private_dir.h"
#include "shared/log/Join.h"

namespace velmor::reader {

AudioReader::AudioReader(wxTextCtrl* textCtrl, wxWindow* frame)
    : m_textCtrl(textCtrl), m_frame(frame), m_synthesisTimer(this) {
  auto engine = std::make_unique<tts::TarnelEngine>();
  // Without a Tamil voice the engine speaks Tamil with the system voice.
  engine->LoadVoiceFile(GetVoiceFilePath());
  m_worker = std::make_unique<SynthesisWorker>(std::move(engine));
  try {
    m_audioFolder = velmor::platform::MakePrivateTempDir("tarnel-reader");
  } catch (const std::exception& error) {
    log::Error(kReaderLog, log::Join("Cannot make the folder for the spoken lines: ", error.what()));
  }
  Bind(wxEVT_TIMER, &AudioReader::OnSynthesisTimer, this, m_synthesisTimer.GetId());
  Bind(wxEVT_HIGHLIGHT_TEXT, &AudioReader::OnHighlightText, this);
}

// Playback is joined and the worker gone before the folder is removed, as both threads use files
// in it.
AudioReader::~AudioReader() {
  StopReading();
  // Finishes the line in hand; it is thrown away, as the run has ended.
  m_worker.reset();
  if (!m_audioFolder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(m_audioFolder, ignored);
  }
}

std::string AudioReader::GetVoiceFilePath() { return tts::TamilVoiceFilePath(); }

// The state alone would not do: a new reader's first run is number 2 (StopReading adds one, then
// StartReading), and after a stop and a new start it is 5, so a late event of run 2 is refused.
bool AudioReader::IsCurrentRun(long run) const {
  std::lock_guard lock(m_mutex);
  return m_state == kReading && static_cast<unsigned long>(run) == m_run;
}

void AudioReader::StartReading() {
  if (m_state == kReading) return;
  if (m_state == kStopped) {
    // The old caret is still saved after a stop; without -1 here, StopReading would move the caret
    // back there and this reading would begin at the wrong place.
    m_savedInsertionPoint = -1;
    StopReading();
    const wxString text = m_textCtrl->GetValue();
    // Replaced while no playback thread is alive, since that thread reads m_lines without the
    // mutex.
    m_lines = SplitIntoLines(text);
    const long caret = m_textCtrl->GetInsertionPoint();
    m_savedInsertionPoint = caret;
    const long start = ReadingStartPosition(caret, static_cast<long>(text.length()));
    if (start != caret) m_textCtrl->SetInsertionPoint(start);
    const std::size_t startLine = LineAtPosition(m_lines, start);
    std::lock_guard lock(m_mutex);
    m_state = kReading;
    ++m_run;
    m_synthesisLineIndex = startLine;
    m_playbackLineIndex = startLine;
    ClearAudioBuffer();
  } else {
    // Resume: the playback thread ended within a buffer of the pause.
    JoinPlaybackThread();
    std::lock_guard lock(m_mutex);
    m_state = kReading;
    ++m_run;
    m_synthesisLineIndex = m_pausedLineIndex;
    m_playbackLineIndex = m_pausedLineIndex;
    log::Debug(kReaderLog, [&] { return "resuming from m_playbackLineIndex = " + std::to_string(m_pausedLineIndex); });
    ClearAudioBuffer();
  }
  m_audioOutput.Resume();
  unsigned long run;
  {
    std::lock_guard lock(m_mutex);
    run = m_run;
    // The first line goes to the worker now rather than at the first tick.
    if (m_audioQueue.empty() && !m_synthesisInFlight && m_synthesisLineIndex < m_lines.size()) SynthesizeNextLine();
  }
  m_synthesisTimer.Start(100);
  m_playbackThread = std::thread(&AudioReader::PlaybackThread, this, run);
}

void AudioReader::PauseReading() {
  if (m_state != kReading) return;
  m_synthesisTimer.Stop();
  {
    std::lock_guard lock(m_mutex);
    m_state = kPaused;
    m_pausedLineIndex = m_playbackLineIndex;
  }
  log::Debug(kReaderLog, [&] { return "Pause hit! m_pausedLineIndex = " + std::to_string(m_pausedLineIndex); });
  m_audioOutput.Interrupt();
  m_cv.notify_all();
}

// The state changes and the waiting thread is woken before the join, which could otherwise wait
// for good on an empty queue.
void AudioReader::StopReading() {
  {
    std::lock_guard lock(m_mutex);
    m_state = kStopped;
    ++m_run;
  }
  m_synthesisTimer.Stop();
  m_cv.notify_all();
  m_audioOutput.Interrupt();
  JoinPlaybackThread();
  if (m_savedInsertionPoint >= 0)
    m_textCtrl->SetInsertionPoint(std::min(m_savedInsertionPoint, m_textCtrl->GetLastPosition()));
  {
    std::lock_guard lock(m_mutex);
    ClearAudioBuffer();
    m_synthesisLineIndex = 0;
    m_pausedLineIndex = 0;
  }
  PostHighlight(-1);
  m_textCtrl->SelectNone();
}

void AudioReader::JoinPlaybackThread() {
  if (!m_playbackThread.joinable()) {
    log::Debug(kReaderLog, "Thread is not joinable.");
    return;
  }
  log::Debug(kReaderLog, "Thread is joinable, attempting to join...");
  try {
    m_playbackThread.join();
    log::Debug(kReaderLog, "Thread joined successfully.");
  } catch (const std::system_error& error) {
    log::Debug(kReaderLog, [&] { return std::string("Failed to join thread: ") + error.what(); });
  }
}

}  // namespace velmor::reader
