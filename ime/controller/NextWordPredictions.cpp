/*
 * Looks candidates up in two stages that share one result list: n-grams after the context words,
 * then completions of the typed text. A non-empty first stage returns at once, while an empty or
 * failed one falls through to the second. Standard exceptions from the engine are caught in both
 * stages, so they reach the caller as an empty list.
 */
#include "ime/controller/NextWordPredictions.h"

#include "ime/controller/ControllerLog.h"
#include "ime/controller/LearningRules.h"
#include "ime/controller/PredictionEngine.h"
#include "ime/controller/TextScalars.h"

namespace velmor::ime {
namespace {

constexpr int kMaxPredictions = 10;

std::string Listed(const std::vector<Prediction>& predictions) {
  std::string list = "[";
  // The opening bracket makes the size 1, so the first word gets no comma: a and b give "[a, b]".
  for (const Prediction& p : predictions) list += (list.size() > 1 ? ", " : "") + Utf8(p.word);
  return list + "]";
}

}  // namespace

std::vector<Prediction> GetNextWordPredictions(PredictionEngine* predictor, const NextWordQuery& query) {
  std::vector<Prediction> results;
  if (!query.lastCommitted.empty()) {
    std::u16string_view prefix = query.typed;
    // Shortens only this view; the completion lookup below still uses query.typed with its pulli.
    if (LastScalar(prefix) == kPulli && query.phoneticLayout) prefix = DropLastScalar(prefix);
    try {
      const auto [first, second] = NextWordContext(query.lastCommitted, query.earlierCommitted);
      log::Debug(kImeLog, [&, &first = first, &second = second] {
        return second.empty()
                   ? "GNWP Getting bigrams for '" + Utf8(first) + "' ... next word prefix '" + Utf8(prefix) + "'"
                   : "GNWP Getting trigrams for " + Utf8(first) + " " + Utf8(second) + "..";
      });
      if (predictor)
        results = predictor->getNgramPredictions(first, second, prefix, query.targetScript, query.annotationType,
                                                 kMaxPredictions);
    } catch (const std::exception&) {
      // A failed n-gram lookup counts as an empty one, so the completions are still tried.
      results.clear();
    }
    log::Debug(kImeLog,
               [&] { return "GNWP    Received ... " + std::to_string(results.size()) + " " + Listed(results); });
    if (!results.empty()) {
      log::Debug(kImeLog, [&] { return "GNWP Cumulative predictions received: " + Listed(results); });
      return results;
    }
  }
  log::Debug(kImeLog, [&] { return "GNWP Getting unigrams for " + Utf8(query.typed) + ".."; });
  try {
    if (predictor)
      results = predictor->getWordPredictions(query.typed, query.targetScript, query.annotationType, kMaxPredictions);
  } catch (const std::exception&) {
    results.clear();
  }
  log::Debug(kImeLog, [&] { return "GNWP    Received ... " + std::to_string(results.size()) + " " + Listed(results); });
  log::Debug(kImeLog, [&] { return "GNWP Cumulative predictions received: " + Listed(results); });
  return results;
}

}  // namespace velmor::ime
