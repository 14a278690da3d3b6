// A predictor that forwards every call to the real one and keeps the time the
// prediction calls took, so a key's time can be split into the engine's share
// and the controller's own.
#pragma once

#include <chrono>
#include <memory>

#include "ime/controller/Predictor.h"

namespace velmor::bench {

// Stands in for a predictor by implementing its interface over a shared inner one. Word and n-gram
// queries are timed with the steady clock into a single running sum, and the remaining calls are
// handed on without timing. Reading the sum through takeEngineMs also resets it, so each reading
// covers just the queries finished since the one before. The sum is a plain duration without
// locking: queries and readings must share a thread or be ordered by the caller.
class TimingPredictor final : public ime::Predictor {
 public:
  // Needs a non-null predictor, since no forwarding method checks for one.
  explicit TimingPredictor(std::shared_ptr<ime::Predictor> inner) : inner_(std::move(inner)) {}

  void initialize(const std::string& triePath) override { inner_->initialize(triePath); }
  void setUserDictionary(const std::string& path) override { inner_->setUserDictionary(path); }
  void maintainDatabase() override { inner_->maintainDatabase(); }
  std::vector<ime::PredictionResult> getWordPredictions(std::u16string_view prefix, TargetScript script,
                                                        AnnotationDataType annotation, int maxResults) override {
    const auto start = std::chrono::steady_clock::now();
    auto results = inner_->getWordPredictions(prefix, script, annotation, maxResults);
    // Reached only on a normal return, so a query that throws leaves the sum unchanged.
    engine_ += std::chrono::steady_clock::now() - start;
    return results;
  }
  std::vector<ime::PredictionResult> getNgramPredictions(std::u16string_view base, std::u16string_view second,
                                                         std::u16string_view prefix, TargetScript script,
                                                         AnnotationDataType annotation, int maxResults) override {
    const auto start = std::chrono::steady_clock::now();
    auto results = inner_->getNgramPredictions(base, second, prefix, script, annotation, maxResults);
    engine_ += std::chrono::steady_clock::now() - start;
    return results;
  }
  // Time spent learning words is not counted as engine time, nor is that of the imports and
  // removals below.
  void addWord(std::u16string_view word, std::int32_t keep) override { inner_->addWord(word, keep); }
  void addBigram(std::u16string_view a, std::u16string_view b) override { inner_->addBigram(a, b); }
  void addTrigram(std::u16string_view a, std::u16string_view b, std::u16string_view c) override {
    inner_->addTrigram(a, b, c);
  }
  std::int64_t getAnnotationsCount() override { return inner_->getAnnotationsCount(); }
  std::int64_t importAnnotations(const std::string& f) override { return inner_->importAnnotations(f); }
  std::int64_t importShortcuts(const std::string& f) override { return inner_->importShortcuts(f); }
  std::int64_t importBlacklist(const std::string& f) override { return inner_->importBlacklist(f); }
  std::int64_t remove(std::u16string_view word) override { return inner_->remove(word); }

  // The engine time since the last call, in milliseconds.
  double takeEngineMs() {
    // Converts to fractional milliseconds, so short queries are not rounded to zero: 250
    // microseconds give 0.25.
    const double ms = std::chrono::duration<double, std::milli>(engine_).count();
    // Cleared after the value is copied out; a second reading with no query in between returns 0.
    engine_ = {};
    return ms;
  }

 private:
  std::shared_ptr<ime::Predictor> inner_;
  // Kept in the clock's own unit, so adding up many short queries loses nothing to rounding.
  std::chrono::steady_clock::duration engine_{};
};

}  // namespace velmor::bench
