// Speed of a reading in the reader, with SDL2's dummy audio driver (which
// plays in real time) and the slt voice standing in for a Tamil HTS voice's
// cost. Targets:
//  - gap between two lines (the device took the last sample of one line to
//    the first sample of the next) at most 150 ms;
//  - silence within 100 ms of a pause or a stop;
//  - the window answering events within 100 ms while lines are synthesised.
// The program runs on a private X server (Xvfb) of its own.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "apps/reader/app/AudioReader.h"
#include "apps/reader/app/ReaderEvents.h"
#include "bench/report/BenchReport.h"
#include "testing/gui_test_support.h"
#include "testing/private_display.h"
#include "testing/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
using Note = velmor::reader::AudioReader::PlaybackNote;

constexpr const char* kSltVoice =
    "/usr/share/festival/voices/us/cmu_us_slt_arctic_hts/hts/cmu_us_slt_arctic_hts.htsvoice";

const char* const kMixedLines[] = {
    "இன்று காலை நான் பள்ளிக்குச் சென்றேன்",
    "Meeting இன்று மாலை ஐந்து மணிக்கு நடக்கும்",
    "தமிழ் மொழி மிகவும் பழமையானது, it is a classical language",
    "இந்தப் புத்தகத்தின் விலை ₹500 மட்டுமே",
    "அவர் நேற்று ஒரு email அனுப்பினார்",
    "மழை பெய்ததால் சாலைகள் ஈரமாக இருந்தன",
    "Please call me on my கைப்பேசி tomorrow",
    "நாங்கள் 2024 ஆம் ஆண்டு சென்னைக்குச் சென்றோம்",
    "The weather is nice today, வெயில் அதிகம் இல்லை",
    "குழந்தைகள் பூங்காவில் விளையாடுகிறார்கள்",
    "அம்மா சமையலறையில் இட்லி செய்கிறார்",
    "Our train leaves at 10:30 from Chennai Central",
    "வள்ளுவர் எழுதிய திருக்குறள் உலகப் புகழ் பெற்றது",
    "இந்த software update மிகவும் பயனுள்ளதாக இருக்கிறது",
    "மாணவர்கள் தேர்வுக்குத் தயாராகிறார்கள்",
    "கோவில் திருவிழா அடுத்த வாரம் தொடங்குகிறது",
    "I will send the report before Friday",
    "வெப்பநிலை இன்று 32°C ஆக இருந்தது",
    "நூலகத்தில் புதிய புத்தகங்கள் வந்துள்ளன",
    "Thank you, மீண்டும் சந்திப்போம்",
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A window with the text, its reader and what the reader observed.
class Reading {
 public:
  Reading() {
    m_frame = new wxFrame(nullptr, wxID_ANY, "Reader benchmark", wxPoint(0, 0), wxSize(600, 400));
    m_text = new wxTextCtrl(m_frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE | wxTE_RICH2);
    wxString text;
    for (const char* line : kMixedLines) text += wxString::FromUTF8(line) + "\n";
    m_text->SetValue(text);
    m_text->SetInsertionPoint(0);
    m_frame->Show();
    m_reader = std::make_unique<velmor::reader::AudioReader>(m_text, m_frame);
    m_reader->SetPlaybackObserver([this](const Note& note) {
      std::lock_guard lock(m_mutex);
      m_notes.push_back(note);
    });
    m_frame->Bind(velmor::reader::wxEVT_DONE_READING, [this](wxCommandEvent&) { m_done = true; });
    // Shown and painted (fonts loaded) before anything is measured, as when
    // a user presses Read.
    velmor::testing::RunEventLoopFor(500);
  }
  ~Reading() {
    m_reader.reset();
    m_frame->Destroy();
    velmor::testing::RunEventLoopFor(20);
  }
  velmor::reader::AudioReader& reader() { return *m_reader; }
  bool done() const { return m_done; }
  std::vector<Note> Notes() {
    std::lock_guard lock(m_mutex);
    return m_notes;
  }
  std::optional<Clock::time_point> When(Note::Kind kind, std::size_t line) {
    for (const Note& note : Notes())
      if (note.kind == kind && note.line == line) return note.when;
    return std::nullopt;
  }

 private:
  wxFrame* m_frame;
  wxTextCtrl* m_text;
  std::unique_ptr<velmor::reader::AudioReader> m_reader;
  std::mutex m_mutex;
  std::vector<Note> m_notes;
  bool m_done = false;
};

// Posts an event to the window every 20 ms from another thread and keeps the
// longest wait before the window handled one.
class UiProbe {
 public:
  UiProbe()
      : m_thread([this] {
          while (!m_stop) {
            const Clock::time_point posted = Clock::now();
            wxTheApp->CallAfter([this, posted] {
              const double waited = Ms(Clock::now() - posted);
              double seen = m_longest;
              while (waited > seen && !m_longest.compare_exchange_weak(seen, waited)) {
              }
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  ~UiProbe() {
    m_stop = true;
    m_thread.join();
  }
  double Longest() const { return m_longest; }

 private:
  std::atomic<bool> m_stop{false};
  std::atomic<double> m_longest{0};
  std::thread m_thread;
};

// The whole reading of the 20 lines.
void BM_ReadTwentyMixedLines(benchmark::State& state) {
  std::vector<double> gaps;
  double firstSound = 0, ui = 0;
  for (auto _ : state) {
    velmor::testing::CaptureFd quiet(1);  // the engine's chatter
    Reading reading;
    UiProbe probe;
    const Clock::time_point start = Clock::now();
    reading.reader().StartReading();
    if (!velmor::testing::WaitFor([&] { return reading.done(); }, 300000))
      state.SkipWithError("the reading did not end");
    ui = std::max(ui, probe.Longest());
    if (auto first = reading.When(Note::Kind::LineStarted, 0)) firstSound = Ms(*first - start);
    // Between consecutive lines with sound (a line of only a newline
    // between them has none).
    std::optional<Clock::time_point> lastEnd;
    for (const Note& note : reading.Notes()) {
      if (note.kind == Note::Kind::LineStarted && lastEnd) gaps.push_back(Ms(note.when - *lastEnd));
      if (note.kind == Note::Kind::LineEnded) lastEnd = note.when;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(gaps.begin(), gaps.end());
  state.counters["gaps"] = static_cast<double>(gaps.size());
  state.counters["gap_max_ms"] = gaps.empty() ? 0 : gaps.back();
  state.counters["gap_median_ms"] = gaps.empty() ? 0 : gaps[gaps.size() / 2];
  state.counters["first_sound_ms"] = firstSound;
  state.counters["ui_wait_max_ms"] = ui;
  state.SetLabel("targets: gap <= 150 ms, ui wait <= 100 ms");
}
BENCHMARK(BM_ReadTwentyMixedLines)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// Pause and stop while a line plays: from the call to the device playing
// silence.
void BM_PauseAndStopSilence(benchmark::State& state) {
  double pauseWorst = 0, stopWorst = 0;
  for (auto _ : state) {
    velmor::testing::CaptureFd quiet(1);
    Reading reading;
    reading.reader().StartReading();
    for (std::size_t line : {0u, 2u}) {
      velmor::testing::WaitFor([&] { return reading.When(Note::Kind::LineStarted, line).has_value(); }, 30000);
      velmor::testing::RunEventLoopFor(300);
      const Clock::time_point asked = Clock::now();
      if (line == 0) {
        reading.reader().PauseReading();
      } else {
        reading.reader().StopReading();
      }
      velmor::testing::WaitFor([&] { return reading.When(Note::Kind::Silenced, line).has_value(); }, 2000);
      const auto silenced = reading.When(Note::Kind::Silenced, line);
      if (!silenced) {
        state.SkipWithError("no silence after a pause or a stop");
        return;
      }
      (line == 0 ? pauseWorst : stopWorst) = std::max(line == 0 ? pauseWorst : stopWorst, Ms(*silenced - asked));
      if (line == 0) reading.reader().StartReading();  // resume
    }
  }
  state.counters["pause_silent_ms"] = pauseWorst;
  state.counters["stop_silent_ms"] = stopWorst;
  state.SetLabel("target: silent within 100 ms");
}
BENCHMARK(BM_PauseAndStopSilence)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (std::filesystem::exists(kSltVoice)) setenv("VELMOR_TAMIL_VOICE", kSltVoice, 1);
  velmor::testing::StartPrivateDisplay();
  wxApp::SetInstance(new wxApp);
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  if (!wxEntryStart(wxArgc, wxArgv)) return 1;
  benchmark::Initialize(&argc, argv);
  velmor::bench::RunBenchmarks();
  benchmark::Shutdown();
  wxEntryCleanup();
  velmor::testing::StopPrivateDisplay();
  velmor::testing::FinishTestProcess();  // the folder of the captured output
  return 0;
}
