#include "apps/dictionary/data/SimilarLetters.h"

#include <unordered_map>

namespace velmor::dictdata {

namespace {

// Letter to group number, built once (thread-safe static initialisation).
const std::unordered_map<char16_t, int>& similar_groups() {
  static const std::unordered_map<char16_t, int> groups = {
      {u'\u0BB0', 1}, {u'\u0BB1', 1},                  // ர ற
      {u'\u0BB2', 2}, {u'\u0BB3', 2}, {u'\u0BB4', 2},  // ல ள ழ
      {u'\u0BA8', 3}, {u'\u0BA3', 3}, {u'\u0BA9', 3},  // ந ண ன
  };
  return groups;
}

}  // namespace

double similarity_cost(char16_t a, char16_t b) {
  if (a == b) return 0.0;
  const auto& groups = similar_groups();
  const auto first = groups.find(a);
  const auto second = groups.find(b);
  if (first != groups.end() && second != groups.end() && first->second == second->second) return 0.45;
  return 1.0;
}

bool containsAnyChar(const std::wstring& text, const std::wstring& chars) {
  return text.find_first_of(chars) != std::wstring::npos;
}

bool containsOrnl(const std::wstring& text) { return containsAnyChar(text, L"லளழணனநரற"); }

}  // namespace velmor::dictdata
