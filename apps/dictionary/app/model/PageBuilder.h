// The Dictionaries and Sorkuvai pages of a word: the page stored for the
// word, or a new page from the web service's answer and the local store,
// stored for next time when the service answered. Runs on a worker thread:
// it blocks on the service and holds its own references to the stores.
#pragma once

#include <memory>
#include <string>

#include "apps/dictionary/app/model/DictionaryPages.h"

namespace velmor::dictapp {

struct BuiltPage {
  std::wstring html;
  bool fromStore = false;  // the stored page was shown
  bool stored = false;     // the new page was written for the word (kept when the word has a row)
};

class PageBuilder {
 public:
  PageBuilder(std::shared_ptr<dictdata::DictionaryManager> local,
              std::shared_ptr<dictdata::DictionaryManagerRemote> remote, bool darkMode)
      : m_local(std::move(local)), m_remote(std::move(remote)), m_pages(darkMode) {}

  // The heading, when not empty, replaces the word as the page's title.
  BuiltPage DictionariesPage(const std::wstring& word, const std::wstring& heading) const;
  BuiltPage SorkuvaiPage(const std::wstring& word) const;

 private:
  std::shared_ptr<dictdata::DictionaryManager> m_local;
  std::shared_ptr<dictdata::DictionaryManagerRemote> m_remote;
  DictionaryPages m_pages;
};

}  // namespace velmor::dictapp
