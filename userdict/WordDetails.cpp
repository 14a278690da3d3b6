/*
 * Cuts a display text at the positions of its separators, turning an empty annotation or shortcut
 * into nullopt.
 */
#include "userdict/WordDetails.h"

namespace velmor::userdict {

namespace {

std::optional<std::wstring> nonEmpty(std::wstring part) {
  if (part.empty()) return std::nullopt;
  return part;
}

}  // namespace

WordDetailsCpp parseWordDetails(const std::wstring& text) {
  WordDetailsCpp details;
  const size_t hash = text.find(L'#');
  const size_t bar = text.find(L'|');
  if (hash != std::wstring::npos) {
    details.word = text.substr(0, hash);
    // In "a#b|c" hash is 1 and end is 3, so the length 3 - 1 - 1 takes "b"; without a bar the
    // annotation runs to the end.
    const size_t end = (bar != std::wstring::npos && bar > hash) ? bar : text.size();
    details.annotation = nonEmpty(text.substr(hash + 1, end - hash - 1));
  } else if (bar != std::wstring::npos) {
    details.word = text.substr(0, bar);
  } else {
    details.word = text;
  }
  if (bar != std::wstring::npos) details.shortcut = nonEmpty(text.substr(bar + 1));
  return details;
}

}  // namespace velmor::userdict
