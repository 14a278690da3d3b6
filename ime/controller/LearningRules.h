// What a commit learns and how the context moves on: the rules the
// controller's commit follows, shared with the engine driver's session so
// they live in one place. Lengths are characters as the user sees them.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace velmor::ime {

struct LearningPlan {
  bool word = false;    // the committed word itself (more than one character)
  bool pair = false;    // the pair after the last context word (also more than one)
  bool triple = false;  // the triple after both context words (both more than one)
};

// `word` is the word to remember, already trimmed.
LearningPlan PlanLearning(std::u16string_view word, std::u16string_view lastWord, std::u16string_view earlierWord);

// After every commit, whatever was learned: the earlier word becomes the
// last one, the last one the committed word, each trimmed of white space.
void MoveContext(std::u16string& lastWord, std::u16string& earlierWord, std::u16string_view committedWord);

// The context words of a next-word request: both when the earlier one is not
// empty (triples), else the last one alone (pairs).
std::pair<std::u16string, std::u16string> NextWordContext(const std::u16string& lastWord,
                                                          const std::u16string& earlierWord);

}  // namespace velmor::ime
