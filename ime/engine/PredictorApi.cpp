// The flat interface over the engine. Every function catches whatever the
// engine or the store raises and answers a status instead.
#include "ime/engine/PredictorApi.h"

#include <memory>
#include <optional>
#include <string>

#include "ime/engine/PredictorHandle.h"
#include "ime/engine/ScriptConverter.h"
#include "ime/engine/TamilEnhancer.h"
#include "ime/engine/TraceText.h"
#include "shared/text/StringConvert.h"
#include "userdict/StoreError.h"

using velmor::engine::EnhancedPrediction;
using velmor::engine::EnhancementOptions;

namespace {

// Keep levels run from 0 to 2. The parameter is unsigned, so this upper bound is the whole range
// check: 2 passes, 3 is answered with PREDICTOR_ERROR_INVALID_ARGUMENT.
constexpr uint32_t kHighestKeepLevel = 2;

// UTF-16 text as the store's wide text: surrogate pairs become one character
// (an emoji stays one word); a lone surrogate raises an error.
std::wstring widen(const char16_t* text) { return velmor::text::u16stringToWstring(std::u16string(text)); }

// The wide text, or none for a text that does not convert.
std::optional<std::wstring> widenable(const char16_t* text) {
  // Predictor_LearnCommittedWord needs the failure as a value: one text that does not convert must
  // not stop the other parts of the commit from being learned.
  try {
    return widen(text);
  } catch (...) {
    return std::nullopt;
  }
}

// Hands the candidates to the caller; on any failure the outputs are empty.
PredictorStatus answer(PredictorHandle& handle, const std::vector<EnhancedPrediction>& candidates, TargetScript script,
                       PredictorResult** results, size_t* count) {
  *results = velmor::engine::predictor::flattenResults(handle, candidates, script);
  *count = candidates.size();
  // The outputs are set only after flattenResults has returned. If it raises, the caller's catch
  // goes to failed(), which overwrites both, so an array is never paired with a wrong count.
  return PREDICTOR_SUCCESS;
}

// Callers have already checked both pointers for null; they are written here without another
// check.
PredictorStatus failed(PredictorResult** results, size_t* count) {
  *results = nullptr;
  *count = 0;
  return PREDICTOR_ERROR_INTERNAL;
}

// Runs a store operation that answers a count.
template <typename Operation>
PredictorStatus countOf(PredictorHandle* handle, int64_t* count, Operation&& operation) {
  // This is the null check for the handle and the output of all the counting functions, which
  // themselves test only their own text or path.
  if (!handle || !count) return PREDICTOR_ERROR_INVALID_ARGUMENT;
  // The count is assigned after the operation has returned, so on PREDICTOR_ERROR_INTERNAL the
  // caller's variable keeps its earlier value.
  try {
    *count = static_cast<int64_t>(operation(handle->engine));
    return PREDICTOR_SUCCESS;
  } catch (...) {
    return PREDICTOR_ERROR_INTERNAL;
  }
}

// Runs a learning operation: a negative answer is a refusal; a store that
// could not be written is told apart, since the same call may succeed later.
template <typename Operation>
PredictorStatus learn(PredictorHandle* handle, Operation&& operation) {
  // The handle is used unchecked, so each caller tests it first. Callers also convert their texts
  // inside the operation, so that a lone surrogate raises within this try and becomes
  // PREDICTOR_ERROR_INTERNAL instead of leaving the C interface.
  try {
    return operation(handle->engine) >= 0 ? PREDICTOR_SUCCESS : PREDICTOR_ERROR_INTERNAL;
  } catch (const velmor::userdict::StoreError&) {
    return PREDICTOR_ERROR_STORE_UNAVAILABLE;
  } catch (...) {
    return PREDICTOR_ERROR_INTERNAL;
  }
}

// One part of a commit's learning inside its one write: a refusal, or an
// error that leaves the write usable, is the part's status; a store that
// cannot be written ends the whole write.
template <typename Operation>
PredictorStatus learnPart(Operation&& operation) {
  try {
    return operation() >= 0 ? PREDICTOR_SUCCESS : PREDICTOR_ERROR_INTERNAL;
  } catch (const velmor::userdict::StoreError&) {
    // Passing the error on carries it out of learnTogether to learn(), which turns it into
    // PREDICTOR_ERROR_STORE_UNAVAILABLE for the whole commit.
    throw;
  } catch (...) {
    return PREDICTOR_ERROR_INTERNAL;
  }
}

}  // namespace

extern "C" {

PredictorHandle* Predictor_Create(int debugMode, PredictorStatus* status) {
  try {
    velmor::log::Debug(velmor::engine::kEngineLog,
                       [&] { return "Creating predictor in debug_mode=" + std::to_string(debugMode); });
    // The unique_ptr owns the handle until release() at the end, so an error raised by a log line
    // in between frees it. The catch then replaces a success status that may already have been
    // written.
    auto handle = std::make_unique<PredictorHandle>(debugMode != 0);
    velmor::log::Debug(velmor::engine::kEngineLog, "   handle obtained");
    if (status) {
      velmor::log::Debug(velmor::engine::kEngineLog, "   setting status = PREDICTOR_SUCCESS");
      *status = PREDICTOR_SUCCESS;
    }
    velmor::log::Debug(velmor::engine::kEngineLog, "   returning handle");
    return handle.release();
  } catch (...) {
    if (status) *status = PREDICTOR_ERROR_INITIALIZATION;
    // Logging may raise as well, and no exception may cross the C boundary, so the failure trace
    // has its own try. The status is set before it and holds either way.
    try {
      velmor::log::Debug(velmor::engine::kEngineLog, "   PREDICTOR_ERROR_INITIALIZATION returning nullptr");
    } catch (...) {
    }
    return nullptr;
  }
}

void Predictor_Destroy(PredictorHandle* handle) { delete handle; }

PredictorStatus Predictor_Initialize(PredictorHandle* handle, const char* modelPath) {
  if (!handle || !modelPath) return PREDICTOR_ERROR_INVALID_ARGUMENT;
  try {
    const bool loaded = handle->engine.initialize(modelPath);
    velmor::log::Debug(velmor::engine::kEngineLog, "predictor initialized successfully");
    velmor::log::Debug(velmor::engine::kEngineLog, [&] { return std::string("   trie_path: ") + modelPath; });
    // The enhancer is attached only to a loaded model; after a failed load the engine goes on
    // without one.
    if (loaded) {
      auto enhancer = std::make_unique<velmor::engine::predictor::TamilEnhancer>();
      // The enhancer's trace shows typed text: it follows the engine's flag.
      enhancer->setDebugMode(handle->engine.isDebugMode());
      velmor::log::Debug(velmor::engine::kEngineLog, "   setting Tamil language enhancer");
      // Ownership passes to the engine here and the local pointer is empty afterwards, which is
      // why the debug flag is set on the enhancer first.
      handle->engine.setLanguageEnhancer(std::move(enhancer));
    }
    velmor::log::Debug(velmor::engine::kEngineLog,
                       [&] { return std::string("   returning success=") + (loaded ? "1" : "0"); });
    return loaded ? PREDICTOR_SUCCESS : PREDICTOR_ERROR_INTERNAL;
  } catch (...) {
    try {
      velmor::log::Debug(velmor::engine::kEngineLog, "   returning PREDICTOR_ERROR_INTERNAL");
    } catch (...) {
    }
    return PREDICTOR_ERROR_INTERNAL;
  }
}

PredictorStatus Predictor_SetUserDictionary(PredictorHandle* handle, const char* databasePath) {
  if (!handle || !databasePath) return PREDICTOR_ERROR_INVALID_ARGUMENT;
  try {
    if (handle->engine.setUserDictionaryFile(databasePath)) return PREDICTOR_SUCCESS;
    // The reason is asked for only after the open has failed, to tell a full disk, where a retry
    // may help, from the other failures. An exception is reported as PREDICTOR_ERROR_INTERNAL
    // without this question.
    return handle->engine.userDictionaryOutOfSpace() ? PREDICTOR_ERROR_DISK_FULL : PREDICTOR_ERROR_INTERNAL;
  } catch (...) {
    return PREDICTOR_ERROR_INTERNAL;
  }
}

PredictorStatus Predictor_MaintainDatabase(PredictorHandle* handle) {
  if (!handle) return PREDICTOR_ERROR_INVALID_ARGUMENT;
  try {
    // Only an exception turns this call into an error.
    handle->engine.maintainDatabase();
    return PREDICTOR_SUCCESS;
  } catch (...) {
    return PREDICTOR_ERROR_INTERNAL;
  }
}

PredictorStatus Predictor_GetWordPredictions(PredictorHandle* handle, const char16_t* prefix, TargetScript script,
                                             AnnotationDataType annotationType, size_t maxResults,
                                             PredictorResult** results, size_t* count) {
  if (!handle || !prefix || !results || !count) return PREDICTOR_ERROR_INVALID_ARGUMENT;
  try {
    // The caller chooses just the annotation type; the other options set here are the same for
    // every completion request made through this interface.
    EnhancementOptions options;
    options.useCharacterVariations = true;
    options.useDialectalPatterns = false;
    options.minSimilarity = 0.8f;
    options.maxVariations = 3;
    options.annotationType = annotationType;
    const std::vector<EnhancedPrediction> candidates =
        handle->engine.getEnhancedWordPredictions(std::u16string(prefix), maxResults, options);
    // The script plays no part in the engine's search. It is applied only here, when the finished
    // candidates are turned into the result array.
    return answer(*handle, candidates, script, results, count);
  } catch (...) {
    return failed(results, count);
  }
}

PredictorStatus Predictor_GetNgramPredictions(PredictorHandle* handle, const char16_t* firstWord,
                                              const char16_t* secondWord, const char16_t* prefix, TargetScript script,
                                              AnnotationDataType annotationType, size_t maxResults,
                                              PredictorResult** results, size_t* count) {
  // An empty second word or prefix is a valid request, but a null one is not: each is copied into
  // a std::u16string, which needs a real NUL-terminated text.
  if (!handle || !firstWord || !secondWord || !prefix || !results || !count) return PREDICTOR_ERROR_INVALID_ARGUMENT;
  try {
    std::vector<EnhancedPrediction> candidates = handle->engine.getEnhancedNgramPredictions(
        std::u16string(firstWord), std::u16string(secondWord), annotationType, maxResults);
    const std::u16string typed(prefix);
    // The prefix is applied after the engine has answered for maxResults, so the caller may get
    // fewer records than it asked for, or none. An empty prefix leaves the list as it is.
    if (!typed.empty()) {
      std::erase_if(candidates, [&](const EnhancedPrediction& candidate) {
        // A word shorter than the typed text cannot begin with it: with three units typed, a
        // two-unit word goes at once, without a trace line.
        if (candidate.word.size() < typed.size()) return true;
        // The trace shows what the user types, so it is written only when this handle was created
        // in debug mode.
        if (handle->engine.isDebugMode()) {
          velmor::log::Debug(velmor::engine::kEngineLog, [&] {
            return "Checking '" + velmor::engine::traceText(candidate.word) + "' against '" +
                   velmor::engine::traceText(typed) + "'";
          });
        }
        return !velmor::engine::predictor::keepsForPrefix(candidate.word, typed);
      });
    }
    return answer(*handle, candidates, script, results, count);
  } catch (...) {
    return failed(results, count);
  }
}

// The array comes from new[] in flattenResults, so it must be released with delete[] and through
// this function.
void Predictor_FreeResults(PredictorResult* results) { delete[] results; }

PredictorStatus Predictor_ClassifyReplacements(PredictorHandle* handle, const char16_t* typed,
                                               const char16_t* const* candidates, size_t count,
                                               PredictorReplacement* kinds) {
  // With a count of 0 both arrays may be null, since neither is read or written.
  if (!handle || !typed || (count > 0 && (!candidates || !kinds))) return PREDICTOR_ERROR_INVALID_ARGUMENT;
  try {
    std::vector<std::u16string> words;
    words.reserve(count);
    // A null entry becomes an empty text, which is classified as replacing nothing. Skipping it
    // instead would shift the later answers away from their candidates.
    for (size_t i = 0; i < count; ++i) words.emplace_back(candidates[i] ? candidates[i] : u"");
    const std::vector<PredictorReplacement> answers = handle->engine.classifyReplacements(typed, words);
    // The engine gives one answer per candidate, so the indices match. Copying starts after the
    // whole classification is done, so an error leaves the caller's array untouched.
    for (size_t i = 0; i < count; ++i) kinds[i] = answers[i];
    return PREDICTOR_SUCCESS;
  } catch (...) {
    return PREDICTOR_ERROR_INTERNAL;
  }
}

PredictorStatus Predictor_AddWordEx(PredictorHandle* handle, const char16_t* word, uint32_t keep) {
  if (!handle || !word || keep > kHighestKeepLevel) return PREDICTOR_ERROR_INVALID_ARGUMENT;
  return learn(handle, [&](auto& engine) { return engine.addWord(widen(word), static_cast<int>(keep)); });
}

PredictorStatus Predictor_AddBigram(PredictorHandle* handle, const char16_t* firstWord, const char16_t* secondWord) {
  if (!handle || !firstWord || !secondWord) return PREDICTOR_ERROR_INVALID_ARGUMENT;
  // Both words are converted before the engine is entered, so a pair with one unconvertible text
  // fails without reaching the store.
  return learn(handle, [&](auto& engine) { return engine.addBigram(widen(firstWord), widen(secondWord)); });
}

PredictorStatus Predictor_AddTrigram(PredictorHandle* handle, const char16_t* firstWord, const char16_t* secondWord,
                                     const char16_t* thirdWord) {
  if (!handle || !firstWord || !secondWord || !thirdWord) return PREDICTOR_ERROR_INVALID_ARGUMENT;
  return learn(handle,
               [&](auto& engine) { return engine.addTrigram(widen(firstWord), widen(secondWord), widen(thirdWord)); });
}

PredictorStatus Predictor_LearnCommittedWord(PredictorHandle* handle, const char16_t* word, uint32_t keep,
                                             const char16_t* lastWord, const char16_t* earlierWord,
                                             PredictorStatus parts[3]) {
  if (!handle || !word || !lastWord || !earlierWord || keep > kHighestKeepLevel)
    return PREDICTOR_ERROR_INVALID_ARGUMENT;
  // The triple needs both context words. With an empty lastWord and a non-empty earlierWord, only
  // the word itself is learned.
  const bool asked[3] = {true, *lastWord != 0, *lastWord != 0 && *earlierWord != 0};
  PredictorStatus statuses[3] = {PREDICTOR_SUCCESS, PREDICTOR_SUCCESS, PREDICTOR_SUCCESS};
  const PredictorStatus written = learn(handle, [&](auto& engine) {
    engine.learnTogether([&] {
      // Words the adds take as they are: each word's uses counted at once.
      const std::optional<std::wstring> texts[3] = {widenable(word), widenable(asked[1] ? lastWord : u""),
                                                    widenable(asked[2] ? earlierWord : u"")};
      // The single write is tried only when all three texts convert. If one does not, or the
      // engine answers false, the parts are learned one by one below so that each gets its own
      // status. After a successful single write the statuses keep their initial success.
      if (texts[0] && texts[1] && texts[2] &&
          engine.learnInOneWrite(*texts[0], static_cast<int>(keep), *texts[1], *texts[2]))
        return;
      // The order is word, pair, triple, and a refusal does not stop the next part. If only
      // earlierWord has a lone surrogate, the statuses become 0, 0 and -4.
      statuses[0] = learnPart([&] { return engine.addWord(widen(word), static_cast<int>(keep)); });
      if (asked[1]) statuses[1] = learnPart([&] { return engine.addBigram(widen(lastWord), widen(word)); });
      if (asked[2])
        statuses[2] = learnPart([&] { return engine.addTrigram(widen(earlierWord), widen(lastWord), widen(word)); });
    });
    // Refusals are already kept in the statuses, so the operation itself reports success; learn()
    // sees a failure here only through an exception.
    return 0;
  });
  // The write's own failure comes first, then the first part that failed. For a word and pair
  // without a triple, an unavailable store gives parts of -5, -5 and 0 and a result of -5.
  PredictorStatus result = written;
  for (int i = 0; i < 3; ++i) {
    // Nothing was written: every part asked has the write's status.
    if (written != PREDICTOR_SUCCESS) statuses[i] = asked[i] ? written : PREDICTOR_SUCCESS;
    if (result == PREDICTOR_SUCCESS) result = statuses[i];
    if (parts) parts[i] = statuses[i];
  }
  return result;
}

PredictorStatus Predictor_RemoveWord(PredictorHandle* handle, const char16_t* word, int64_t* result) {
  // Only the text is checked here, because countOf sees just the handle and the result pointer.
  if (!word) return PREDICTOR_ERROR_INVALID_ARGUMENT;
  return countOf(handle, result, [&](auto& engine) { return engine.removeWord(widen(word)); });
}

PredictorStatus Predictor_GetAnnotationsCount(PredictorHandle* handle, int64_t* count) {
  return countOf(handle, count, [](auto& engine) { return engine.getAnnotationsCount(); });
}

PredictorStatus Predictor_ImportAnnotationsFromTextFile(PredictorHandle* handle, const char* path, int64_t* count) {
  if (!path) return PREDICTOR_ERROR_INVALID_ARGUMENT;
  return countOf(handle, count, [&](auto& engine) { return engine.importAnnotationsFromTextFile(path); });
}

PredictorStatus Predictor_ImportShortcutsFromTextFile(PredictorHandle* handle, const char* path, int64_t* count) {
  if (!path) return PREDICTOR_ERROR_INVALID_ARGUMENT;
  return countOf(handle, count, [&](auto& engine) { return engine.importShortcutsFromTextFile(path); });
}

PredictorStatus Predictor_ImportBlacklistFromTextFile(PredictorHandle* handle, const char* path, int64_t* count) {
  if (!path) return PREDICTOR_ERROR_INVALID_ARGUMENT;
  return countOf(handle, count, [&](auto& engine) { return engine.importBlacklistFromTextFile(path); });
}

PredictorStatus Predictor_ConvertToBrahmi(const char16_t* text, char16_t** converted) {
  // A null text is not an invalid argument, only a null output pointer is. The output is cleared
  // before converting, so it is null after an error too.
  if (!converted) return PREDICTOR_ERROR_INVALID_ARGUMENT;
  *converted = nullptr;
  try {
    *converted = velmor::engine::ScriptConverter::convert(text, TARGET_SCRIPT_BRAHMI);
    return PREDICTOR_SUCCESS;
  } catch (...) {
    return PREDICTOR_ERROR_INTERNAL;
  }
}

void Predictor_FreeString(char16_t* text) { velmor::engine::ScriptConverter::freeString(text); }

}  // extern "C"
