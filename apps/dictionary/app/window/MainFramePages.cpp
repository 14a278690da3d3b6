// The result pages: a word rendered on the current page (the Dictionaries
// and Sorkuvai pages built on a worker, the encyclopaedia article loaded by
// its web view), the list and page events, and the system dictionary button.
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/webview.h>

#include "apps/dictionary/app/model/DictionaryPages.h"
#include "apps/dictionary/app/model/HtmlText.h"
#include "apps/dictionary/app/model/PageBuilder.h"
#include "apps/dictionary/app/model/WikipediaAddress.h"
#include "apps/dictionary/app/window/CustomSearchCtrl.h"
#include "apps/dictionary/app/window/LoadingIndicator.h"
#include "apps/dictionary/app/window/MainFrame.h"
#include "apps/dictionary/data/DictionaryLog.h"
#include "shared/text/UrlHelpers.h"

namespace velmor::dictapp {

using velmor::app::TaskResult;
using velmor::dictapp::BuiltPage;
using velmor::dictapp::PageBuilder;

void MainFrame::ShowSearchResults(const wxString& word, const wxString& heading) {
  if (word.empty()) {
    log::Debug(dictdata::kDictionaryLog, "Search text is empty");
    return;
  }
  if (!m_remoteDictionary || !m_localDictionary) return;
  const int page = m_notebook->GetSelection();
  if (page == 2) {
    m_wikipediaWord = word;
    wxWebView* view = EnsureView(2);
    if (view == nullptr) return;
    SetLoading(2, true);
    m_wikipediaUrl = wxString::FromUTF8(velmor::dictapp::WikipediaAddress(word.ToStdWstring(), m_isDarkMode));
    ++m_wikipediaLoads;
    view->LoadURL(m_wikipediaUrl);
    // The web engine waits for a server that never answers as long as the
    // connection stays open: the page gets the service's time limit.
    m_wikipediaTimer.StartOnce(m_wikipediaTimeLimitMs);
    return;
  }
  if (page != 0 && page != 1) return;
  SetLoading(page, true);
  // Until its page comes, the word's page says that it is on its way (not
  // the placeholder's "Select a word", nor another word's page); a page of
  // the same word stays as it is.
  if (m_shownCount[page] == 0 || m_shownWord[page] != word.ToStdWstring()) {
    if (wxWebView* view = EnsureView(page)) {
      const velmor::dictapp::DictionaryPages pages(m_isDarkMode);
      view->SetPage(
          wxString(pages.CreateLoadingHtmlContent((page == 0 && !heading.empty() ? heading : word).ToStdWstring())),
          "");
    }
  }
  const PageBuilder builder(m_localDictionary, m_remoteDictionary, m_isDarkMode);
  m_tasks.Run<BuiltPage>(
      page == 0 ? "dictionaries-page" : "sorkuvai-page",
      [builder, page, word = word.ToStdWstring(), heading = heading.ToStdWstring()] {
        return page == 0 ? builder.DictionariesPage(word, heading) : builder.SorkuvaiPage(word);
      },
      [this, page, word = word.ToStdWstring()](TaskResult<BuiltPage> result) {
        SetLoading(page, false);
        if (!result.ok()) {
          wxLogError("Failed to show the page: %s", wxString::FromUTF8(result.error()));
          // Not "Loading" any more: what the page showed before.
          if (m_pagesView != nullptr && m_pagesViewOn == page) m_pagesView->SetPage(LastContentOf(page), "");
          return;
        }
        m_shownWord[page] = word;
        ShowPage(page, result.value().html);
      });
}

wxString MainFrame::LastContentOf(int page) const {
  return m_shownCount[page] > 0 ? wxString(m_shownHtml[page])
                                : wxString(velmor::dictapp::DictionaryPages::CreateBlankHtmlContent(m_isDarkMode));
}

void MainFrame::ShowPage(int page, const std::wstring& html) {
  m_shownHtml[page] = html;
  ++m_shownCount[page];
  // A page that is no longer current gets its page when it is again; the
  // view stays with the current page.
  if (m_pagesView != nullptr && m_pagesViewOn != page && m_notebook->GetSelection() != page) return;
  if (wxWebView* view = EnsureView(page)) view->SetPage(wxString(html), "");
}

wxString MainFrame::SelectedWord() const {
  const int selected = m_resultsList->GetSelection();
  return selected == wxNOT_FOUND ? wxString() : m_resultsList->GetString(selected);
}

void MainFrame::OnListBoxSelection(wxCommandEvent&) { ShowSearchResults(SelectedWord(), ""); }

void MainFrame::onBookPageChanged(wxBookCtrlEvent&) {
  BringPagesViewTo(m_notebook->GetSelection());
  ShowSearchResults(SelectedWord(), "");
}

void MainFrame::OnSystemDictionary(wxCommandEvent&) {
  wxString text = m_searchCtrl->GetValue();
  if (text.empty()) text = SelectedWord();
  if (!text.empty()) text::lookupInSystemDictionary(velmor::dictapp::Utf8Lenient(text.ToStdWstring()));
}

void MainFrame::SetLoading(int page, bool loading) {
  m_loading[page] = loading;
  const bool any = m_loading[0] || m_loading[1] || m_loading[2];
  if (any == m_loadingIndicator->IsShown()) return;
  if (any) {
    m_loadingIndicator->Show();
    m_loadingIndicator->Start();
  } else {
    m_loadingIndicator->Stop();
    m_loadingIndicator->Hide();
  }
  m_loadingIndicator->GetParent()->Layout();
}

void MainFrame::OnWebViewNavigating(const wxString& url) { m_wikipediaUrl = url; }

void MainFrame::OnWebViewLoaded(const wxString& url) {
  // The engine ends every failed load with a "loaded" report of its own,
  // under the address the view shows then (it may be the address of the
  // load that replaced the failed one, still on its way): no page loaded.
  if (m_wikipediaLoadFailed) {
    m_wikipediaLoadFailed = false;
    return;
  }
  // The placeholder is no encyclopaedia page.
  if (url == "about:blank" || url.empty()) return;
  m_wikipediaTimer.Stop();
  SetLoading(2, false);
  HideUnwantedElements();
}

void MainFrame::OnWebViewError(int error, const wxString& description, const wxString& url) {
  m_wikipediaLoadFailed = true;
  // Only the latest load can fail: an earlier one was replaced by it (the
  // engine reports that as a failure too, not always as a cancellation),
  // and the window's own pages are no article.
  if (error == wxWEBVIEW_NAV_ERR_USER_CANCELLED || url != m_wikipediaUrl || url == "about:blank") return;
  ShowWikipediaUnreachable(description);
}

void MainFrame::OnWikipediaTimeLimit(wxTimerEvent&) {
  if (!m_loading[2] || m_wikipediaView == nullptr) return;
  // A load that ended unreported is not cut off.
  if (!m_wikipediaView->IsBusy()) {
    SetLoading(2, false);
    return;
  }
  // Given up: the stopped load's report is not another failure.
  m_wikipediaUrl.clear();
  m_wikipediaView->Stop();
  ShowWikipediaUnreachable(wxString::Format("no answer within %d s", (m_wikipediaTimeLimitMs + 999) / 1000));
}

void MainFrame::ShowWikipediaUnreachable(const wxString& reason) {
  m_wikipediaTimer.Stop();
  SetLoading(2, false);
  wxLogMessage("Failed to load the encyclopaedia page: %s", reason);
  // Said in words, in place of the web engine's own error page (which it
  // puts up once a failure has been handled).
  const velmor::dictapp::DictionaryPages pages(m_isDarkMode);
  const wxString html(
      pages.CreateUnreachableHtmlContent(m_wikipediaWord.ToStdWstring(), DictionaryPages::kWikipediaUnreachable));
  // Unless another article was asked for meanwhile.
  CallAfter([this, html, loads = m_wikipediaLoads] {
    if (loads == m_wikipediaLoads) m_wikipediaView->SetPage(html, "");
  });
}

void MainFrame::HideUnwantedElements() {
  wxString result;
  if (m_wikipediaView->RunScript(wxString::FromUTF8(velmor::dictapp::HideUnwantedElementsScript()), &result)) {
    wxLogDebug("Script result: %s", result);
  } else {
    wxLogError("Failed to run script: %s", result);
  }
}

}  // namespace velmor::dictapp
