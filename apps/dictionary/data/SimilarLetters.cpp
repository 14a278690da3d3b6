/*
 * Keeps one table of confusable letters and derives two forms of the same rule from it.
 * similarity_cost compares group numbers in memory, while similarLettersKeySql writes SQL that
 * turns each letter into its group's first. The two must agree, since the key stands in for the
 * costs in an indexed search. containsOrnl spells the letters out itself, so a change to the table
 * has to be repeated there.
 */
#include "apps/dictionary/data/SimilarLetters.h"

#include <unordered_map>

#include "shared/text/StringConvert.h"

namespace velmor::dictdata {

namespace {

struct GroupLetter {
  char16_t letter;
  int group;
};

// The groups in table order; a group's first letter stands for the group.
constexpr GroupLetter kGroupLetters[] = {
    {u'\u0BB0', 1}, {u'\u0BB1', 1},                  // ர ற
    {u'\u0BB2', 2}, {u'\u0BB3', 2}, {u'\u0BB4', 2},  // ல ள ழ
    {u'\u0BA8', 3}, {u'\u0BA3', 3}, {u'\u0BA9', 3},  // ந ண ன
};

// Letter to group number, built once (thread-safe static initialisation).
const std::unordered_map<char16_t, int>& similar_groups() {
  static const std::unordered_map<char16_t, int> groups = [] {
    std::unordered_map<char16_t, int> made;
    for (const GroupLetter& entry : kGroupLetters) made.emplace(entry.letter, entry.group);
    return made;
  }();
  return groups;
}

}  // namespace

double similarity_cost(char16_t a, char16_t b) {
  if (a == b) return 0.0;
  const auto& groups = similar_groups();
  const auto first = groups.find(a);
  const auto second = groups.find(b);
  // Letters outside the table have no group, so two different ones cost 1.0.
  if (first != groups.end() && second != groups.end() && first->second == second->second) return 0.45;
  return 1.0;
}

bool containsAnyChar(const std::wstring& text, const std::wstring& chars) {
  return text.find_first_of(chars) != std::wstring::npos;
}

bool containsOrnl(const std::wstring& text) { return containsAnyChar(text, L"லளழணனநரற"); }

std::string similarLettersKeySql(const std::string& operand) {
  std::string expression = operand;
  const GroupLetter* first = nullptr;
  for (const GroupLetter& entry : kGroupLetters) {
    if (first == nullptr || first->group != entry.group) {
      first = &entry;
      continue;
    }
    // Each step wraps the expression so far, giving five nested calls for the eight letters, the
    // innermost being replace(word, 'ற', 'ர') for the operand word. A group's rows must stay
    // together in the table, as a change of group number starts a new first letter.
    expression = "replace(" + expression + ", '" + text::utf16ToUtf8(std::u16string(1, entry.letter)) + "', '" +
                 text::utf16ToUtf8(std::u16string(1, first->letter)) + "')";
  }
  return expression;
}

}  // namespace velmor::dictdata
