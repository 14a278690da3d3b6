#include "apps/dictionary/app/model/PageBuilder.h"

#include "apps/dictionary/app/model/EntryMerge.h"
#include "apps/dictionary/data/DictionaryLog.h"

namespace velmor::dictapp {
namespace {

// A stored page, or empty when there is none or it cannot be read (the page
// is then made anew).
template <typename Read>
std::wstring StoredPage(Read read) {
  try {
    return read();
  } catch (const std::exception& error) {
    log::Error(dictdata::kDictionaryLog, std::string("Failed to read a stored page: ") + error.what());
    return {};
  }
}

template <typename Write>
bool StorePage(Write write) {
  try {
    return write();
  } catch (const std::exception& error) {
    log::Error(dictdata::kDictionaryLog, std::string("Failed to store a page: ") + error.what());
    return false;
  }
}

}  // namespace

BuiltPage PageBuilder::DictionariesPage(const std::wstring& word, const std::wstring& heading) const {
  BuiltPage page;
  page.html = StoredPage([&] { return m_local->GetFormattedDefinitionForWord(word); });
  if (!page.html.empty()) {
    page.fromStore = true;
    return page;
  }
  // Only a genuine answer of the service is merged with the local entries:
  // after a failed request the local entries are shown once, and the page
  // is not stored, so the next look-up asks the service again.
  dictdata::DictionaryLookup service;
  bool answered = true;
  try {
    service = m_remote->LookupWordFromService(word, dictdata::kAllDictionaries);
  } catch (const std::exception& error) {
    log::Error(dictdata::kDictionaryLog, std::string("Failed to lookup word from server: ") + error.what());
    answered = false;
  }
  dictdata::DictionaryLookup local;
  try {
    local = m_local->LookupWord(word, dictdata::kAllDictionaries);
  } catch (const std::exception& error) {
    log::Error(dictdata::kDictionaryLog,
               std::string("Failed to look the word up in the local dictionary: ") + error.what());
    answered = false;
  }
  const dictdata::DictionaryLookup merged = MergeLocalAndRemoteEntries(std::move(service), local);
  page.html = m_pages.CreateHtmlContent(heading.empty() ? word : heading, DefinitionsOf(merged));
  if (answered) page.stored = StorePage([&] { return m_local->SetFormattedDefinitionForWord(word, page.html); });
  return page;
}

BuiltPage PageBuilder::SorkuvaiPage(const std::wstring& word) const {
  BuiltPage page;
  page.html = StoredPage([&] { return m_local->GetFormattedSorkuvaiForWord(word); });
  if (!page.html.empty()) {
    page.fromStore = true;
    return page;
  }
  const nlohmann::json answer = m_remote->LookupWordInSorkuvai(word);
  if (answer.is_string()) {
    // The request failed: said in words, and not stored.
    page.html = m_pages.CreateUnreachableHtmlContent(word, DictionaryPages::kSorkuvaiUnreachable);
    return page;
  }
  std::vector<dictdata::SorkuvaiEntry> entries;
  const nlohmann::json* lexicon = SorkuvaiArrayOf(answer);
  if (lexicon) entries = dictdata::DictionaryManagerRemote::ParseSorkuvaiJson(*lexicon);
  page.html = m_pages.FormatSorkuvaiContent(answer, entries);
  // A failed request, or an answer that does not report success, is shown
  // but not stored.
  if (lexicon) page.stored = StorePage([&] { return m_local->SetFormattedSorkuvaiForWord(word, page.html); });
  return page;
}

}  // namespace velmor::dictapp
