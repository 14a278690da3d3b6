/*
 * Answers a search text from the dictionary store and keeps the answers for reuse. A caller takes
 * a ticket from NewTicket and passes it to Search, which gives up if a newer ticket exists when
 * its turn comes. Two mutexes divide the work: m_turn is held for a whole search, m_mutex only
 * briefly for the cache and the tickets, so Cached can answer while a query runs.
 */
#include "apps/dictionary/app/model/SearchLogic.h"

#include "apps/dictionary/data/SimilarLetters.h"

namespace velmor::dictapp {
namespace {

wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool SameIgnoringAsciiCase(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::wstring TrimTrailingSpace(std::wstring text) {
  // When nothing but white space is found the whole text is erased; "ab \t" has its last other
  // character at 1 and is cut at 2.
  const size_t end = text.find_last_not_of(L" \t\n\v\f\r");
  text.erase(end == std::wstring::npos ? 0 : end + 1);
  return text;
}

std::vector<dictdata::DictionaryEntry> SearchWords(dictdata::DictionaryManager& store, const std::wstring& text) {
  std::vector<dictdata::DictionaryEntry> items;
  store.GetWordsWithString(items, text);
  if (items.empty() && dictdata::containsOrnl(text)) store.FindSimilarWords(items, text, 1.0);
  return items;
}

std::vector<std::wstring> ListRows(const std::vector<dictdata::DictionaryEntry>& results,
                                   const std::wstring& searchText) {
  std::vector<std::wstring> rows;
  // One row more than the results, for the search text itself.
  rows.reserve(results.size() + 1);
  bool present = false;
  for (const dictdata::DictionaryEntry& entry : results) {
    rows.push_back(entry.word);
    present = present || SameIgnoringAsciiCase(entry.word, searchText);
  }
  if (!present) rows.push_back(searchText);
  return rows;
}

const std::vector<std::wstring>& SampleWords() {
  static const std::vector<std::wstring> words = {L"தமிழ்", L"உள்ளம்", L"அன்பு", L"களிப்பு", L"வெற்றி"};
  return words;
}

std::vector<dictdata::DictionaryEntry> SearchHistory(dictdata::DictionaryManager& store) {
  std::vector<dictdata::DictionaryEntry> entries;
  if (store.GetRecentWords(entries, 10) == 0) store.GetRandomWords(entries, SampleWords());
  return entries;
}

std::optional<std::vector<dictdata::DictionaryEntry>> SearchState::Cached(const std::wstring& text) const {
  std::lock_guard lock(m_mutex);
  const auto found = m_cache.find(text);
  if (found == m_cache.end()) return std::nullopt;
  return found->second;
}

size_t SearchState::CachedCount() const {
  std::lock_guard lock(m_mutex);
  return m_cache.size();
}

void SearchState::ClearCache() {
  std::lock_guard lock(m_mutex);
  m_cache.clear();
  // A search still querying now holds a ticket no higher than this, so its answer cannot refill
  // the emptied cache.
  m_clearedAt = m_latestTicket;
}

std::uint64_t SearchState::NewTicket() {
  std::lock_guard lock(m_mutex);
  return ++m_latestTicket;
}

std::optional<std::vector<dictdata::DictionaryEntry>> SearchState::Search(dictdata::DictionaryManager& store,
                                                                          const std::wstring& text,
                                                                          std::uint64_t ticket) {
  std::lock_guard turn(m_turn);
  {
    std::lock_guard lock(m_mutex);
    if (ticket != m_latestTicket) return std::nullopt;
  }
  // Runs without m_mutex, so a slow query does not block Cached or NewTicket.
  std::vector<dictdata::DictionaryEntry> items = SearchWords(store, text);
  std::lock_guard lock(m_mutex);
  // If the cache was cleared at ticket 3, search 3 still returns its items, but only tickets from
  // 4 on are cached.
  if (ticket > m_clearedAt) m_cache[text] = items;
  return items;
}

}  // namespace velmor::dictapp
