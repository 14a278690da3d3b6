// The controller's side of the prediction engine: one engine handle of the
// flat interface (ime/engine/PredictorApi.h) behind typed operations. Words
// cross as NUL-terminated UTF-16 copies made for the call, paths as UTF-8;
// every non-zero status throws PredictorError; result texts are copied before
// the array is released and before any further call on the handle.
//
// The operations are virtual so that a stand-in engine can take the handle's
// place in tests. A handle is used by one thread at a time: the shared
// predictor by the main thread, the learning worker's by the worker.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ime/controller/Prediction.h"
#include "ime/controller/PredictorError.h"
#include "ime/controller/Replacement.h"
#include "ime/engine/EngineEnums.h"

struct PredictorHandle;

namespace velmor::ime {

// Which parts of a commit's learning the store took (a part not asked, or
// one the store refused, is false).
struct LearnedParts {
  bool word = false;
  bool pair = false;
  bool triple = false;
};

class PredictionEngine {
 public:
  // Creates the engine (with trace output when debugMode is set); a failed
  // creation throws the error of its status.
  static std::shared_ptr<PredictionEngine> Create(bool debugMode);
  virtual ~PredictionEngine();
  PredictionEngine(const PredictionEngine&) = delete;
  PredictionEngine& operator=(const PredictionEngine&) = delete;

  virtual void initialize(const std::string& triePath);
  virtual void setUserDictionary(const std::string& path);
  virtual void maintainDatabase();
  virtual std::vector<Prediction> getWordPredictions(std::u16string_view prefix, TargetScript targetScript,
                                                     AnnotationDataType annotationType, int maxResults);
  virtual std::vector<Prediction> getNgramPredictions(std::u16string_view baseWord, std::u16string_view secondWord,
                                                      std::u16string_view prefix, TargetScript targetScript,
                                                      AnnotationDataType annotationType, int maxResults);
  // One answer per candidate (Tamil text), in order.
  virtual std::vector<Replacement> classifyReplacements(std::u16string_view typed,
                                                        const std::vector<std::u16string>& candidates);
  virtual void addWord(std::u16string_view word, std::int32_t keep);
  virtual void addBigram(std::u16string_view word1, std::u16string_view word2);
  virtual void addTrigram(std::u16string_view word1, std::u16string_view word2, std::u16string_view word3);
  // What one commit learns, in one write of the user dictionary: the word,
  // the pair after `lastWord` when it is not empty, the triple after
  // `earlierWord lastWord` when both are not empty. Throws StoreUnavailable
  // when nothing could be written (the same call may succeed later); a part
  // the store refused is not stored and the others are.
  virtual LearnedParts learn(std::u16string_view word, std::int32_t keep, std::u16string_view lastWord,
                             std::u16string_view earlierWord);
  // These five answer 0 instead of throwing when there is no handle.
  virtual std::int64_t getAnnotationsCount();
  virtual std::int64_t importAnnotations(const std::string& textFile);
  virtual std::int64_t importShortcuts(const std::string& textFile);
  virtual std::int64_t importBlacklist(const std::string& textFile);
  // 0 done (or nothing to blacklist), 1 the blacklist could not be written,
  // 2 the blacklist is full.
  virtual std::int64_t remove(std::u16string_view word);

  // The Brahmi form of a Tamil text (needs no handle). A success without
  // converted text throws Unknown with code 0.
  static std::u16string convertToBrahmi(std::u16string_view text);

 protected:
  // A predictor without an engine handle (for stand-ins).
  PredictionEngine() = default;

 private:
  explicit PredictionEngine(PredictorHandle* handle) : m_handle(handle) {}
  PredictorHandle* requireHandle() const;

  PredictorHandle* m_handle = nullptr;
};

// A text from the engine: UTF-16 up to its first 0 unit, null as empty, each
// lone surrogate replaced by U+FFFD.
std::u16string CopyEngineText(const char16_t* text);

}  // namespace velmor::ime
