/*
 * Wraps the engine's C interface in a class that owns one engine handle, from Create to the
 * destructor. Text goes in as null-terminated copies and comes out as strings of our own, after
 * which the engine's memory is handed back. Status codes other than success become PredictorError,
 * except that learn reads an internal error part by part. Without a handle, the predictions and
 * the learning calls throw, while the counts, the imports and remove answer 0.
 */
#include "ime/controller/PredictionEngine.h"

#include "ime/engine/PredictorApi.h"

namespace velmor::ime {
namespace {

void Check(PredictorStatus status) {
  if (status != PREDICTOR_SUCCESS) throw PredictorError::FromStatus(status);
}

// The two halves of a UTF-16 surrogate pair; a valid pair is a high unit directly followed by a
// low one.
bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Takes over the engine's array: it is freed on failure as well as after copying, so callers must
// not touch `results` afterwards. Success with a null array means no predictions.
std::vector<Prediction> TakeResults(PredictorStatus status, PredictorResult* results, std::size_t count) {
  if (status != PREDICTOR_SUCCESS) {
    Predictor_FreeResults(results);
    throw PredictorError::FromStatus(status);
  }
  std::vector<Prediction> list;
  if (results == nullptr) return list;
  list.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const PredictorResult& r = results[i];
    list.push_back({CopyEngineText(r.word), CopyEngineText(r.annotation), r.frequency, r.wordId, r.finalScore,
                    r.userWord, r.isEmoji});
  }
  Predictor_FreeResults(results);
  return list;
}

// Negative limits become 0 before the cast; otherwise -1 would turn into the largest std::size_t.
std::size_t MaxCount(int maxResults) { return maxResults > 0 ? static_cast<std::size_t>(maxResults) : 0; }

}  // namespace

// Copies up to the terminating zero and replaces each unpaired surrogate by U+FFFD, so the result
// is well-formed UTF-16. D83D DE00 stays as it is, while D83D 0041 becomes FFFD 0041. Null gives
// an empty string.
std::u16string CopyEngineText(const char16_t* text) {
  std::u16string copy;
  if (text == nullptr) return copy;
  for (std::size_t i = 0; text[i] != 0; ++i) {
    const char16_t u = text[i];
    // Reading one unit ahead stays inside the text: this unit is not the terminator, so the next
    // is at worst the terminator, which is no low surrogate.
    if (IsHigh(u) && IsLow(text[i + 1])) {
      copy.push_back(u);
      // Steps over the low half, which would otherwise be taken for an unpaired one on the next
      // turn.
      copy.push_back(text[++i]);
    } else {
      copy.push_back(IsHigh(u) || IsLow(u) ? char16_t{0xFFFD} : u);
    }
  }
  return copy;
}

std::shared_ptr<PredictionEngine> PredictionEngine::Create(bool debugMode) {
  // Starts as a failure, so a null handle is reported as an initialization error even if the
  // engine leaves the status unwritten. A null handle with a success status is mapped to the same
  // error below.
  PredictorStatus status = PREDICTOR_ERROR_INITIALIZATION;
  PredictorHandle* handle = Predictor_Create(debugMode ? 1 : 0, &status);
  if (handle == nullptr)
    throw PredictorError::FromStatus(status == PREDICTOR_SUCCESS ? PREDICTOR_ERROR_INITIALIZATION : status);
  return std::shared_ptr<PredictionEngine>(new PredictionEngine(handle));
}

PredictionEngine::~PredictionEngine() {
  if (m_handle != nullptr) Predictor_Destroy(m_handle);
}

// Called before any other work in the methods that need the engine, so a missing handle throws
// before anything is passed on.
PredictorHandle* PredictionEngine::requireHandle() const {
  if (m_handle == nullptr) throw PredictorError(PredictorError::Kind::InitializationFailed);
  return m_handle;
}

void PredictionEngine::initialize(const std::string& triePath) {
  Check(Predictor_Initialize(requireHandle(), triePath.c_str()));
}

void PredictionEngine::setUserDictionary(const std::string& path) {
  Check(Predictor_SetUserDictionary(requireHandle(), path.c_str()));
}

void PredictionEngine::maintainDatabase() { Check(Predictor_MaintainDatabase(requireHandle())); }

std::vector<Prediction> PredictionEngine::getWordPredictions(std::u16string_view prefix, TargetScript targetScript,
                                                             AnnotationDataType annotationType, int maxResults) {
  PredictorHandle* handle = requireHandle();
  // A string_view need not end in a zero, which the C interface relies on to find the end; the
  // copy supplies it.
  const std::u16string prefixBuffer(prefix);
  PredictorResult* results = nullptr;
  std::size_t count = 0;
  const PredictorStatus status = Predictor_GetWordPredictions(handle, prefixBuffer.c_str(), targetScript,
                                                              annotationType, MaxCount(maxResults), &results, &count);
  return TakeResults(status, results, count);
}

std::vector<Prediction> PredictionEngine::getNgramPredictions(std::u16string_view baseWord,
                                                              std::u16string_view secondWord,
                                                              std::u16string_view prefix, TargetScript targetScript,
                                                              AnnotationDataType annotationType, int maxResults) {
  PredictorHandle* handle = requireHandle();
  // All three are named copies, since their pointers must outlive the call below. An empty
  // secondWord is passed on as an empty string, not as null.
  const std::u16string first(baseWord), second(secondWord), prefixBuffer(prefix);
  PredictorResult* results = nullptr;
  std::size_t count = 0;
  const PredictorStatus status =
      Predictor_GetNgramPredictions(handle, first.c_str(), second.c_str(), prefixBuffer.c_str(), targetScript,
                                    annotationType, MaxCount(maxResults), &results, &count);
  return TakeResults(status, results, count);
}

// Answers stand in the order of the candidates, one for each, so callers can match them by index.
std::vector<Replacement> PredictionEngine::classifyReplacements(std::u16string_view typed,
                                                                const std::vector<std::u16string>& candidates) {
  PredictorHandle* handle = requireHandle();
  const std::u16string typedBuffer(typed);
  // Holds pointers into the candidates' own strings, which therefore must not change until the
  // engine has answered.
  std::vector<const char16_t*> texts;
  texts.reserve(candidates.size());
  for (const std::u16string& candidate : candidates) texts.push_back(candidate.c_str());
  // Preset so that an entry the engine leaves unwritten reads as Nothing.
  std::vector<PredictorReplacement> kinds(candidates.size(), PREDICTOR_REPLACES_NOTHING);
  Check(Predictor_ClassifyReplacements(handle, typedBuffer.c_str(), texts.data(), texts.size(), kinds.data()));
  std::vector<Replacement> answers;
  answers.reserve(kinds.size());
  for (PredictorReplacement kind : kinds) {
    switch (kind) {
      case PREDICTOR_REPLACES_SAME:
        answers.push_back(Replacement::Same);
        break;
      case PREDICTOR_REPLACES_COMPLETION:
        answers.push_back(Replacement::Completion);
        break;
      case PREDICTOR_REPLACES_CORRECTION:
        answers.push_back(Replacement::Correction);
        break;
      case PREDICTOR_REPLACES_SHORTCUT:
        answers.push_back(Replacement::Shortcut);
        break;
      // Unknown kinds still add an answer; skipping them would shift the later ones against their
      // candidates.
      default:
        answers.push_back(Replacement::Nothing);
        break;
    }
  }
  return answers;
}

LearnedParts PredictionEngine::learn(std::u16string_view word, std::int32_t keep, std::u16string_view lastWord,
                                     std::u16string_view earlierWord) {
  PredictorHandle* handle = requireHandle();
  // Checked before the cast to unsigned, which would turn -1 into 4294967295.
  if (keep < 0) throw PredictorError(PredictorError::Kind::InvalidArgument);
  PredictorStatus parts[3] = {PREDICTOR_SUCCESS, PREDICTOR_SUCCESS, PREDICTOR_SUCCESS};
  // The temporary strings live until the end of this full statement, so their pointers hold for
  // the whole call.
  const PredictorStatus status =
      Predictor_LearnCommittedWord(handle, std::u16string(word).c_str(), static_cast<uint32_t>(keep),
                                   std::u16string(lastWord).c_str(), std::u16string(earlierWord).c_str(), parts);
  // An internal error is a part refused (or, when the write failed as a
  // whole, every part asked): the parts tell which.
  if (status != PREDICTOR_SUCCESS && status != PREDICTOR_ERROR_INTERNAL) throw PredictorError::FromStatus(status);
  // The parts start out as success, so one that was not asked for could look learned; the empty
  // checks prevent that. With an empty lastWord and three successes the answer is true, false,
  // false.
  return {parts[0] == PREDICTOR_SUCCESS, !lastWord.empty() && parts[1] == PREDICTOR_SUCCESS,
          !lastWord.empty() && !earlierWord.empty() && parts[2] == PREDICTOR_SUCCESS};
}

void PredictionEngine::addWord(std::u16string_view word, std::int32_t keep) {
  PredictorHandle* handle = requireHandle();
  // The same limit as in learn: a negative value must not reach the unsigned cast.
  if (keep < 0) throw PredictorError(PredictorError::Kind::InvalidArgument);
  Check(Predictor_AddWordEx(handle, std::u16string(word).c_str(), static_cast<uint32_t>(keep)));
}

void PredictionEngine::addBigram(std::u16string_view word1, std::u16string_view word2) {
  PredictorHandle* handle = requireHandle();
  Check(Predictor_AddBigram(handle, std::u16string(word1).c_str(), std::u16string(word2).c_str()));
}

void PredictionEngine::addTrigram(std::u16string_view word1, std::u16string_view word2, std::u16string_view word3) {
  PredictorHandle* handle = requireHandle();
  Check(Predictor_AddTrigram(handle, std::u16string(word1).c_str(), std::u16string(word2).c_str(),
                             std::u16string(word3).c_str()));
}

std::int64_t PredictionEngine::getAnnotationsCount() {
  if (m_handle == nullptr) return 0;
  int64_t count = 0;
  Check(Predictor_GetAnnotationsCount(m_handle, &count));
  return count;
}

std::int64_t PredictionEngine::importAnnotations(const std::string& textFile) {
  if (m_handle == nullptr) return 0;
  int64_t count = 0;
  Check(Predictor_ImportAnnotationsFromTextFile(m_handle, textFile.c_str(), &count));
  return count;
}

std::int64_t PredictionEngine::importShortcuts(const std::string& textFile) {
  if (m_handle == nullptr) return 0;
  int64_t count = 0;
  Check(Predictor_ImportShortcutsFromTextFile(m_handle, textFile.c_str(), &count));
  return count;
}

std::int64_t PredictionEngine::importBlacklist(const std::string& textFile) {
  if (m_handle == nullptr) return 0;
  int64_t count = 0;
  Check(Predictor_ImportBlacklistFromTextFile(m_handle, textFile.c_str(), &count));
  return count;
}

// The engine's number is passed through unchanged; removeWordFromSuggestions takes 2 to mean that
// the blacklist is full.
std::int64_t PredictionEngine::remove(std::u16string_view word) {
  if (m_handle == nullptr) return 0;
  int64_t result = 0;
  Check(Predictor_RemoveWord(m_handle, std::u16string(word).c_str(), &result));
  return result;
}

// Needs no engine handle, so it works without the check the other conversions of text go through.
std::u16string PredictionEngine::convertToBrahmi(std::u16string_view text) {
  const std::u16string buffer(text);
  char16_t* converted = nullptr;
  Check(Predictor_ConvertToBrahmi(buffer.c_str(), &converted));
  // Success without a string is treated as an error rather than as an empty conversion.
  if (converted == nullptr) throw PredictorError(PredictorError::Kind::Unknown, 0);
  // The copy must come before the free, which ends the life of the engine's buffer.
  std::u16string result = CopyEngineText(converted);
  Predictor_FreeString(converted);
  return result;
}

}  // namespace velmor::ime
