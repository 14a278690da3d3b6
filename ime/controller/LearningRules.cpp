/*
 * Turns word lengths into nested learning flags, and keeps the two context words that next-word
 * requests are built from.
 */
#include "ime/controller/LearningRules.h"

#include "ime/controller/GraphemeCount.h"
#include "ime/controller/TextScalars.h"

namespace velmor::ime {

LearningPlan PlanLearning(std::u16string_view word, std::u16string_view lastWord, std::u16string_view earlierWord) {
  LearningPlan plan;
  plan.word = GraphemeCount(word) > 1;
  // Each flag needs the one before, so a one-character lastWord rules out the triple however long
  // earlierWord is.
  plan.pair = plan.word && GraphemeCount(lastWord) > 1;
  plan.triple = plan.pair && GraphemeCount(earlierWord) > 1;
  return plan;
}

void MoveContext(std::u16string& lastWord, std::u16string& earlierWord, std::u16string_view committedWord) {
  // Must run first: the next line overwrites lastWord.
  earlierWord = TrimmedWhitespace(lastWord);
  lastWord = TrimmedWhitespace(committedWord);
}

std::pair<std::u16string, std::u16string> NextWordContext(const std::u16string& lastWord,
                                                          const std::u16string& earlierWord) {
  if (!earlierWord.empty()) return {earlierWord, lastWord};
  return {lastWord, std::u16string()};
}

}  // namespace velmor::ime
