// The window's layout: the word list on the left, the search row and the
// notebook of result pages on the right, whose web views are made when first
// needed.
#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/webview.h>

#include "apps/dictionary/app/model/DictionaryPages.h"
#include "apps/dictionary/app/model/PageStyles.h"
#include "apps/dictionary/app/window/CustomSearchCtrl.h"
#include "apps/dictionary/app/window/LoadingIndicator.h"
#include "apps/dictionary/app/window/MainFrame.h"
#include "apps/dictionary/app/window/PageViews.h"

namespace velmor::dictapp {

namespace {

// The placeholder page drawn by the window itself: the text centred on the
// placeholder's colours.
wxWindow* MakePlaceholder(wxWindow* parent, bool darkAppearance) {
  const auto colours = velmor::dictapp::PlaceholderColours::For(darkAppearance);
  auto* panel = new wxPanel(parent);
  panel->SetBackgroundColour(wxColour(wxString(colours.background)));
  auto* text = new wxStaticText(panel, wxID_ANY, velmor::dictapp::DictionaryPages::kPlaceholderText);
  text->SetForegroundColour(wxColour(wxString(colours.text)));
  text->SetFont(wxFont(wxFontInfo().Family(wxFONTFAMILY_SWISS).FaceName("Arial")));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->AddStretchSpacer();
  sizer->Add(text, 0, wxALIGN_CENTER_HORIZONTAL);
  sizer->AddStretchSpacer();
  panel->SetSizer(sizer);
  return panel;
}

}  // namespace

void MainFrame::AddUIElements() {
  const wxFont listFont(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                        "Kivra Brelquine New");
  auto* frameSizer = new wxBoxSizer(wxHORIZONTAL);
  auto* splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE);
  splitter->SetMinimumPaneSize(200);

  auto* left = new wxPanel(splitter);
  left->SetMinSize(wxSize(150, -1));
  auto* leftSizer = new wxBoxSizer(wxVERTICAL);
  leftSizer->AddSpacer(40);
  m_resultsLabel = new wxStaticText(left, wxID_ANY, "Recently Searched");
  leftSizer->Add(m_resultsLabel, 0, wxLEFT | wxRIGHT | wxTOP, 20);
  m_resultsList = new wxListBox(left, wxID_ANY);
  m_resultsList->SetFont(listFont);
  leftSizer->Add(m_resultsList, 1, wxEXPAND | wxALL, 5);
  left->SetSizer(leftSizer);

  auto* right = new wxPanel(splitter);
  auto* rightSizer = new wxBoxSizer(wxVERTICAL);
  auto* searchRow = new wxPanel(right);
  auto* searchSizer = new wxBoxSizer(wxHORIZONTAL);
  m_searchCtrl = new CustomSearchCtrl(searchRow, wxID_ANY, "Search");
  searchSizer->Add(m_searchCtrl, 1, wxEXPAND | wxALL, 5);
  auto* systemDictionary =
      new wxBitmapButton(searchRow, wxID_ANY, wxArtProvider::GetBitmap(wxART_HELP_BOOK, wxART_BUTTON));
  systemDictionary->SetToolTip("Search in the system's built-in dictionary");
  systemDictionary->Bind(wxEVT_BUTTON, &MainFrame::OnSystemDictionary, this);
  searchSizer->Add(systemDictionary, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // Turns while a result page is being looked up or loaded.
  m_loadingIndicator = new LoadingIndicator(searchRow, wxID_ANY);
  m_loadingIndicator->SetToolTip("Loading ...");
  m_loadingIndicator->Hide();
  searchSizer->Add(m_loadingIndicator, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  searchRow->SetSizer(searchSizer);
  rightSizer->Add(searchRow, 0, wxEXPAND | wxALL, 5);

  m_notebook = new wxNotebook(right, wxID_ANY);
  m_notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &MainFrame::onBookPageChanged, this);
  // Each page shows the placeholder until a word is first shown there; its
  // web view (and with the first one the web engine's processes) is made
  // then, not before the window's first paint.
  const char* titles[] = {"Dictionaries", "Sorkuvai", "Wikipedia"};
  for (int page = 0; page < 3; ++page) {
    auto* panel = new wxPanel(m_notebook);
    m_placeholders[page] = MakePlaceholder(panel, m_isDarkMode);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    pageSizer->Add(m_placeholders[page], 1, wxEXPAND);
    panel->SetSizer(pageSizer);
    m_notebook->AddPage(panel, titles[page]);
    m_pagePanels[page] = panel;
  }
  rightSizer->Add(m_notebook, 1, wxEXPAND | wxALL, 5);
  right->SetSizer(rightSizer);

  splitter->SplitVertically(left, right);
  splitter->SetSashPosition(200);
  frameSizer->Add(splitter, 1, wxEXPAND | wxALL, 5);
  SetSizer(frameSizer);
  Layout();

  m_resultsList->Bind(wxEVT_LISTBOX, &MainFrame::OnListBoxSelection, this);
  Bind(wxEVT_CUSTOM_SEARCH, &MainFrame::OnTextChanged, this);
}

wxWebView* MainFrame::EnsureView(int page) {
  if (page < 0 || page > 2) return nullptr;
  wxWebView*& view = page == 2 ? m_wikipediaView : m_pagesView;
  if (view != nullptr && (page == 2 || m_pagesViewOn == page)) return view;
  if (view != nullptr) {
    // Moved from the other page, which keeps nothing in its place: it is
    // not current, and the view comes back with its page when it is.
    m_pagePanels[m_pagesViewOn]->GetSizer()->Detach(view);
    view->Reparent(m_pagePanels[page]);
  } else {
    PageViewEvents events;
    if (page == 2) {
      events.navigating = [this](const wxString& url) { OnWebViewNavigating(url); };
      events.loaded = [this](const wxString& url) { OnWebViewLoaded(url); };
      events.failed = [this](int error, const wxString& description, const wxString& url) {
        OnWebViewError(error, description, url);
      };
    }
    view = velmor::dictapp::NewPageView(m_pagePanels[page], events);
    if (view == nullptr) return nullptr;
  }
  if (page != 2) m_pagesViewOn = page;
  m_pagePanels[page]->GetSizer()->Add(view, 1, wxEXPAND);
  if (m_placeholders[page] != nullptr) {
    m_pagePanels[page]->GetSizer()->Detach(m_placeholders[page]);
    m_placeholders[page]->Destroy();
    m_placeholders[page] = nullptr;
  }
  m_pagePanels[page]->Layout();
  return view;
}

void MainFrame::BringPagesViewTo(int page) {
  if (m_pagesView == nullptr || (page != 0 && page != 1) || m_pagesViewOn == page) return;
  EnsureView(page)->SetPage(LastContentOf(page), "");
}

wxWebView* MainFrame::GetResultView(int page) const {
  switch (page) {
    case 0:
    case 1:
      return m_pagesView;
    case 2:
      return m_wikipediaView;
    default:
      return nullptr;
  }
}

}  // namespace velmor::dictapp
