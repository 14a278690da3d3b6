// Tamil letters that are easily confused when typing (ர ற; ல ள ழ; ண ந ன),
// and the letter cost the fuzzy word search is built on.
#pragma once

#include <string>

namespace velmor::dictdata {

// 0.0 for equal code units, 0.45 for two letters of one confusable group,
// 1.0 otherwise.
double similarity_cost(char16_t a, char16_t b);

// True when the text holds any character of `chars` (false when either is
// empty).
bool containsAnyChar(const std::wstring& text, const std::wstring& chars);

// True when the text holds any of the eight confusable letters.
bool containsOrnl(const std::wstring& text);

// An SQL expression of the text `operand` with every confusable letter
// replaced by the first letter of its group: two texts have the same value
// exactly when they are of one length and differ only in letters of the same
// groups, that is when no position of theirs costs 1.0.
std::string similarLettersKeySql(const std::string& operand);

}  // namespace velmor::dictdata
