// The manager's worker threads: the update check, and the workers that
// download the queued add-on packs (used only by the manager).
#pragma once

#include <wx/thread.h>

#include "apps/manager/fonts/AddOnFontPackManager.h"

namespace velmor::fonts {

class AddOnFontPackManager::CheckThread : public wxThread {
 public:
  CheckThread(AddOnFontPackManager* manager, const wxString& url, bool batchSent)
      : wxThread(wxTHREAD_JOINABLE), m_manager(manager), m_url(url.Clone()), m_batchSent(batchSent) {}

 protected:
  // Asks the service; posts its answer unless the manager asked the thread
  // to stop (it is going away).
  ExitCode Entry() override {
    const UpdateResponse response = m_manager->RequestUpdates(m_url, m_batchSent);
    if (!TestDestroy()) m_manager->PostCheckResult(response);
    return 0;
  }

 private:
  AddOnFontPackManager* m_manager;  // not owned
  wxString m_url;                   // a copy of its own, for the thread
  bool m_batchSent;
};

class AddOnFontPackManager::DownloadThread : public wxThread {
 public:
  explicit DownloadThread(AddOnFontPackManager* manager) : wxThread(wxTHREAD_JOINABLE), m_manager(manager) {}

 protected:
  // Fetches queued packs one after the other until none is left; reports
  // each completion unless the manager asked the thread to stop (it is going
  // away), and then takes no further pack.
  ExitCode Entry() override {
    AddOnFontPackInfo pack;
    while (m_manager->NextQueuedPack(&pack)) {
      const bool success = m_manager->DownloadFontPackSync(pack);
      const bool stopping = TestDestroy();
      m_manager->FinishDownload(pack.pack_id, success, !stopping);
      if (stopping) {
        m_manager->LeaveDownloadQueue();
        break;
      }
    }
    return 0;
  }

 private:
  AddOnFontPackManager* m_manager;  // not owned
};

}  // namespace velmor::fonts
