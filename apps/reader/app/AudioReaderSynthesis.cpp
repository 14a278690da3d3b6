// The reader's side of synthesis: the timer that hands lines to the worker,
// the queue of spoken files, and the files' names.
#include <cstdio>

#include "apps/reader/app/AudioFileNames.h"
#include "apps/reader/app/AudioReader.h"
#include "apps/reader/app/ReaderLines.h"
#include "apps/reader/app/ReaderLog.h"
#include "apps/reader/app/SynthesisWorker.h"
#include "shared/log/Join.h"

namespace velmor::reader {

void AudioReader::OnSynthesisTimer(wxTimerEvent&) {
  if (m_state != kReading) return;
  bool finished = false;
  {
    std::lock_guard lock(m_mutex);
    if (!m_synthesisInFlight && m_audioQueue.size() < m_maxQueuedFiles && m_synthesisLineIndex < m_lines.size()) {
      log::Debug(kReaderLog, [&] { return "Synthesizing line " + std::to_string(m_synthesisLineIndex); });
      SynthesizeNextLine();
      return;
    }
    finished = m_audioQueue.empty() && !m_synthesisInFlight && m_synthesisLineIndex >= m_lines.size();
  }
  if (finished) {
    m_synthesisTimer.Stop();
    m_cv.notify_all();
  }
}

// With m_mutex held.
void AudioReader::SynthesizeNextLine() {
  const std::size_t index = m_synthesisLineIndex;
  const wxString line = TrimLineCompletely(m_lines[index]);
  log::Debug(kReaderLog, [&] { return "Synthesizing line " + std::to_string(index) + ": " + line.utf8_string(); });
  if (line.empty()) {
    QueueEntry(index, kNoAudioFile);
    return;
  }
  const std::string path = GetUniqueAudioFilePath();
  if (path.empty()) {
    log::Error(kReaderLog, log::Join("Cannot make a temporary audio file for line ", index));
    QueueEntry(index, kNoAudioFile);
    return;
  }
  m_synthesisInFlight = true;
  const unsigned long run = m_run;
  m_worker->Submit(line.utf8_string(), path,
                   [this, run, index, path](const std::string& file) { OnLineSynthesized(run, index, path, file); });
}

// On the worker's thread.
void AudioReader::OnLineSynthesized(unsigned long run, std::size_t index, const std::string& path,
                                    const std::string& file) {
  {
    std::lock_guard lock(m_mutex);
    m_synthesisInFlight = false;
    if (run == m_run) {
      // A line that could not be spoken is skipped like an empty one.
      const std::string entry = file.empty() ? kNoAudioFile : file;
      log::Debug(kReaderLog, [&] { return "    audioFile : " + entry; });
      QueueEntry(index, entry);
      return;
    }
  }
  // Spoken for a reading that has been stopped or resumed meanwhile.
  std::remove(path.c_str());
}

// With m_mutex held.
void AudioReader::QueueEntry(std::size_t index, const std::string& entry) {
  m_audioQueue.push_back({index, entry});
  m_synthesisLineIndex = index + 1;
  m_cv.notify_one();
}

// With m_mutex held. The marker names no file, so it is never deleted.
void AudioReader::ClearAudioBuffer() {
  for (const QueuedFile& queued : m_audioQueue)
    if (queued.file != kNoAudioFile) std::remove(queued.file.c_str());
  m_audioQueue.clear();
}

std::string AudioReader::GetUniqueAudioFilePath() const { return CreateUniqueAudioFile(m_audioFolder); }

}  // namespace velmor::reader
