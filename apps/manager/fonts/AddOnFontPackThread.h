// The worker thread of one add-on pack download (used only by the manager).
#pragma once

#include <wx/thread.h>

#include "apps/manager/fonts/AddOnFontPackManager.h"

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
