/*
 * Shows the download of a list of packs and ends itself when all went well. The constructor makes
 * the dialog the manager's event target and builds the controls, then leaves StartDownloads to the
 * event loop. From there the manager's events drive everything: each completion updates a row and
 * the counters, and the one that brings the completed count to the total switches the dialog to
 * its finished state. The buttons, the window's close box and the timer all finish through
 * EndModal, and the destructor gives the event target back.
 */
#include "apps/manager/fonts/FontPackProgressDialog.h"

#include <wx/artprov.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include <algorithm>

namespace velmor::fonts {

namespace {

constexpr int kAutoCloseMs = 3000;

// The table is indexed by RowState, so its order must match that enum's values.
struct RowLook {
  const char* status;
  const char* progress;  // empty: given by the caller
};
constexpr RowLook kRowLooks[] = {
    {"Waiting", "Pending"},
    {"Downloading", ""},
    {"Complete", "Downloaded successfully"},
    {"Failed", "Download failed"},
};

}  // namespace

FontPackProgressDialog::FontPackProgressDialog(wxWindow* parent, const std::vector<AddOnFontPackInfo>& packs,
                                               AddOnFontPackManager* manager)
    : wxDialog(parent, wxID_ANY, "Velmor Kivra Add-On Font Packs", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_packs(packs),
      m_manager(manager),
      m_previousTarget(manager ? manager->GetEventTarget() : nullptr),
      m_totalCount(static_cast<int>(packs.size())) {
  // The initialiser list has already saved the earlier target; reading it after this call would
  // give the dialog itself.
  if (m_manager) m_manager->SetEventTarget(this);
  Bind(wxEVT_DOWNLOAD_PROGRESS, &FontPackProgressDialog::OnDownloadProgress, this);
  Bind(wxEVT_DOWNLOAD_COMPLETE, &FontPackProgressDialog::OnDownloadComplete, this);

  // The order matters: the rows go into the list made by the first call, and the icons are set on
  // rows that already exist.
  CreateControls();
  SetupPacksList();
  CreateStatusIcons();

  SetSize(600, 400);
  Centre(wxBOTH);
  // From the event loop, once the modal loop runs.
  CallAfter(&FontPackProgressDialog::StartDownloads);
}

FontPackProgressDialog::~FontPackProgressDialog() {
  if (m_autoCloseTimer) {
    m_autoCloseTimer->Stop();
    delete m_autoCloseTimer;
  }
  // Downloads still running report to whoever had the manager before; the
  // manager holds its lock while posting, so none reaches this dialog now.
  if (m_manager && m_manager->GetEventTarget() == this) m_manager->SetEventTarget(m_previousTarget);
  // SetImageList leaves ownership with the caller, so the list control does not delete the images.
  delete m_statusImages;
}

// Units step by 1024: 1536 gives "1.5 KB" and 5242880 gives "5.0 MB".
wxString FontPackProgressDialog::FormatFileSize(std::int64_t bytes) {
  if (bytes < 1024) return wxString::Format("%lld B", static_cast<long long>(bytes));
  if (bytes < 1048576) return wxString::Format("%.1f KB", static_cast<double>(bytes) / 1024.0);
  return wxString::Format("%.1f MB", static_cast<double>(bytes) / 1048576.0);
}

void FontPackProgressDialog::CreateControls() {
  auto* box = new wxBoxSizer(wxVERTICAL);

  m_statusText = new wxStaticText(this, wxID_ANY, wxString::Format("Downloading %d font packs...", m_totalCount));
  wxFont bold = m_statusText->GetFont();
  bold.SetWeight(wxFONTWEIGHT_BOLD);
  m_statusText->SetFont(bold);
  box->Add(m_statusText, 0, wxALIGN_CENTER | wxALL, 10);

  m_packsList = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
  // Columns of 80, 250, 80 and 120 pixels, the first and last widened to
  // the longest text they show in this system's font (the pack names give
  // up that width), so that no status is cut short.
  const auto widest = [this](std::initializer_list<const char*> texts) {
    int width = 0;
    for (const char* text : texts) width = std::max(width, m_packsList->GetTextExtent(text).x);
    return width + 24;  // the cell's padding
  };
  const int statusWidth = std::max(80, widest({"Downloading", "Complete", "Waiting", "Failed"}) + 20);
  const int progressWidth = std::max(120, widest({"Downloaded successfully", "Downloading... 1023.9 KB"}));
  // A status column of 110 and a progress column of 180 leave 250 - 30 - 60 = 160 pixels here; the
  // floor of 120 keeps names readable with wide fonts.
  const int packWidth = std::max(120, 250 - (statusWidth - 80) - (progressWidth - 120));
  m_packsList->AppendColumn("Status", wxLIST_FORMAT_LEFT, statusWidth);
  m_packsList->AppendColumn("Font Pack", wxLIST_FORMAT_LEFT, packWidth);
  m_packsList->AppendColumn("Size", wxLIST_FORMAT_RIGHT, 80);
  m_packsList->AppendColumn("Progress", wxLIST_FORMAT_LEFT, progressWidth);
  box->Add(m_packsList, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);

  box->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, 5);

  auto* progressRow = new wxBoxSizer(wxHORIZONTAL);
  progressRow->Add(new wxStaticText(this, wxID_ANY, "Overall Progress:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
  // A range of at least 1: the toolkit's gauge divides by it.
  m_overallGauge = new wxGauge(this, wxID_ANY, std::max(m_totalCount, 1));
  progressRow->Add(m_overallGauge, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
  // A placeholder until StartDownloads calls UpdateOverallProgress.
  m_progressText = new wxStaticText(this, wxID_ANY, "0 / 0");
  progressRow->Add(m_progressText, 0, wxALIGN_CENTER_VERTICAL);
  box->Add(progressRow, 0, wxEXPAND | wxALL, 10);

  auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
  buttonRow->AddStretchSpacer();
  m_cancelButton = new wxButton(this, wxID_CANCEL, "Cancel Remaining");
  buttonRow->Add(m_cancelButton, 0, wxRIGHT, 5);
  m_closeButton = new wxButton(this, wxID_OK, "Close");
  // Stays disabled until OnDownloadsComplete, so that until then leaving goes through a question.
  m_closeButton->Disable();
  buttonRow->Add(m_closeButton, 0);
  box->Add(buttonRow, 0, wxEXPAND | wxALL, 10);

  SetSizer(box);

  // Handlers bound to the buttons themselves run before the dialog's own. As they do not skip the
  // event, wxDialog's standard handling of wxID_CANCEL and wxID_OK does not end the dialog behind
  // their back.
  m_cancelButton->Bind(wxEVT_BUTTON, &FontPackProgressDialog::OnCancel, this);
  m_closeButton->Bind(wxEVT_BUTTON, &FontPackProgressDialog::OnClose, this);
  Bind(wxEVT_CLOSE_WINDOW, &FontPackProgressDialog::OnCloseWindow, this);
}

void FontPackProgressDialog::SetupPacksList() {
  for (std::size_t i = 0; i < m_packs.size(); ++i) {
    const AddOnFontPackInfo& pack = m_packs[i];
    const long row = m_packsList->InsertItem(static_cast<long>(i), kRowLooks[kWaiting].status);
    m_packsList->SetItem(row, 1, pack.description.empty() ? pack.pack_id : pack.description);
    m_packsList->SetItem(row, 2, FormatFileSize(pack.file_size));
    m_packsList->SetItem(row, 3, kRowLooks[kWaiting].progress);
    m_packRows.emplace(pack.pack_id, row);  // a repeated id keeps its first row
  }
}

void FontPackProgressDialog::CreateStatusIcons() {
  m_statusImages = new wxImageList(16, 16, true);
  // The images are added in the order of RowState, whose values serve as image indexes in SetRow.
  for (const wxArtID art : {wxART_TIP, wxART_GO_DOWN, wxART_TICK_MARK, wxART_CROSS_MARK})
    m_statusImages->Add(wxArtProvider::GetBitmap(art, wxART_MENU, wxSize(16, 16)));
  m_packsList->SetImageList(m_statusImages, wxIMAGE_LIST_SMALL);
  for (long row = 0; row < m_packsList->GetItemCount(); ++row) m_packsList->SetItemImage(row, kWaiting);
}

void FontPackProgressDialog::StartDownloads() {
  if (m_manager) m_manager->DownloadAllAvailablePacksAsync(m_packs);
  // Shows the starting state, such as "0 / 3 completed", before the first event is handled.
  UpdateOverallProgress();
  // With nothing to fetch there is no completion to wait for.
  if (m_totalCount == 0) OnDownloadsComplete();
}

void FontPackProgressDialog::SetRow(const wxString& packId, RowState state, const wxString& progress) {
  // Events carry just the pack id, so the row is looked up by it; an id without a row is ignored.
  const auto it = m_packRows.find(packId);
  if (it == m_packRows.end()) return;
  // The last argument is the image index, so text and icon change together.
  m_packsList->SetItem(it->second, 0, kRowLooks[state].status, state);
  m_packsList->SetItem(it->second, 3, progress);
}

void FontPackProgressDialog::OnDownloadProgress(wxCommandEvent& event) {
  // The event comes after the whole file was written, so this shows the pack's full size and not a
  // running count.
  SetRow(event.GetString(), kDownloading, "Downloading... " + FormatFileSize(event.GetExtraLong()));
}

void FontPackProgressDialog::OnDownloadComplete(wxCommandEvent& event) {
  // Counts events, not rows. The total is the number of entries in m_packs, so the end is reached
  // when there has been one completion for each entry, failures included.
  ++m_completedCount;
  if (event.GetInt() == 1) {
    ++m_successCount;
    SetRow(event.GetString(), kDone, kRowLooks[kDone].progress);
  } else {
    ++m_failedCount;
    SetRow(event.GetString(), kFailed, kRowLooks[kFailed].progress);
  }
  UpdateOverallProgress();
  // Testing for equality runs the ending once, even if a further completion should arrive.
  if (m_completedCount == m_totalCount) OnDownloadsComplete();
}

void FontPackProgressDialog::UpdateOverallProgress() {
  // The gauge must not be set beyond its range. With no packs the range is 1 and the value stays
  // 0.
  m_overallGauge->SetValue(std::min(m_completedCount, m_overallGauge->GetRange()));
  wxString text = wxString::Format("%d / %d completed", m_completedCount, m_totalCount);
  if (m_failedCount > 0) text += wxString::Format(" (%d failed)", m_failedCount);
  m_progressText->SetLabel(text);
  // The label's width changes with its text, so the row has to be laid out again.
  Layout();
}

void FontPackProgressDialog::OnDownloadsComplete() {
  // From here on OnCancel and OnCloseWindow end the dialog without asking.
  m_downloadsComplete = true;
  // An empty list also lands here, reports 0 packs as a success and closes by itself.
  if (m_failedCount == 0) {
    m_statusText->SetLabel(wxString::Format("Successfully downloaded %d font packs!", m_successCount));
    m_statusText->SetForegroundColour(wxColour(0, 128, 0));
  } else if (m_successCount > 0) {
    m_statusText->SetLabel(wxString::Format("Downloaded %d packs (%d failed)", m_successCount, m_failedCount));
    m_statusText->SetForegroundColour(wxColour(180, 120, 0));
  } else {
    m_statusText->SetLabel("All downloads failed");
    m_statusText->SetForegroundColour(wxColour(180, 0, 0));
  }
  m_cancelButton->Disable();
  m_closeButton->Enable();
  m_closeButton->SetDefault();
  Layout();
  // After a failure the dialog stays open, so that the user can see which rows failed.
  if (m_failedCount == 0) {
    m_autoCloseTimer = new wxTimer(this);
    Bind(
        wxEVT_TIMER,
        [this](wxTimerEvent&) {
          // The user may have ended the dialog within the three seconds, and EndModal is valid
          // only while it is modal.
          if (IsModal()) EndModal(wxID_OK);
        },
        m_autoCloseTimer->GetId());
    m_autoCloseTimer->StartOnce(kAutoCloseMs);
  }
}

void FontPackProgressDialog::OnCancel(wxCommandEvent&) {
  if (m_downloadsComplete) {
    EndModal(wxID_CANCEL);
    return;
  }
  const int answer = wxMessageBox(
      "Are you sure you want to cancel the remaining downloads?\n\nAlready completed downloads will be kept.",
      "Cancel Downloads", wxYES_NO | wxICON_QUESTION, this);
  // Any other answer changes nothing, and the downloads go on.
  if (answer != wxYES) return;
  // Nothing here tells the manager to stop. The flag and wxID_CANCEL carry the decision to the
  // caller, and later events go to the earlier target once the destructor has run.
  m_downloadsCancelled = true;
  EndModal(wxID_CANCEL);
}

void FontPackProgressDialog::OnClose(wxCommandEvent&) { EndModal(wxID_OK); }

void FontPackProgressDialog::OnCloseWindow(wxCloseEvent& event) {
  // Stopped first, so that the timer cannot end the dialog a second time while it closes.
  if (m_autoCloseTimer && m_autoCloseTimer->IsRunning()) m_autoCloseTimer->Stop();
  if (!IsModal()) {  // already ended
    Hide();
    return;
  }
  if (m_downloadsComplete) {
    EndModal(wxID_OK);
    return;
  }
  const int answer = wxMessageBox("Downloads are still in progress. Do you want to cancel them?",
                                  "Downloads In Progress", wxYES_NO | wxICON_QUESTION, this);
  // When the close cannot be vetoed, as when the system insists on it, the answer No counts as a
  // cancel too.
  if (answer == wxYES || !event.CanVeto()) {
    m_downloadsCancelled = true;
    EndModal(wxID_CANCEL);
    return;
  }
  // Tells whoever asked for the close that the window stays open.
  event.Veto();
}

}  // namespace velmor::fonts
