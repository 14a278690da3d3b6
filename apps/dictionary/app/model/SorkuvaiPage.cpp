// The Sorkuvai page: the English meanings the lexicon service lists for the
// word, then its lexicon entries with their numbered definitions.
#include <string>

#include "apps/dictionary/app/model/DictionaryPages.h"
#include "apps/dictionary/app/model/HtmlText.h"
#include "apps/dictionary/app/model/PageStyles.h"

namespace velmor::dictapp {
namespace {

// Leaves the outer div open, so the caller must add the content and the closing tag. The title
// goes in unescaped: pass fixed text, not text from an entry.
std::wstring Section(const std::wstring& title) {
  return L"<div class=\"dictionary-section\"><h2 class=\"dictionary-name\">" + title + L"</h2>";
}

std::wstring MeaningsSection(const std::vector<std::wstring>& meanings) {
  if (meanings.empty()) return {};
  std::wstring joined;
  for (const std::wstring& meaning : meanings) joined += (joined.empty() ? L"" : L", ") + EscapeHtml(meaning);
  // The three closing tags end all-meanings, meanings-wrap and the div that Section left open.
  return Section(L"பொதுவெளிச் சொற்கள்") + L"<div class=\"meanings-wrap\"><div class=\"all-meanings\">" + joined +
         L"</div></div></div>";
}

// The markers are removed before EscapeHtml runs; afterwards their angle brackets would be
// entities and RemoveAll would not find them.
std::wstring Definition(const dictdata::SorkuvaiEntry::Definition& definition, size_t number) {
  std::wstring html = L"<div class=\"definition\"><div class=\"definition-number\">" + std::to_wstring(number) +
                      L".</div><div class=\"definition-content\"><div class=\"tamil-text\">" +
                      EscapeHtml(RemoveAll(definition.tamilText, {L"<Italics>", L"</Italics>"})) +
                      L"</div><div class=\"english-text\">" + EscapeHtml(definition.englishText) + L"</div>";
  if (!definition.example.empty()) {
    html += L"<div class=\"example\">" + EscapeHtml(RemoveAll(definition.example, {L"<Italics>", L"</Italics>"})) +
            L"</div>";
  }
  return html + L"</div></div>";
}

// Entries without definitions are left out but keep their place in the
// numbering.
std::wstring LexiconSection(const std::vector<dictdata::SorkuvaiEntry>& entries) {
  if (entries.empty()) return {};
  std::wstring html = Section(L"செந்தமிழ்ச் சொற்பிறப்பியல் அகரமுதலி");
  for (size_t i = 0; i < entries.size(); ++i) {
    const dictdata::SorkuvaiEntry& entry = entries[i];
    // With three entries of which the second has no definitions, the page shows the numbers 1 and
    // 3.
    if (entry.definitions.empty()) continue;
    // The entry header loses commas, full stops and semicolons, while the page title loses only
    // commas: "ammā, n.;" becomes "ammā n" here and "ammā n.;" in the title.
    const std::wstring transliteration = RemoveCharacters(entry.transliteration, L",.;");
    const std::wstring partOfSpeech =
        RemoveAll(entry.partOfSpeech, {L"<Three_Space>", L"<myfirstfont_13>", L"</myfirstfont_13>"});
    html += L"<div class=\"lexicon-entry\"><div class=\"entry-header\"><span class=\"tamil-word\">" +
            EscapeHtml(entry.tamilWord) + L"</span><sup>" + std::to_wstring(i + 1) +
            L"</sup><span class=\"transliteration\">" + EscapeHtml(transliteration) +
            L"</span> <span class=\"part-of-speech\">" + EscapeHtml(partOfSpeech) + L"</span></div>";
    // Definition numbers start again at 1 in each entry.
    for (size_t j = 0; j < entry.definitions.size(); ++j) html += Definition(entry.definitions[j], j + 1);
    html += L"</div>";
  }
  return html + L"</div>";
}

}  // namespace

std::wstring DictionaryPages::FormatSorkuvaiContent(const nlohmann::json& answer,
                                                    const std::vector<dictdata::SorkuvaiEntry>& entries) const {
  // front() may be read only when there is an entry. The first entry names the page even if it has
  // no definitions and so no place in the lexicon section. The title is still raw text here and is
  // escaped as a whole below.
  const std::wstring title = entries.empty() ? std::wstring(L"Dictionary Entry")
                                             : entries.front().tamilWord + L" (" +
                                                   RemoveCharacters(entries.front().transliteration, L",") + L")";
  return HtmlDocument(
      SorkuvaiStyleSheet(Palette::For(m_darkMode)),
      L"<h1>" + EscapeHtml(title) + L"</h1>" + MeaningsSection(EnglishMeaningsOf(answer)) + LexiconSection(entries));
}

}  // namespace velmor::dictapp
