// The dictionary's only window: the word list on the left; the search field
// and the three result pages ("Dictionaries", "Sorkuvai", "Wikipedia") on
// the right; the File and Help menus.
//
// The window owns both store objects (the local store and the web-service
// client over the same database file). Everything slow runs on worker
// threads through BackgroundTasks: opening (keying) the stores, the
// first-run set-up of the data, custom dictionary imports, searches and the
// result pages' look-ups. Their answers
// come back on the UI thread, never to a window that has gone; the workers
// hold their own references to the stores.
#pragma once

#include <wx/frame.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/dictionary/app/model/DictionaryStores.h"
#include "apps/dictionary/app/model/SearchLogic.h"
#include "apps/dictionary/data/DictionaryManagerRemote.h"
#include "shared/app/BackgroundTasks.h"

class wxBookCtrlEvent;
class wxListBox;
class wxNotebook;
class wxStaticText;
class wxWebView;

namespace velmor::dictapp {

class CustomSearchCtrl;
class LoadingIndicator;

class MainFrame : public wxFrame {
 public:
  // The data side of the window.
  enum class DataState {
    Ready,                  // both store objects open
    ReadyWithoutWebClient,  // the local store open, the web-service client not
    Opening,                // the stores are being opened (keyed) on a worker
    Unpacking,              // the first-run set-up runs
    Unavailable,            // no store: opening or the set-up failed
  };

  explicit MainFrame(const wxString& title);
  ~MainFrame() override;

  // A look-up URL ("<scheme>://lookup?word=..."): the word goes into the
  // search field, and its page is shown 100 ms later.
  void HandleCustomURL(const wxString& url);
  // A word from the selection entry point, looked up as it is.
  void OnLookupWord(std::wstring word);
  // Renders the word on the current result page; a heading, when given,
  // replaces the word as the Dictionaries page's title.
  void ShowSearchResults(const wxString& word, const wxString& heading);

  // What tests and the benchmark look at.
  DataState GetDataState() const;
  LoadingIndicator* GetLoadingIndicator() const { return m_loadingIndicator; }
  bool IsLoading(int page) const { return page >= 0 && page < 3 && m_loading[page]; }
  CustomSearchCtrl* GetSearchCtrl() const { return m_searchCtrl; }
  wxListBox* GetResultsList() const { return m_resultsList; }
  wxStaticText* GetResultsLabel() const { return m_resultsLabel; }
  wxNotebook* GetNotebook() const { return m_notebook; }
  // A page's web view; null until something other than the placeholder
  // was first shown on that page. The Dictionaries and Sorkuvai pages share
  // one, which stands on whichever of them was shown last.
  wxWebView* GetResultView(int page) const;
  // The HTML last given to a result page (0 or 1), and how many pages were
  // shown so far on each.
  const std::wstring& GetShownHtml(int page) const { return m_shownHtml[page == 1 ? 1 : 0]; }
  int GetShownCount(int page) const { return m_shownCount[page == 1 ? 1 : 0]; }
  // How long the encyclopaedia page may take to load before it is said to
  // be unreachable: the web service's overall time-out by default (tests
  // shorten it).
  void SetWikipediaTimeLimit(int milliseconds) { m_wikipediaTimeLimitMs = milliseconds; }
  // How "Import Custom Dictionary" asks for its file (the file dialog;
  // tests answer instead of a person).
  void SetFileChooser(std::function<wxString()> chooser) { m_chooseFile = std::move(chooser); }
  // Searches that queried the store (cache misses).
  int GetSearchesStarted() const { return m_searchesStarted; }
  // Searches answered and shown in the list.
  int GetSearchesShown() const { return m_searchesShown; }
  // Histories shown in the list.
  int GetHistoriesShown() const { return m_historiesShown; }

 private:
  // Start-up and data.
  void InitGlobals();
  bool InitDictionary();
  void OpenStores(const std::string& path, bool afterUnpacking);
  void OnStoresOpened(velmor::dictapp::DictionaryStores stores, bool afterUnpacking);
  // The first-run set-up of the shipped data at `path` on a worker.
  void StartUnpacking(const std::string& path);
  void OnDictionaryInitComplete(const std::string& failure);
  void ShowToast(const wxString& message, bool top, int durationMs, bool error = false);

  // Menus.
  void AddMenuItems();
  void OnImportCustomDictionary(wxCommandEvent& event);
  void OnDictionaryImportComplete(int result);
  void OnDeleteCustomDictionary(wxCommandEvent& event);
  int DeleteSelectedDictionary(const wxString& name);
  void OnClearCachedData(wxCommandEvent& event);
  void OnAbout(wxCommandEvent& event);
  void OnExit(wxCommandEvent& event);
  void DictionariesChanged();

  // Search.
  void OnTextChanged(wxCommandEvent& event);
  void OnDebounceTimer(wxTimerEvent& event);
  void PerformSearch(const wxString& text);
  void UpdateUI();
  void RefreshListItems();
  void LoadSearchHistory();

  // Result pages.
  void AddUIElements();
  void OnListBoxSelection(wxCommandEvent& event);
  void onBookPageChanged(wxBookCtrlEvent& event);
  void OnSystemDictionary(wxCommandEvent& event);
  // The encyclopaedia page's view reports a load started, a page loaded or
  // a load failed.
  void OnWebViewNavigating(const wxString& url);
  void OnWebViewLoaded(const wxString& url);
  void OnWebViewError(int error, const wxString& description, const wxString& url);
  // The encyclopaedia page still loads at its time limit: the load is
  // stopped and the page said to be unreachable.
  void OnWikipediaTimeLimit(wxTimerEvent& event);
  void ShowWikipediaUnreachable(const wxString& reason);
  // Whether a page is being looked up or loaded; the indicator beside the
  // search field turns while any is.
  void SetLoading(int page, bool loading);
  void HideUnwantedElements();
  void ShowPage(int page, const std::wstring& html);
  // What page 0 or 1 showed last: its last page, or the placeholder.
  wxString LastContentOf(int page) const;
  // The page's web view, made (in place of its placeholder) when first
  // needed: until a word is shown the web engine is not loaded and none of
  // its processes runs (PageViews.h). The window's own two pages share one
  // view (one web engine process), moved to the page that asks for it. Null
  // when no view can be made; the placeholder then stays.
  wxWebView* EnsureView(int page);
  // Puts the shared view on a page of the window's own that has become
  // current, showing what that page showed last.
  void BringPagesViewTo(int page);
  wxString SelectedWord() const;

  // Look-up requests.
  void OnLookupTimer(wxTimerEvent& event);
  void StartLookup(const wxString& word, const wxString& display);

  std::shared_ptr<dictdata::DictionaryManager> m_localDictionary;
  std::shared_ptr<dictdata::DictionaryManagerRemote> m_remoteDictionary;
  std::wstring m_searchText;
  std::vector<dictdata::DictionaryEntry> m_results;
  bool m_hasData = false;
  bool m_isDarkMode = false;
  DataState m_pendingState = DataState::Unavailable;  // while no store is open
  bool m_lookupWaiting = false;                       // a look-up came before the stores were open
  wxString m_setAsideName;                            // the file a damaged database was moved to, while set up anew

  wxStaticText* m_resultsLabel = nullptr;
  wxListBox* m_resultsList = nullptr;
  CustomSearchCtrl* m_searchCtrl = nullptr;
  wxNotebook* m_notebook = nullptr;
  wxWebView* m_pagesView = nullptr;  // the Dictionaries and Sorkuvai pages' view
  int m_pagesViewOn = -1;            // the page it stands on
  wxWebView* m_wikipediaView = nullptr;
  wxWindow* m_pagePanels[3] = {};    // the notebook's pages
  wxWindow* m_placeholders[3] = {};  // shown on a page until its view is made
  LoadingIndicator* m_loadingIndicator = nullptr;
  bool m_loading[3] = {false, false, false};
  wxString m_wikipediaWord;  // the word whose article was asked for last
  // The address of the encyclopaedia view's latest load (the article asked
  // for, a link followed in it); empty once the article was given up.
  wxString m_wikipediaUrl;
  bool m_wikipediaLoadFailed = false;  // the next "loaded" report ends a failed load
  int m_wikipediaLoads = 0;            // articles asked for so far
  wxTimer m_wikipediaTimer;
  int m_wikipediaTimeLimitMs = static_cast<int>(dictdata::DictionaryManagerRemote::RequestLimits{}.totalTimeoutMs);

  wxTimer m_lookupTimer;
  wxString m_lookupWord;     // the pending look-up's word
  wxString m_lookupDisplay;  // and its page heading
  std::unique_ptr<wxTimer> m_debounceTimer;
  wxString m_pendingSearchText;
  // The search cache and the turn of the search threads, shared with them.
  std::shared_ptr<velmor::dictapp::SearchState> m_searchState;
  int m_searchesStarted = 0;
  int m_searchesShown = 0;
  int m_historiesShown = 0;
  int m_importsStarted = 0;
  std::function<wxString()> m_chooseFile;
  std::wstring m_shownHtml[2];
  std::wstring m_shownWord[2];  // the word of the page last shown
  int m_shownCount[2] = {0, 0};

  // Last member: destroyed first, so that no answer reaches a window that
  // is going.
  velmor::app::BackgroundTasks m_tasks;
};

}  // namespace velmor::dictapp
