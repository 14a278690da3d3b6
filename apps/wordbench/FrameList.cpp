// The main window's controls, the list refresh, paging, the rows field and
// the column widths of each list type.
#include <wx/artprov.h>
#include <wx/config.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>

#include "apps/wordbench/DDListView.h"
#include "apps/wordbench/ErrorReport.h"
#include "apps/wordbench/KivraPDictFrame.h"
#include "apps/wordbench/WordbenchConfig.h"
#include "apps/wordbench/model/ListTypes.h"
#include "apps/wordbench/model/WordPage.h"
#include "apps/wordbench/model/WordbenchLog.h"

namespace velmor::wordbench {

namespace {

// The parent panel owns the button and deletes it, so callers keep a plain pointer.
wxButton* MakeButton(wxWindow* parent, const wxString& label, const wxArtID& art) {
  auto* button = new wxButton(parent, wxID_ANY, label);
  button->SetBitmap(wxArtProvider::GetBitmapBundle(art, wxART_BUTTON), wxLEFT);
  return button;
}

}  // namespace

// Builds the controls, lays them out and only then binds the events, so that no handler meets a
// control that does not exist yet. The panel owns the controls; the members merely point to them.
void KivraPDictFrame::AddUIElements() {
  auto* panel = new wxPanel(this);
  auto* frameSizer = new wxBoxSizer(wxVERTICAL);
  frameSizer->Add(panel, 1, wxEXPAND);
  auto* sizer = new wxBoxSizer(wxVERTICAL);

  auto* top = new wxBoxSizer(wxHORIZONTAL);
  m_filter = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  m_filter->SetHint("Filter");
  m_rows = new wxTextCtrl(panel, wxID_ANY, "0", wxDefaultPosition, wxSize(100, -1), wxTE_PROCESS_ENTER);
  m_rows->SetHint("Rows");
  // The stored value is shown as it is; the page arithmetic copes with any.
  m_rows->ChangeValue(WordbenchConfig().Read("/RowCount", "100"));
  // The index of the selection is used as the list type throughout, so this order must match the
  // type constants such as kBlacklistList. The count of 4 passed below must follow the array as
  // well.
  const wxString types[] = {"Words", "Annotations", "Emojis", "Blacklist"};
  m_type = new wxComboBox(panel, wxID_ANY, "Words", wxDefaultPosition, wxDefaultSize, 4, types, wxCB_READONLY);
  top->Add(m_filter, 1, wxEXPAND | wxALL, 5);
  top->Add(m_rows, 0, wxALL, 5);
  top->Add(m_type, 0, wxALL, 5);

  auto* pageRow = new wxBoxSizer(wxHORIZONTAL);
  m_pageLabel = new wxStaticText(panel, wxID_ANY, "Page #");
  // The empty texts on both sides have the same proportion and share the spare width, which keeps
  // the page label in the middle.
  pageRow->Add(new wxStaticText(panel, wxID_ANY, wxEmptyString), 1, wxEXPAND);
  pageRow->Add(m_pageLabel, 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL);
  pageRow->Add(new wxStaticText(panel, wxID_ANY, wxEmptyString), 1, wxEXPAND);

  m_list = new DDListView(panel, this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
  // The list scrolls: a few rows are its least, whatever it holds.
  m_list->SetMinSize(wxSize(200, 80));
  // The column order is relied on elsewhere: ShowPage fills, and OnItemActivated reads, 0 as word,
  // 1 as annotation and 2 as shortcut.
  m_list->AppendColumn("Words", wxLIST_FORMAT_LEFT);
  m_list->AppendColumn("Annotations", wxLIST_FORMAT_LEFT);
  m_list->AppendColumn("Shortcuts", wxLIST_FORMAT_LEFT);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  m_prev = MakeButton(panel, "Prev", wxART_GO_BACK);
  m_add = MakeButton(panel, "Add", wxART_PLUS);
  m_refresh = MakeButton(panel, "Refresh", wxART_REFRESH);
  m_delete = MakeButton(panel, "Delete", wxART_CROSS_MARK);
  m_next = MakeButton(panel, "Next", wxART_GO_FORWARD);
  for (wxButton* button : {m_prev, m_add, m_refresh, m_delete, m_next}) buttons->Add(button, 0, wxALL, 5);

  sizer->Add(top, 0, wxEXPAND);
  sizer->Add(pageRow, 0, wxEXPAND);
  sizer->Add(m_list, 1, wxEXPAND | wxALL, 5);
  sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
  panel->SetSizer(sizer);
  SetSizer(frameSizer);
  Layout();

  m_filter->Bind(wxEVT_TEXT, &KivraPDictFrame::OnSearch, this);
  // Typing a row count only cleans and saves it. The new page size takes effect with the next
  // refresh, whereas typing in the filter refreshes at once.
  m_rows->Bind(wxEVT_TEXT, &KivraPDictFrame::OnRowCountInput, this);
  m_type->Bind(wxEVT_COMBOBOX, &KivraPDictFrame::OnTypeChanged, this);
  m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &KivraPDictFrame::OnSelectionChanged, this);
  m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, &KivraPDictFrame::OnSelectionChanged, this);
  m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &KivraPDictFrame::OnItemActivated, this);
  m_prev->Bind(wxEVT_BUTTON, &KivraPDictFrame::OnPrev, this);
  m_add->Bind(wxEVT_BUTTON, &KivraPDictFrame::OnAdd, this);
  m_refresh->Bind(wxEVT_BUTTON, &KivraPDictFrame::OnRefresh, this);
  m_delete->Bind(wxEVT_BUTTON, &KivraPDictFrame::OnDelete, this);
  m_next->Bind(wxEVT_BUTTON, &KivraPDictFrame::OnNext, this);
  Bind(wxEVT_SIZE, &KivraPDictFrame::OnSize, this);

  // Deferred to the event loop, so that the column widths are worked out after construction is
  // over.
  CallAfter(&KivraPDictFrame::UpdateUIStatus);
}

// Reads the controls here on the UI thread and gives the worker copies, since windows must not be
// touched from another thread. The result comes back to the UI thread, where ShowPage displays it.
// The optional follow-up step runs last, and only if the read succeeded.
void KivraPDictFrame::RefreshListItems(std::function<void()> then) {
  const int rows = wordbench::RowsPerPageFrom(m_rows->GetValue().ToStdWstring());
  const int type = m_type->GetSelection();
  const int page = m_currentPage;
  const std::wstring filter = m_filter->GetValue().ToStdWstring();
  // A page past the last one is never shown empty: after a change of the
  // page size the list starts again at its first page (as after another
  // filter or list type); when the list shrank, its last page is shown.
  const wordbench::PastLastPage pastLast =
      rows != m_shownRowsPerPage ? wordbench::PastLastPage::ToFirst : wordbench::PastLastPage::ToLast;
  log::Debug(kWordbenchLog, "Handling type ...");
  log::Debug(kWordbenchLog, [&] { return "    " + std::to_string(type); });
  // No paging until the page is known.
  m_refreshPending = true;
  m_prev->Disable();
  m_next->Disable();
  std::shared_ptr<userdict::QuorinUserDictionary> store = m_store;
  // Every refresh uses the one channel "page", unlike the import jobs, whose channels are numbered
  // so that none replaces another.
  m_tasks.Run<wordbench::PageResult>(
      "page",
      [store, type, rows, page, filter, pastLast] {
        return wordbench::ReadPageWithin(*store, type, rows, page, filter, pastLast);
      },
      [this, rows, then = std::move(then)](velmor::app::TaskResult<wordbench::PageResult> result) {
        // Cleared before the result is examined, so that a failed read does not block paging for
        // good.
        m_refreshPending = false;
        if (!result.ok()) {
          // After a failure the old rows stay. Prev is usable again above page 1, while Next stays
          // disabled until a refresh succeeds.
          m_prev->Enable(m_currentPage > 1);
          ShowErrorMessage("The list could not be read", wxString::FromUTF8(result.error()), this);
          return;
        }
        // The page that was read may differ from the one asked for, when that one lay past the
        // end.
        m_currentPage = result.value().page;
        // Recorded only after a successful read, to be compared by the next refresh. With 100
        // shown and 50 in the field, a page past the end leads to the first page; with 100 in
        // both, it leads to the last.
        m_shownRowsPerPage = rows;
        ShowPage(result.value());
        if (then) then();
      });
}

void KivraPDictFrame::ShowPage(const wordbench::PageResult& page) {
  log::Debug(kWordbenchLog, "Clearing list items");
  // Holds back repainting until Thaw, so that clearing and refilling the rows does not flicker.
  m_list->Freeze();
  m_list->DeleteAllItems();
  m_hasMorePages = page.hasMore;

  log::Debug(kWordbenchLog, "Showing page info");
  m_pageLabel->SetLabel(wxString::Format("Page %d of %d", m_currentPage, page.pageCount));
  m_pageLabel->GetParent()->Layout();
  SetStatusText(wxString(wordbench::StatusTextFor(page)), 0);

  long index = 0;
  for (const wordbench::PageRow& row : page.rows) {
    // InsertItem creates the row with its first column and returns the row's index, which the
    // other two cells need.
    const long item = m_list->InsertItem(index++, wxString(row.word));
    m_list->SetItem(item, 1, wxString(row.annotation));
    m_list->SetItem(item, 2, wxString(row.shortcut));
  }
  m_list->Thaw();

  log::Debug(kWordbenchLog, "Enabling and disabling the buttons");
  m_prev->Enable(m_currentPage > 1);
  m_next->Enable(m_hasMorePages);
  // The rows were rebuilt: none is selected.
  UpdateDeleteButtonState();
}

// Another filter or list type is another list: it is shown from its first
// page.
void KivraPDictFrame::OnSearch(wxCommandEvent&) {
  m_currentPage = 1;
  RefreshListItems();
}

void KivraPDictFrame::OnRefresh(wxCommandEvent&) { RefreshListItems(); }

void KivraPDictFrame::OnPrev(wxCommandEvent&) {
  // While a read is under way the page number is not settled, so a further step is ignored. The
  // buttons are disabled then as well.
  if (m_refreshPending) return;
  if (m_currentPage < 2) {
    m_prev->Disable();
    return;
  }
  // This is only a request: the refresh replaces it with the number of the page actually read.
  --m_currentPage;
  RefreshListItems();  // enables Prev again for a page above 1
}

void KivraPDictFrame::OnNext(wxCommandEvent&) {
  if (!m_hasMorePages || m_refreshPending) return;
  ++m_currentPage;
  RefreshListItems();
}

void KivraPDictFrame::OnSelectionChanged(wxListEvent&) { UpdateDeleteButtonState(); }

void KivraPDictFrame::UpdateDeleteButtonState() {
  // Both conditions are needed, as the selection and the number of running jobs change
  // independently. Every place that changes either calls this method instead of enabling the
  // button itself.
  m_delete->Enable(m_list->GetSelectedItemCount() > 0 && m_runningJobs == 0);
}

void KivraPDictFrame::DeselectAllItems() {
  for (long item = m_list->GetFirstSelected(); item != -1; item = m_list->GetNextSelected(item)) {
    // State 0 under the selected mask clears just that flag. The loop can go on from the same row,
    // because the search for the next one starts after it.
    m_list->SetItemState(item, 0, wxLIST_STATE_SELECTED);
  }
}

void KivraPDictFrame::OnTypeChanged(wxCommandEvent&) {
  m_currentPage = 1;
  ShowFilterState();
  ApplyColumnWidths(m_type->GetSelection());
  DeselectAllItems();
  UpdateDeleteButtonState();
  RefreshListItems();
}

// The blacklist is listed whole: its filter field is greyed out, and the
// text typed there kept for the other lists.
void KivraPDictFrame::ShowFilterState() {
  const bool applies = m_type->GetSelection() != wordbench::kBlacklistList;
  m_filter->Enable(applies);
  if (applies) {
    m_filter->UnsetToolTip();
  } else {
    m_filter->SetToolTip("The filter does not apply to the Blacklist");
  }
}

void KivraPDictFrame::ApplyColumnWidths(int type) {
  // Does nothing until the list and its three columns exist.
  if (m_list == nullptr || m_list->GetColumnCount() < 3) return;
  const wordbench::ColumnWidths widths = wordbench::ColumnWidthsFor(type, m_list->GetClientSize().x);
  m_list->SetColumnWidth(0, widths.word);
  m_list->SetColumnWidth(1, widths.annotation);
  m_list->SetColumnWidth(2, widths.shortcut);
}

void KivraPDictFrame::UpdateColumnWidths() { ApplyColumnWidths(wordbench::kWordsList); }

void KivraPDictFrame::UpdateUIStatus() {
  UpdateColumnWidths();
  UpdateDeleteButtonState();
}

void KivraPDictFrame::OnSize(wxSizeEvent& event) {
  // Lets the default size handling run as well.
  event.Skip();
  // The list has its new size once the sizers have run.
  Layout();
  UpdateColumnWidths();
}

void KivraPDictFrame::OnRowCountInput(wxCommandEvent&) {
  const wxString text = m_rows->GetValue();
  const wxString cleaned(wordbench::CleanRowCount(text.ToStdWstring()));
  // The field is rewritten only if cleaning changed the text, so ordinary typing leaves the caret
  // alone.
  if (cleaned != text) {
    const long caret = m_rows->GetInsertionPoint();
    // ChangeValue sends no text event, so this handler does not call itself again.
    m_rows->ChangeValue(cleaned);
    // The cleaned text may be shorter than the old caret position: with the caret at 3 and two
    // characters left, it goes to 2.
    m_rows->SetInsertionPoint(std::min<long>(caret, m_rows->GetLastPosition()));
  }
  wxConfigBase& config = WordbenchConfig();
  config.Write("/RowCount", cleaned);
  // Writes the setting out at once instead of leaving it for the program's exit.
  config.Flush();
}

wxString KivraPDictFrame::titleForListType(int type, const wxString& prefix) {
  return wxString(wordbench::titleForListType(type, prefix.ToStdWstring()));
}

}  // namespace velmor::wordbench
