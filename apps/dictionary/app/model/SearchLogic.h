// The search behind the dictionary window's word list: the word search with
// its fuzzy fallback, the cache of answers, one search at a time, the list's
// rows and the history shown while the field is empty. No widget here: the
// window calls these.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "apps/dictionary/data/DictionaryManager.h"

namespace velmor::dictapp {

// The text of the search field as it is searched: trailing ASCII white
// space removed, leading white space kept.
std::wstring TrimTrailingSpace(std::wstring text);

// The words for a search text: at most 30 words that begin with (then
// contain) the text; when there are none and the text holds one of the
// eight confusable Tamil letters, the similar words (threshold 1.0). Store
// errors are thrown.
std::vector<dictdata::DictionaryEntry> SearchWords(dictdata::DictionaryManager& store, const std::wstring& text);

// The list's rows: each entry's word in order, then the search text when no
// row equals it (ASCII letters compared without case, as the store does).
std::vector<std::wstring> ListRows(const std::vector<dictdata::DictionaryEntry>& results,
                                   const std::wstring& searchText);

// The words the user viewed last (at most 10, newest first); when there are
// none, those of the sample words the dictionary holds, in sample order.
std::vector<dictdata::DictionaryEntry> SearchHistory(dictdata::DictionaryManager& store);
const std::vector<std::wstring>& SampleWords();

// What the window's searches share with their threads: the cache of
// answers by search text (kept for the window's life, emptied only when the
// dictionaries change) and the turn of the searches, so that one search
// runs at a time and a search that a newer one replaced before its turn
// does not run at all. Thread-safe.
class SearchState {
 public:
  std::optional<std::vector<dictdata::DictionaryEntry>> Cached(const std::wstring& text) const;
  size_t CachedCount() const;
  // Forgets every answer; answers of searches begun before are not kept.
  void ClearCache();

  // A ticket for a new search; every older ticket is now out of date.
  std::uint64_t NewTicket();
  // Runs SearchWords for the ticket's text once no other search runs, and
  // caches the answer; nothing (and no query) when a newer ticket was
  // issued before its turn came. Store errors are thrown.
  std::optional<std::vector<dictdata::DictionaryEntry>> Search(dictdata::DictionaryManager& store,
                                                               const std::wstring& text, std::uint64_t ticket);

 private:
  mutable std::mutex m_mutex;  // the cache and the tickets
  std::unordered_map<std::wstring, std::vector<dictdata::DictionaryEntry>> m_cache;
  std::uint64_t m_latestTicket = 0;
  std::uint64_t m_clearedAt = 0;  // the latest ticket when the cache was last emptied
  std::mutex m_turn;              // held while a search queries the store
};

}  // namespace velmor::dictapp
