// Speed of typing: the engine alone (one key) and the translator with the
// composition it edits, over a typical word in each layout family.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/report/BenchReport.h"
#include "ime/keymap/CompositionEdit.h"
#include "ime/keymap/KeyTranslatorKivraWindows.h"
#include "ime/keymap/KivraKeyMap.h"

namespace {

using namespace velmor::keymap;

// A layout and the keys typed on it, one char per key press; the terminating null ends the typing
// loops.
struct Word {
  int layout;
  const char* keys;
};
// Both benchmarks take an index into this table as their argument, so DenseRange(0, 3) in the two
// registrations must follow its length.
constexpr Word kWords[] = {{0, "nandri"}, {1, "hhjkiu"}, {4, "bfhnfhif"}, {8, "nf|Ehmm"}};

void BM_GetCharStringForKey(benchmark::State& state) {
  const Word& word = kWords[state.range(0)];
  KivraKeyMap keyMap;
  keyMap.SetKeyboardLayout(word.layout);
  char32_t out[kKeyOutputSize];
  for (auto _ : state) {
    // Reset together with prev, so that a pass does not begin with the last key of the pass before
    // as its context.
    keyMap.ResetKeyStringGlobals();
    std::int32_t prev = 0;
    for (const char* k = word.keys; *k; ++k) {
      benchmark::DoNotOptimize(keyMap.GetCharStringForKey(*k, prev, out));
      prev = *k;
    }
  }
  // Counts keys, not words: 1,000 passes over "nandri" report 6,000 items, which makes the rate
  // keys per second.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::char_traits<char>::length(word.keys)));
}
BENCHMARK(BM_GetCharStringForKey)->DenseRange(0, 3);

void BM_TranslateWord(benchmark::State& state) {
  const Word& word = kWords[state.range(0)];
  KeyTranslatorKivraWindows translator(word.layout);
  std::u16string composition;
  for (auto _ : state) {
    composition.clear();
    // Paired with the clear above: the translator starts the word afresh along with the text it
    // edits.
    translator.terminateComposition();
    for (const char* k = word.keys; *k; ++k)
      AppendComposition(composition, translator.translateCompositionInString(composition, *k, false));
    benchmark::DoNotOptimize(composition.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::char_traits<char>::length(word.keys)));
}
BENCHMARK(BM_TranslateWord)->DenseRange(0, 3);

}  // namespace

int main(int argc, char** argv) { return velmor::bench::BenchmarkMain(argc, argv); }
