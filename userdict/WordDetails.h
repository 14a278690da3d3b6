// The parts of one display text of the word-list editor's lists:
// word, then optionally '#' and the annotation, then '|' and the shortcut.
#pragma once

#include <optional>
#include <string>

namespace velmor::userdict {

struct WordDetailsCpp {
  std::wstring word;
  std::optional<std::wstring> shortcut;    // absent when missing or empty
  std::optional<std::wstring> annotation;  // absent when missing or empty
};

// Splits a display text at its first '#' and its first '|'.
WordDetailsCpp parseWordDetails(const std::wstring& text);

}  // namespace velmor::userdict
