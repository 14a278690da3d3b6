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
    view->LoadURL(wxString::FromUTF8(velmor::dictapp::WikipediaAddress(word.ToStdWstring(), m_isDarkMode)));
    return;
  }
  if (page != 0 && page != 1) return;
  SetLoading(page, true);
  const PageBuilder builder(m_localDictionary, m_remoteDictionary, m_isDarkMode);
  m_tasks.Run<BuiltPage>(
      page == 0 ? "dictionaries-page" : "sorkuvai-page",
      [builder, page, word = word.ToStdWstring(), heading = heading.ToStdWstring()] {
        return page == 0 ? builder.DictionariesPage(word, heading) : builder.SorkuvaiPage(word);
      },
      [this, page](TaskResult<BuiltPage> result) {
        SetLoading(page, false);
        if (!result.ok()) {
          wxLogError("Failed to show the page: %s", wxString::FromUTF8(result.error()));
          return;
        }
        ShowPage(page, result.value().html);
      });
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

void MainFrame::OnWebViewLoaded(const wxString& url) {
  // The placeholder is no encyclopaedia page.
  if (url == "about:blank" || url.empty()) return;
  SetLoading(2, false);
  HideUnwantedElements();
}

void MainFrame::OnWebViewError(int error, const wxString& description) {
  // A load replaced by the next one is no failure.
  if (error == wxWEBVIEW_NAV_ERR_USER_CANCELLED) return;
  SetLoading(2, false);
  wxLogMessage("Failed to load the encyclopaedia page: %s", description);
  // Said in words, in place of the web engine's own error page (which it
  // puts up once this event has been handled).
  const velmor::dictapp::DictionaryPages pages(m_isDarkMode);
  const wxString html(
      pages.CreateUnreachableHtmlContent(m_wikipediaWord.ToStdWstring(), DictionaryPages::kWikipediaUnreachable));
  CallAfter([this, html] { m_wikipediaView->SetPage(html, ""); });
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
