/*
 * Turns the engine's candidates into the flat array a C caller reads, and decides which next-word
 * candidates fit a typed prefix. The conversion goes over the candidates twice: first to add up
 * the space the texts need, then to copy them into one block and point the records at it. The
 * handle keeps the block while the caller owns the array, so both passes must count the same
 * texts.
 */
#include <cstring>

#include "ime/engine/PredictorHandle.h"
#include "ime/engine/ScriptConverter.h"

namespace velmor::engine::predictor {

PredictorResult* flattenResults(PredictorHandle& handle, const std::vector<EnhancedPrediction>& candidates,
                                TargetScript script) {
  const size_t n = candidates.size();
  // Stays empty for other scripts, and the later empty() tests use that as the sign that no Brahmi
  // is wanted.
  std::vector<std::u16string> brahmi(script == TARGET_SCRIPT_BRAHMI ? n : 0);
  size_t units = 1;  // the shared empty text
  for (size_t i = 0; i < n; ++i) {
    // Each text takes its length plus a NUL. One five-unit word without annotation needs 1 + 6 + 1
    // = 8 units.
    units += candidates[i].word.size() + 1 + candidates[i].annotation.size() + 1;
    if (!brahmi.empty()) {
      brahmi[i] = ScriptConverter::convertToString(candidates[i].word, TARGET_SCRIPT_BRAHMI);
      if (!brahmi[i].empty()) units += brahmi[i].size() + 1;
    }
  }

  // Room for every text of the call at once.
  auto texts = std::make_unique<char16_t[]>(units);
  // Held by a unique_ptr until the end; with no candidates this is still a non-null array.
  std::unique_ptr<PredictorResult[]> results(new PredictorResult[n]);
  char16_t* next = texts.get();
  const char16_t* empty = next;
  *next++ = 0;
  const auto store = [&next](const std::u16string& text) {
    char16_t* start = next;
    if (!text.empty()) std::memcpy(start, text.data(), text.size() * sizeof(char16_t));
    next += text.size();
    *next++ = 0;
    return start;
  };

  for (size_t i = 0; i < n; ++i) {
    const EnhancedPrediction& candidate = candidates[i];
    PredictorResult& result = results[i];
    const char16_t* word = store(candidate.word);
    const char16_t* annotation = store(candidate.annotation);
    result.word = word;
    result.annotation = annotation;
    if (!brahmi.empty()) {
      if (!brahmi[i].empty()) {
        result.word = store(brahmi[i]);
        // The Tamil text already copied serves as annotation, so it is not stored twice.
        result.annotation = word;
      } else {
        // Nothing of the word has a Brahmi form (an emoji, say).
        result.annotation = empty;
      }
    }
    result.frequency = static_cast<double>(candidate.frequency);
    result.wordId = static_cast<int32_t>(candidate.wordId);
    result.finalScore = candidate.score;
    result.userWord = candidate.isUserWord;
    result.isEmoji = candidate.isEmoji;
  }
  // Nothing after this point can fail. The swap frees the previous call's texts.
  handle.texts = std::move(texts);
  return results.release();
}

bool keepsForPrefix(const std::u16string& word, const std::u16string& prefix) {
  if (prefix.size() == 1 && !word.empty()) {
    switch (prefix[0]) {
      case u'அ':
        return word[0] == u'அ' || word[0] == u'ஆ' || word[0] == u'ஐ' || word[0] == u'ஔ';
      // Typing இ keeps words starting with ஈ, but typing ஈ falls to the plain comparison and keeps
      // only its own.
      case u'இ':
        return word[0] == u'இ' || word[0] == u'ஈ';
      case u'உ':
        return word[0] == u'உ' || word[0] == u'ஊ';
      case u'எ':
        return word[0] == u'எ' || word[0] == u'ஏ';
      case u'ஒ':
        return word[0] == u'ஒ' || word[0] == u'ஓ';
      default:
        break;
    }
  }
  return word.starts_with(prefix);
}

}  // namespace velmor::engine::predictor
