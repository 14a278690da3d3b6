// The modal window in which the console downloads the add-on packs the user
// accepted: one row per pack (waiting, downloading, done or failed), the
// overall count, and a summary line at the end. While it exists it is the
// manager's event target; it hands the target back when it goes, so the
// events of downloads still running after a cancel never reach it.
//
// The console creates it on the heap, runs ShowModal, reads m_successCount
// and destroys it: wxID_OK after Close, the auto-close or closing the window
// once everything ended; wxID_CANCEL after a confirmed cancel.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <cstdint>
#include <map>
#include <vector>

#include "apps/manager/fonts/AddOnFontPackManager.h"

namespace velmor::fonts {

class FontPackProgressDialog : public wxDialog {
 public:
  FontPackProgressDialog(wxWindow* parent, const std::vector<AddOnFontPackInfo>& packs, AddOnFontPackManager* manager);
  ~FontPackProgressDialog() override;

  // "%d B" below 1024, "%.1f KB" below 1048576, "%.1f MB" from there on.
  static wxString FormatFileSize(std::int64_t bytes);

  std::vector<AddOnFontPackInfo> m_packs;
  AddOnFontPackManager* m_manager;  // not owned
  wxEvtHandler* m_previousTarget;   // the manager's target before this dialog
  std::map<wxString, long> m_packRows;
  int m_totalCount = 0;
  int m_completedCount = 0;
  int m_successCount = 0;
  int m_failedCount = 0;
  bool m_downloadsCancelled = false;
  bool m_downloadsComplete = false;

  wxStaticText* m_statusText = nullptr;
  wxListCtrl* m_packsList = nullptr;
  wxGauge* m_overallGauge = nullptr;
  wxStaticText* m_progressText = nullptr;
  wxButton* m_cancelButton = nullptr;
  wxButton* m_closeButton = nullptr;
  wxImageList* m_statusImages = nullptr;  // owned
  wxTimer* m_autoCloseTimer = nullptr;    // owned

  void OnDownloadProgress(wxCommandEvent& event);
  void OnDownloadComplete(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnClose(wxCommandEvent& event);
  void OnCloseWindow(wxCloseEvent& event);

 private:
  enum RowState { kWaiting = 0, kDownloading = 1, kDone = 2, kFailed = 3 };

  void CreateControls();
  void SetupPacksList();
  void CreateStatusIcons();
  void StartDownloads();
  void UpdateOverallProgress();
  void OnDownloadsComplete();
  void SetRow(const wxString& packId, RowState state, const wxString& progress);
};

}  // namespace velmor::fonts
