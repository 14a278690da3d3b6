// Speed of the reader's speech engine. Targets:
//  - real-time factor (synthesis time / length of the speech) of 20 lines of
//    mixed Tamil and English at most 0.3, with the slt voice standing in for
//    a Tamil HTS voice's cost, and with the system voice alone (no Tamil
//    voice: Tamil through espeak-ng's Tamil);
//  - first audio of a 15-word line within 1 s (the reader synthesises the
//    first line before playback starts);
//  - resampling 10 s of audio within 20 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "apps/reader/tts/engine/TarnelEngine.h"
#include "apps/reader/tts/engine/WavFormat.h"
#include "apps/reader/tts/engine/WavUtilities.h"
#include "bench/report/BenchReport.h"
#include "platform/private_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSltVoice =
    "/usr/share/festival/voices/us/cmu_us_slt_arctic_hts/hts/cmu_us_slt_arctic_hts.htsvoice";

const std::vector<std::string> kMixedLines = {
    "இன்று காலை நான் பள்ளிக்குச் சென்றேன்.",
    "Meeting இன்று மாலை ஐந்து மணிக்கு நடக்கும்.",
    "தமிழ் மொழி மிகவும் பழமையானது, it is a classical language.",
    "இந்தப் புத்தகத்தின் விலை ₹500 மட்டுமே.",
    "அவர் நேற்று ஒரு email அனுப்பினார்.",
    "மழை பெய்ததால் சாலைகள் ஈரமாக இருந்தன.",
    "Please call me on my கைப்பேசி tomorrow.",
    "நாங்கள் 2024 ஆம் ஆண்டு சென்னைக்குச் சென்றோம்.",
    "The weather is nice today, வெயில் அதிகம் இல்லை.",
    "குழந்தைகள் பூங்காவில் விளையாடுகிறார்கள்.",
    "அம்மா சமையலறையில் இட்லி செய்கிறார்.",
    "Our train leaves at 10:30 from Chennai Central.",
    "வள்ளுவர் எழுதிய திருக்குறள் உலகப் புகழ் பெற்றது.",
    "இந்த software update மிகவும் பயனுள்ளதாக இருக்கிறது.",
    "மாணவர்கள் தேர்வுக்குத் தயாராகிறார்கள்.",
    "கோவில் திருவிழா அடுத்த வாரம் தொடங்குகிறது.",
    "I will send the report before Friday.",
    "வெப்பநிலை இன்று 32°C ஆக இருந்தது.",
    "நூலகத்தில் புதிய புத்தகங்கள் வந்துள்ளன.",
    "Thank you, மீண்டும் சந்திப்போம்.",
};

// Fifteen words, as a line of a longer text.
const std::string kFifteenWords =
    "நேற்று மாலை நாங்கள் எல்லோரும் கடற்கரைக்குச் சென்று அங்கே நீண்ட நேரம் அமைதியாக அலைகளைப் பார்த்துக் "
    "கொண்டு மகிழ்ச்சியாக இருந்தோம்.";

double SecondsOfAudio(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  velmor::tts::WavHeader header;
  if (!in || !velmor::tts::ReadWavHeader(in, header)) return 0;
  return static_cast<double>(header.dataSize) / (2.0 * header.sampleRate);
}

// The engine's chatter (segment routing, utility messages) goes to standard
// output; it is silenced while timing.
class QuietStdout {
 public:
  QuietStdout() : m_saved(std::cout.rdbuf(nullptr)) { std::fflush(stdout); }
  ~QuietStdout() {
    std::cout.rdbuf(m_saved);
    std::cout.clear();
  }

 private:
  std::streambuf* m_saved;
};

void SpeakLines(benchmark::State& state, const char* voice) {
  velmor::tts::TarnelEngine engine;
  if (voice && !engine.LoadVoiceFile(voice)) {
    state.SkipWithError("the voice does not load");
    return;
  }
  const fs::path dir = velmor::platform::MakePrivateTempDir("bench-engine");
  const std::string wav = (dir / "line.wav").string();
  double synthesis = 0;
  double audio = 0;
  for (auto _ : state) {
    for (const std::string& line : kMixedLines) {
      QuietStdout quiet;
      const auto start = std::chrono::steady_clock::now();
      const std::string out = engine.AudioFileForString(line, wav, 1.0f);
      synthesis += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (out.empty()) {
        state.SkipWithError("a line could not be spoken");
        break;
      }
      audio += SecondsOfAudio(wav);
    }
  }
  fs::remove_all(dir);
  state.counters["audio_s"] = audio / static_cast<double>(state.iterations());
  state.counters["rtf"] = audio > 0 ? synthesis / audio : 0;
  state.SetLabel("20 mixed lines per iteration; target rtf <= 0.3");
}

void BM_MixedLinesSltVoice(benchmark::State& state) { SpeakLines(state, kSltVoice); }
BENCHMARK(BM_MixedLinesSltVoice)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MixedLinesSystemVoiceOnly(benchmark::State& state) { SpeakLines(state, nullptr); }
BENCHMARK(BM_MixedLinesSystemVoiceOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void FirstAudio(benchmark::State& state, const char* voice) {
  velmor::tts::TarnelEngine engine;
  if (voice && !engine.LoadVoiceFile(voice)) {
    state.SkipWithError("the voice does not load");
    return;
  }
  const fs::path dir = velmor::platform::MakePrivateTempDir("bench-engine");
  const std::string wav = (dir / "line.wav").string();
  for (auto _ : state) {
    QuietStdout quiet;
    if (engine.AudioFileForString(kFifteenWords, wav, 1.0f).empty())
      state.SkipWithError("the line could not be spoken");
  }
  state.counters["audio_s"] = SecondsOfAudio(wav);
  fs::remove_all(dir);
  state.SetLabel("one 15-word Tamil line; target <= 1000 ms");
}

void BM_FirstAudioFifteenWordsSltVoice(benchmark::State& state) { FirstAudio(state, kSltVoice); }
BENCHMARK(BM_FirstAudioFifteenWordsSltVoice)->Unit(benchmark::kMillisecond);

void BM_FirstAudioFifteenWordsSystemVoice(benchmark::State& state) { FirstAudio(state, nullptr); }
BENCHMARK(BM_FirstAudioFifteenWordsSystemVoice)->Unit(benchmark::kMillisecond);

// From nothing: the engine made, the voice checked and loaded, the first line
// spoken (the reader makes its engine when its window opens).
void BM_FirstAudioFifteenWordsColdSltVoice(benchmark::State& state) {
  const fs::path dir = velmor::platform::MakePrivateTempDir("bench-engine");
  const std::string wav = (dir / "line.wav").string();
  for (auto _ : state) {
    QuietStdout quiet;
    velmor::tts::TarnelEngine engine;
    if (!engine.LoadVoiceFile(kSltVoice) || engine.AudioFileForString(kFifteenWords, wav, 1.0f).empty())
      state.SkipWithError("the line could not be spoken");
  }
  fs::remove_all(dir);
  state.SetLabel("engine, voice and one 15-word Tamil line; target <= 1000 ms");
}
BENCHMARK(BM_FirstAudioFifteenWordsColdSltVoice)->Unit(benchmark::kMillisecond);

// Ten seconds of espeak-ng's rate resampled to the system voice's 48000 Hz,
// file to file as the system voice does it.
void BM_ResampleTenSeconds(benchmark::State& state) {
  const fs::path dir = velmor::platform::MakePrivateTempDir("bench-resample");
  const std::string in = (dir / "in.wav").string();
  const std::string out = (dir / "out.wav").string();
  {
    constexpr uint32_t kRate = 22050;
    std::vector<char> data(2 * 10 * kRate);
    for (size_t i = 0; i < data.size() / 2; ++i)
      velmor::tts::WriteLe16(&data[2 * i], static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.05))));
    std::ofstream file(in, std::ios::binary);
    velmor::tts::writeWAVHeader(file, static_cast<uint32_t>(data.size()), kRate);
    file.write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  for (auto _ : state) {
    QuietStdout quiet;
    if (!velmor::tts::resampleAudio(in, out, 48000)) state.SkipWithError("resampling failed");
  }
  fs::remove_all(dir);
  state.SetLabel("10 s at 22050 Hz to 48000 Hz; target <= 20 ms");
}
BENCHMARK(BM_ResampleTenSeconds)->Unit(benchmark::kMillisecond);

}  // namespace
int main(int argc, char** argv) { return velmor::bench::BenchmarkMain(argc, argv); }
