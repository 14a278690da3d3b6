// The manager's worker threads: the update check and one add-on pack
// download each (used only by the manager).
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
  DownloadThread(AddOnFontPackManager* manager, const AddOnFontPackInfo& pack)
      : wxThread(wxTHREAD_JOINABLE), m_manager(manager), m_pack(pack) {}

 protected:
  // Fetches the pack; reports the completion unless the manager asked the
  // thread to stop (it is going away).
  ExitCode Entry() override {
    const bool success = m_manager->DownloadFontPackSync(m_pack);
    m_manager->FinishDownload(m_pack.pack_id, success, !TestDestroy());
    return 0;
  }

 private:
  AddOnFontPackManager* m_manager;  // not owned
  AddOnFontPackInfo m_pack;
};

}  // namespace velmor::fonts
