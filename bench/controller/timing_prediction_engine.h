// A predictor that forwards every call to the real one and keeps the time the
// prediction calls took (on the engine thread), so a key's time can be split
// into the engine's share and the controller's own.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>

#include "ime/controller/PredictionEngine.h"

namespace velmor::bench {

// Wraps a prediction engine behind the same interface, so a caller can use it in the engine's
// place. The two prediction queries add their elapsed time to one shared total, while the other
// calls pass through untimed. takeEngineMs drains that total: drain it before a measured key to
// drop earlier time, and again afterwards to read that key's share. Time is added only when a
// query returns, so one still running at the drain counts towards the next reading.
class TimingPredictionEngine final : public ime::PredictionEngine {
 public:
  // The pointer must not be null, as each forwarded call dereferences it unchecked.
  explicit TimingPredictionEngine(std::shared_ptr<ime::PredictionEngine> inner) : m_inner(std::move(inner)) {}

  void initialize(const std::string& triePath) override { m_inner->initialize(triePath); }
  void setUserDictionary(const std::string& path) override { m_inner->setUserDictionary(path); }
  void maintainDatabase() override { m_inner->maintainDatabase(); }
  std::vector<ime::Prediction> getWordPredictions(std::u16string_view prefix, TargetScript script,
                                                  AnnotationDataType annotation, int maxResults) override {
    const auto start = std::chrono::steady_clock::now();
    auto results = m_inner->getWordPredictions(prefix, script, annotation, maxResults);
    // The atomic add lets another thread drain the total meanwhile. A query that throws adds
    // nothing.
    m_engine += (std::chrono::steady_clock::now() - start).count();
    return results;
  }
  std::vector<ime::Prediction> getNgramPredictions(std::u16string_view base, std::u16string_view second,
                                                   std::u16string_view prefix, TargetScript script,
                                                   AnnotationDataType annotation, int maxResults) override {
    const auto start = std::chrono::steady_clock::now();
    auto results = m_inner->getNgramPredictions(base, second, prefix, script, annotation, maxResults);
    // Adds to the same total as the word query: 3 ms there and 2 ms here read as 5 ms.
    m_engine += (std::chrono::steady_clock::now() - start).count();
    return results;
  }
  void addWord(std::u16string_view word, std::int32_t keep) override { m_inner->addWord(word, keep); }
  void addBigram(std::u16string_view a, std::u16string_view b) override { m_inner->addBigram(a, b); }
  void addTrigram(std::u16string_view a, std::u16string_view b, std::u16string_view c) override {
    m_inner->addTrigram(a, b, c);
  }
  std::int64_t getAnnotationsCount() override { return m_inner->getAnnotationsCount(); }
  std::int64_t importAnnotations(const std::string& f) override { return m_inner->importAnnotations(f); }
  std::int64_t importShortcuts(const std::string& f) override { return m_inner->importShortcuts(f); }
  std::int64_t importBlacklist(const std::string& f) override { return m_inner->importBlacklist(f); }
  std::int64_t remove(std::u16string_view word) override { return m_inner->remove(word); }

  // The engine time since the last call, in milliseconds.
  double takeEngineMs() {
    // One exchange reads and clears together; a separate load and store could lose time added in
    // between. The raw ticks become a clock duration again before conversion, so 2,500,000
    // nanosecond ticks give 2.5.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::duration(m_engine.exchange(0))).count();
  }

 private:
  std::shared_ptr<ime::PredictionEngine> m_inner;
  std::atomic<std::chrono::steady_clock::rep> m_engine{0};
};

}  // namespace velmor::bench
