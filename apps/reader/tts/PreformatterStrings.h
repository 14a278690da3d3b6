// Small string helpers of the speech preformatter: UTF-8 decoding into wide
// strings (one element per code point), trimming and replacing on wide
// strings, and word splitting and joining on UTF-8 strings. No state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::tts {

// Strict UTF-8 -> code points (up to U+10FFFF; no overlong forms, surrogates
// or cut-short sequences). Invalid input throws std::range_error
// "wstring_convert: from_bytes error".
std::wstring string2wstring(const std::string& bytes);

// Removes every leading and trailing character that occurs in `chars`.
std::wstring trim(const std::wstring& text, const std::wstring& chars);

// Replaces the first occurrence of `from` in `text`; false when there is none.
bool replace(std::wstring& text, const std::wstring& from, const std::wstring& to);

// Replaces every occurrence of `from`, left to right, resuming after each
// inserted text (so a `to` that contains `from` terminates). An empty `from`
// changes nothing.
void replaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to);

// The text with every longest run of characters for which `inRun` holds
// replaced by `change(run)`; the characters between runs are kept.
template <typename InRun, typename Change>
std::wstring ReplaceRuns(std::wstring_view text, InRun inRun, Change change) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (!inRun(text[i])) {
      out.push_back(text[i++]);
      continue;
    }
    size_t end = i;
    while (end < text.size() && inRun(text[end])) ++end;
    out += change(text.substr(i, end - i));
    i = end;
  }
  return out;
}

// Appends the words of `text`, split at any run of ASCII white space, to `out`.
void explode_string(const std::string& text, std::vector<std::string>& out);

// Joins the elements with one blank between neighbours.
std::string implode_vector(const std::vector<std::string>& words);

// Byte-wise prefix and suffix tests; an empty prefix or suffix always matches.
bool begins_with(const std::string& text, const std::string& prefix);
bool ends_with(const std::string& text, const std::string& suffix);

// Index of the first element equal to `value`, -1 when absent.
int64_t get_index(const std::vector<std::string>& list, const std::string& value);

// The text without any ','.
std::string dropCommas(const std::string& text);

}  // namespace velmor::tts
