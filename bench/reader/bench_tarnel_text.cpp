// Speed of the speech text side. Target: the whole preformatter takes at
// most 2 ms for a line of 200 characters of mixed Tamil, numbers and English.
#include <benchmark/benchmark.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "apps/reader/tts/PreformatterStrings.h"
#include "apps/reader/tts/TamilPhoneFrontEnd.h"
#include "apps/reader/tts/TarnelPreformatterCpp.h"
#include "bench/report/BenchReport.h"
#include "shared/text/StringConvert.h"

namespace {

const char* const kFragments[] = {
    "தமிழ்",        "மொழி",  "இன்று",       "விலை",     "மகிழ்ச்சி", "பிரச்சனை", "கைப்பேசி",
    "அ.ஆ",         "௨௦௨௪",  "௲௯௱௯௰",      "Hello",    "World",   "meeting", "update,",
    "(version 2)", "1,234", "₹1,00,000",  "RM 50",    "Rs.20",   "€10.50",  "30°C",
    "98.6°F",      "50%",   "2024-01-15", "15/08/24", "12:30",   "10-20",   "9876543210",
    "100,000",     "-5",    "!!!",        "அஃது",     "12.50",   "007",     "email@example.com",
};

// Lines of exactly 200 characters (code points), made from the fragments in
// a fixed random order.
std::vector<std::string> MixedLines(size_t count) {
  std::mt19937 random(20240115);
  std::uniform_int_distribution<size_t> pick(0, std::size(kFragments) - 1);
  std::vector<std::string> lines;
  for (size_t i = 0; i < count; ++i) {
    std::wstring line;
    while (line.size() < 200) {
      if (!line.empty()) line += L' ';
      line += velmor::tts::string2wstring(kFragments[pick(random)]);
    }
    line.resize(200);
    lines.push_back(velmor::text::wstring_to_string(line));
  }
  return lines;
}

// One line per iteration, through a fresh preformatter as the reader makes
// for every line.
void BM_PreformatterMixedLine(benchmark::State& state) {
  const std::vector<std::string> lines = MixedLines(64);
  std::ostream discard(nullptr);
  size_t i = 0;
  for (auto _ : state) {
    velmor::tts::TarnelPreformatterCpp preformatter;
    preformatter.setDiagnosticStream(&discard);
    int count = 0;
    benchmark::DoNotOptimize(preformatter.splitLineForTTSEngine(lines[i++ % lines.size()], count));
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("one 200-character line per iteration; target <= 2 ms");
}
BENCHMARK(BM_PreformatterMixedLine)->Unit(benchmark::kMicrosecond);

void BM_PhoneStringPerWord(benchmark::State& state) {
  std::vector<std::string> words;
  velmor::tts::explode_string("மகிழ்ச்சி பிரச்சனை சட்டம் கற்றல் படித்தேன். பஞ்சு அஃபா ஈராயிரத்து இருபத்து நான்கு", words);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(velmor::tts::TamilPhoneString(words[i++ % words.size()]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhoneStringPerWord)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return velmor::bench::BenchmarkMain(argc, argv); }
