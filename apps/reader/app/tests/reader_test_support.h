// What the reader's window tests share: a generated Tamil voice (exact
// speech lengths, no system voice needed for Tamil), a recorder of the
// reader's events and of the sound it played, and files in its folder.
#pragma once

#include <wx/event.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "apps/reader/app/AudioReader.h"
#include "apps/reader/app/ReaderEvents.h"
#include "apps/reader/tts/engine/tests/test_voices.h"
#include "testing/gui_test_support.h"

namespace velmor::reader::testing {

using Note = AudioReader::PlaybackNote;

// Points the reader at a generated Tamil voice (before a reader is made),
// written into the test's own folder.
inline void UseGeneratedVoice() {
  const std::string voice = tts::testing::Generated();
  setenv("VELMOR_TAMIL_VOICE", voice.c_str(), 1);
}

// Records the highlight events (in order), the sound the playback thread
// observed and the ends of readings the window was told of.
class Recorder {
 public:
  void Attach(AudioReader& reader, wxEvtHandler& window) {
    // Bound after the reader's own handler, so called first; Skip lets the
    // reader colour the line.
    reader.Bind(wxEVT_HIGHLIGHT_TEXT, [this](wxCommandEvent& event) {
      highlights.push_back(event.GetInt());
      event.Skip();
    });
    window.Bind(wxEVT_DONE_READING, [this](wxCommandEvent& event) {
      done.push_back(event.GetExtraLong());
      event.Skip();
    });
    reader.SetPlaybackObserver([this](const Note& note) {
      std::lock_guard lock(m_mutex);
      m_notes.push_back(note);
    });
  }

  std::vector<Note> Notes() const {
    std::lock_guard lock(m_mutex);
    return m_notes;
  }
  // The lines whose sound started, in order.
  std::vector<std::size_t> Started() const {
    std::vector<std::size_t> lines;
    for (const Note& note : Notes())
      if (note.kind == Note::Kind::LineStarted) lines.push_back(note.line);
    return lines;
  }
  bool HasNote(Note::Kind kind, std::size_t line) const {
    const auto notes = Notes();
    return std::any_of(notes.begin(), notes.end(), [&](const Note& n) { return n.kind == kind && n.line == line; });
  }
  bool WaitForNote(Note::Kind kind, std::size_t line, int timeoutMs = velmor::testing::kPatienceMs) const {
    return velmor::testing::WaitFor([&] { return HasNote(kind, line); }, timeoutMs);
  }

  std::vector<int> highlights;
  std::vector<long> done;

 private:
  mutable std::mutex m_mutex;
  std::vector<Note> m_notes;
};

inline std::set<std::string> FilesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    names.insert(entry.path().filename().string());
  return names;
}

// True when the characters [from, to) are shown in red.
inline bool IsRed(wxTextCtrl* text, long from, long to) {
  for (long i = from; i < to; ++i) {
    wxTextAttr style;
    if (!text->GetStyle(i, style) || style.GetTextColour() != *wxRED) return false;
  }
  return from < to;
}

}  // namespace velmor::reader::testing
