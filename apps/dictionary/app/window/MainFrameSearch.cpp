// The search side of the window: the field's changes, the 300 ms debounce,
// the search on a worker thread (or from the cache) and the word list.
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/stattext.h>

#include <string>

#include "apps/dictionary/app/window/MainFrame.h"
#include "apps/dictionary/data/DictionaryLog.h"

namespace velmor::dictapp {

using velmor::dictapp::SearchState;

void MainFrame::OnTextChanged(wxCommandEvent& event) {
  const wxString text(velmor::dictapp::TrimTrailingSpace(event.GetString().ToStdWstring()));
  log::Debug(dictdata::kDictionaryLog, [&] { return "OnTextChanged called with '" + text.utf8_string() + "'"; });
  if (!text.empty()) {
    m_pendingSearchText = text;
    m_debounceTimer->StartOnce(300);
    return;
  }
  // An emptied field shows the history; a search still waiting for its
  // pause, or still running, no longer has anything to show.
  m_debounceTimer->Stop();
  m_searchState->NewTicket();
  m_tasks.Cancel("search");  // also when no history is loaded below
  m_resultsLabel->SetLabel("Recently Searched:");
  LoadSearchHistory();
}

void MainFrame::OnDebounceTimer(wxTimerEvent&) { PerformSearch(m_pendingSearchText); }

void MainFrame::PerformSearch(const wxString& text) {
  if (!m_remoteDictionary) return;
  m_searchText = text.ToStdWstring();
  // Every search makes the ones before it out of date: a search that has
  // not begun yet is skipped, and the answer of one still running is kept
  // in the cache but not shown.
  const std::uint64_t ticket = m_searchState->NewTicket();
  if (auto cached = m_searchState->Cached(m_searchText)) {
    m_tasks.Cancel("search");
    m_results = std::move(*cached);
    CallAfter([this] { UpdateUI(); });
    return;
  }
  ++m_searchesStarted;
  m_tasks.Run<std::optional<std::vector<dictdata::DictionaryEntry>>>(
      "search",
      [state = m_searchState, store = m_remoteDictionary, text = m_searchText, ticket] {
        return state->Search(*store, text, ticket);
      },
      [this](velmor::app::TaskResult<std::optional<std::vector<dictdata::DictionaryEntry>>> result) {
        if (!result.ok()) {
          // The list keeps what it shows.
          wxLogError("Search failed: %s", wxString::FromUTF8(result.error()));
          return;
        }
        if (!result.value()) return;  // replaced by a newer search
        m_results = std::move(*result.value());
        UpdateUI();
      });
}

void MainFrame::UpdateUI() {
  ++m_searchesShown;
  m_resultsLabel->SetLabel(m_results.empty() ? "No Results" : "Search Results:");
  RefreshListItems();
}

void MainFrame::RefreshListItems() {
  wxArrayString rows;
  for (const std::wstring& row : velmor::dictapp::ListRows(m_results, m_searchText)) rows.Add(wxString(row));
  m_resultsList->Freeze();
  m_resultsList->Clear();
  if (!rows.empty()) m_resultsList->Append(rows);
  m_resultsList->Thaw();
}

// On a worker like a search (the history reads the same connection a search
// may be using), on the search's channel: whichever was asked for last is
// shown.
void MainFrame::LoadSearchHistory() {
  if (!m_remoteDictionary || !m_hasData) return;
  m_searchState->NewTicket();
  m_tasks.Run<std::vector<dictdata::DictionaryEntry>>(
      "search", [store = m_remoteDictionary] { return velmor::dictapp::SearchHistory(*store); },
      [this](velmor::app::TaskResult<std::vector<dictdata::DictionaryEntry>> result) {
        if (!result.ok()) {
          // The list keeps what it shows.
          wxLogError("Failed to load the search history: %s", wxString::FromUTF8(result.error()));
          return;
        }
        m_results = std::move(result.value());
        ++m_historiesShown;
        RefreshListItems();
        log::Debug(dictdata::kDictionaryLog,
                   [&] { return "Search history listed (" + std::to_string(m_results.size()) + " words)"; });
      });
}

}  // namespace velmor::dictapp
