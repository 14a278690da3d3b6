#include "apps/reader/tts/NumberShapes.h"

#include <optional>
#include <vector>

namespace velmor::tts {
namespace {

// The digit groups of a number between its optional sign and its optional
// decimal part; nothing when the text has any other shape.
std::optional<std::vector<std::string_view>> DigitGroups(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    ++i;
    if (i < text.size() && text[i] == ' ') ++i;
  }
  auto digitRun = [&] {
    const size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return text.substr(start, i - start);
  };
  std::vector<std::string_view> groups{digitRun()};
  while (i < text.size() && text[i] == ',') {
    ++i;
    groups.push_back(digitRun());
    if (groups.back().empty()) return std::nullopt;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (digitRun().empty()) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  return groups;
}

bool LeadsWithNonZero(std::string_view group) { return !group.empty() && group[0] != '0'; }

// The groups' sizes are exactly `sizes`, optionally after a first group of
// 1 to `firstMax` digits that starts with a non-zero digit.
bool HasGroupSizes(const std::vector<std::string_view>& groups, std::initializer_list<size_t> sizes, size_t firstMax) {
  if (groups.size() < sizes.size() || groups.size() > sizes.size() + 1) return false;
  const size_t skip = groups.size() - sizes.size();
  if (skip == 1 && !(LeadsWithNonZero(groups[0]) && groups[0].size() <= firstMax)) return false;
  size_t k = skip;
  for (size_t size : sizes) {
    if (groups[k++].size() != size) return false;
  }
  return true;
}

}  // namespace

bool IsPlainNumber(std::string_view text) {
  const auto groups = DigitGroups(text);
  return groups && groups->size() == 1 && LeadsWithNonZero(groups->front());
}

bool IsWesternGroupedNumber(std::string_view text) {
  const auto groups = DigitGroups(text);
  if (!groups) return false;
  const std::string_view first = groups->front();
  if (!first.empty() && !(LeadsWithNonZero(first) && first.size() <= 3)) return false;
  for (size_t k = 1; k < groups->size(); ++k) {
    if ((*groups)[k].size() != 3) return false;
  }
  return true;
}

bool IsIndianGroupedNumber(std::string_view text) {
  const auto groups = DigitGroups(text);
  if (!groups) return false;
  const size_t n = groups->size();
  if (n == 1) return LeadsWithNonZero(groups->front());
  // 1 or 2 digits, any number of pairs, then three digits.
  bool pairs = groups->front().size() <= 2 && groups->back().size() == 3;
  for (size_t k = 1; pairs && k + 1 < n; ++k) pairs = (*groups)[k].size() == 2;
  if (pairs && !groups->front().empty()) return true;
  return HasGroupSizes(*groups, {2, 2, 3}, 3) || HasGroupSizes(*groups, {3, 2, 2, 3}, 2);
}

}  // namespace velmor::tts
