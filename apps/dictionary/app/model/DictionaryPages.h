// The HTML documents the result pages show: the Dictionaries page of a
// word's definitions, the Sorkuvai page of the lexicon service's answer and
// the placeholder shown before any word (a page of its own, or drawn by
// the window while a page has no web view yet). Every text taken from an entry, an
// answer or a URL is escaped, after the lexicon's own tags are removed, so a
// page shows it as text and never runs markup or script from it.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apps/dictionary/data/DictionaryManagerRemote.h"

namespace velmor::dictapp {

// Definition texts by dictionary name (code-point order), each list in
// entry order.
using DefinitionsMap = std::map<std::wstring, std::vector<std::wstring>>;

class DictionaryPages {
 public:
  // Colours of the light or the dark palette.
  explicit DictionaryPages(bool darkMode) : m_darkMode(darkMode) {}

  // The Dictionaries page: the heading, then one section per dictionary
  // (never "Nothing yet in this list") with its numbered definitions.
  std::wstring CreateHtmlContent(const std::wstring& heading, const DefinitionsMap& definitions) const;
  // The Sorkuvai page: the English meanings of the answer's "list1" and
  // the lexicon entries.
  std::wstring FormatSorkuvaiContent(const nlohmann::json& answer,
                                     const std::vector<dictdata::SorkuvaiEntry>& entries) const;
  // The page shown in place of a service's page when the service could not
  // be reached: the word as the title and the message below it, in the
  // Dictionaries page's style.
  std::wstring CreateUnreachableHtmlContent(const std::wstring& word, const std::wstring& message) const;
  static constexpr wchar_t kSorkuvaiUnreachable[] =
      L"The Sorkuvai service could not be reached. Check the internet connection and try again.";
  static constexpr wchar_t kWikipediaUnreachable[] =
      L"Wikipedia could not be reached. Check the internet connection and try again.";
  // The page shown while a word's page is being looked up: the heading and
  // kLoadingText below it.
  std::wstring CreateLoadingHtmlContent(const std::wstring& heading) const;
  static constexpr wchar_t kLoadingText[] = L"Loading ...";
  // The placeholder page (kPlaceholderText), in the colours of the given
  // appearance.
  static std::wstring CreateBlankHtmlContent(bool darkAppearance);
  static constexpr wchar_t kPlaceholderText[] = L"Select a word to see its definition";

 private:
  bool m_darkMode;
};

// The answer's lexicon array: only for an object whose "success" is the
// JSON value true and whose "results" object holds an array "Sorkuvai";
// null otherwise.
const nlohmann::json* SorkuvaiArrayOf(const nlohmann::json& answer);

// The English meanings of the first lexicon element's "list1": its
// non-empty strings, each once, in order.
std::vector<std::wstring> EnglishMeaningsOf(const nlohmann::json& answer);

}  // namespace velmor::dictapp
