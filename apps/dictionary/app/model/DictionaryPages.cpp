/*
 * Builds result pages as complete HTML documents and reads the lexicon service's JSON answer. Each
 * page pairs a style sheet with a body and passes both to HtmlDocument; headings, names,
 * definitions and messages go through EscapeHtml on the way. SorkuvaiArrayOf checks the answer's
 * shape level by level, and EnglishMeaningsOf starts from the array it finds, so an answer of
 * another shape ends as null or an empty list.
 */
#include "apps/dictionary/app/model/DictionaryPages.h"

#include <algorithm>

#include "apps/dictionary/app/model/HtmlText.h"
#include "apps/dictionary/app/model/PageStyles.h"
#include "shared/text/StringConvert.h"

namespace velmor::dictapp {

std::wstring DictionaryPages::CreateHtmlContent(const std::wstring& heading, const DefinitionsMap& definitions) const {
  std::wstring sections;
  for (const auto& [name, texts] : definitions) {
    // Compared before escaping and before the section is opened, so the name leaves no empty box
    // behind.
    if (name == L"Nothing yet in this list") continue;
    sections += L"<div class=\"dictionary-section\"><h2 class=\"dictionary-name\">" + EscapeHtml(name) +
                L"</h2><div class=\"definitions-list\">";
    // Numbering restarts in each section and is raised before use: three texts get 1., 2. and 3.
    int number = 0;
    for (const std::wstring& text : texts) {
      sections += L"<div class=\"definition\"><span class=\"definition-number\">" + std::to_wstring(++number) +
                  L".</span><span class=\"definition-text\">" + EscapeHtml(text) + L"</span></div>";
    }
    sections += L"</div></div>";
  }
  return HtmlDocument(DictionariesStyleSheet(Palette::For(m_darkMode)),
                      L"<h1>" + EscapeHtml(heading) + L"</h1>" + sections);
}

std::wstring DictionaryPages::CreateUnreachableHtmlContent(const std::wstring& word,
                                                           const std::wstring& message) const {
  return HtmlDocument(DictionariesStyleSheet(Palette::For(m_darkMode)),
                      L"<h1>" + EscapeHtml(word) + L"</h1><div class=\"dictionary-section unreachable\">" +
                          EscapeHtml(message) + L"</div>");
}

std::wstring DictionaryPages::CreateLoadingHtmlContent(const std::wstring& heading) const {
  return HtmlDocument(DictionariesStyleSheet(Palette::For(m_darkMode)),
                      L"<h1>" + EscapeHtml(heading) + L"</h1><div class=\"loading\">" + kLoadingText + L"</div>");
}

std::wstring DictionaryPages::CreateBlankHtmlContent(bool darkAppearance) {
  return HtmlDocument(PlaceholderStyleSheet(darkAppearance), L"<div>" + std::wstring(kPlaceholderText) + L"</div>");
}

// The pointer leads into `answer`, which must outlive its use; never pass a temporary. An empty
// array still gives a non-null pointer.
const nlohmann::json* SorkuvaiArrayOf(const nlohmann::json& answer) {
  if (!answer.is_object()) return nullptr;
  const auto success = answer.find("success");
  // The type is tested before get<bool>, which would throw on a string such as "true".
  if (success == answer.end() || !success->is_boolean() || !success->get<bool>()) return nullptr;
  const auto results = answer.find("results");
  if (results == answer.end() || !results->is_object()) return nullptr;
  const auto lexicon = results->find("Sorkuvai");
  if (lexicon == results->end() || !lexicon->is_array()) return nullptr;
  return &*lexicon;
}

std::vector<std::wstring> EnglishMeaningsOf(const nlohmann::json& answer) {
  std::vector<std::wstring> meanings;
  const nlohmann::json* lexicon = SorkuvaiArrayOf(answer);
  // Emptiness is tested first because front() on an empty array is undefined.
  if (!lexicon || lexicon->empty() || !lexicon->front().is_object()) return meanings;
  const auto list = lexicon->front().find("list1");
  if (list == lexicon->front().end() || !list->is_array()) return meanings;
  for (const nlohmann::json& element : *list) {
    if (!element.is_string()) continue;
    std::wstring meaning = text::utf8ToWstring(element.get<std::string>(), text::Utf8Decoding::Replacing);
    // Duplicates are compared after decoding: "tree", "", "wood", "tree" gives "tree", "wood".
    if (meaning.empty() || std::find(meanings.begin(), meanings.end(), meaning) != meanings.end()) continue;
    meanings.push_back(std::move(meaning));
  }
  return meanings;
}

}  // namespace velmor::dictapp
