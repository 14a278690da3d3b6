// The playback thread of a reading run, and the colouring of the line it
// plays (on the UI thread).
#include <wx/textctrl.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdio>

#include "apps/reader/app/AudioReader.h"
#include "apps/reader/app/ReaderEvents.h"
#include "apps/reader/app/ReaderLines.h"
#include "apps/reader/app/ReaderLog.h"

namespace velmor::reader {

void AudioReader::PlaybackThread(unsigned long run) {
  while (m_state == kReading && m_playbackLineIndex < m_lines.size()) {
    const std::string entry = GetNextAudioFile();
    // Empty means that a pause or stop ended the wait; the loop's test then ends the run.
    if (entry.empty()) continue;
    const std::size_t index = m_playbackLineIndex;
    PostHighlight(static_cast<long>(index));
    log::Debug(kReaderLog, [&] {
      return "Reading line " + std::to_string(index) + ": " + m_lines[index].utf8_string() + ": " + entry;
    });
    if (entry != kNoAudioFile) {
      PlayWavFile(entry);
      // Once taken from the queue the file is out of ClearAudioBuffer's reach, so it is deleted
      // here even if playing failed or was cut short.
      std::remove(entry.c_str());
    }
    m_playbackLineIndex = index + 1;
    log::Debug(kReaderLog, [&] { return "Increamented m_playbackLineIndex to " + std::to_string(index + 1); });
  }
  PostHighlight(-1);
  // The last line plays out before the window hears the reading is done.
  m_audioOutput.Close();
  // A stop during Close must not count as a finished reading, so the state is looked at again.
  if (m_state == kReading) {
    wxCommandEvent done(wxEVT_DONE_READING);
    done.SetExtraLong(static_cast<long>(run));
    m_frame->GetEventHandler()->AddPendingEvent(done);
  }
}

std::string AudioReader::GetNextAudioFile() {
  std::unique_lock lock(m_mutex);
  // A pause or a stop leaves what waits in the queue for the next run.
  m_cv.wait(lock, [this] { return m_state != kReading || !m_audioQueue.empty(); });
  if (m_state != kReading) return {};
  QueuedFile next = std::move(m_audioQueue.front());
  m_audioQueue.pop_front();
  return next.file;
}

void AudioReader::PlayWavFile(const std::string& path) {
  using Kind = PlaybackNote::Kind;
  const std::size_t line = m_playbackLineIndex;
  std::function<void(std::chrono::steady_clock::time_point)> started;
  if (m_observer) started = [this, line](auto when) { m_observer({Kind::LineStarted, line, when}); };
  velmor::platform::AudioOutput::Timing timing;
  if (!m_audioOutput.Play(path, &timing, started) || !m_observer) return;
  // A time left at its default counts as not reported, and no note is sent for it.
  const std::chrono::steady_clock::time_point none;
  if (timing.lastSample != none) m_observer({Kind::LineEnded, line, timing.lastSample});
  if (timing.silenced != none) m_observer({Kind::Silenced, line, timing.silenced});
}

// Used from both the UI and the playback thread; the colouring itself waits for the UI thread. An
// index of -1 just clears.
void AudioReader::PostHighlight(long index) {
  wxCommandEvent event(wxEVT_HIGHLIGHT_TEXT);
  event.SetInt(static_cast<int>(index));
  AddPendingEvent(event);
}

void AudioReader::OnHighlightText(wxCommandEvent& event) {
  ClearAllHighlights();
  const int index = event.GetInt();
  if (index < 0 || static_cast<std::size_t>(index) >= m_lines.size()) return;
  // The text may have been cleared or shortened since the reading began.
  const long last = m_textCtrl->GetLastPosition();
  // If the text was cut to 10 characters and the line began at 14, start and end both become 10
  // and nothing is coloured.
  const long start = std::min(LineStart(m_lines, static_cast<std::size_t>(index)), last);
  const long end = std::min(start + static_cast<long>(m_lines[static_cast<std::size_t>(index)].length()), last);
  if (start < end) m_textCtrl->SetStyle(start, end, wxTextAttr(*wxRED));
}

void AudioReader::ClearAllHighlights() {
  const long last = m_textCtrl->GetLastPosition();
  if (last <= 0) return;
  m_textCtrl->Freeze();
  m_textCtrl->SetStyle(0, last, wxTextAttr(m_textCtrl->GetForegroundColour(), m_textCtrl->GetBackgroundColour()));
  m_textCtrl->Thaw();
}

}  // namespace velmor::reader
