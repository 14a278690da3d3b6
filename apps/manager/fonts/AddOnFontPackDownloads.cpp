// Downloading add-on packs, each on a worker thread of its own.
#include <filesystem>
#include <fstream>

#include "apps/manager/fonts/AddOnFontPackManager.h"
#include "apps/manager/fonts/AddOnFontPackThread.h"
#include "apps/manager/fonts/HttpClient.h"
#include "platform/platform_info.h"
#include "platform/system_log.h"
#include "shared/support/ActivityBatcher.h"

namespace velmor::fonts {

namespace fs = std::filesystem;

namespace {

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

}  // namespace

void AddOnFontPackManager::PostComplete(const wxString& packId, bool success) {
  auto* event = new wxCommandEvent(wxEVT_DOWNLOAD_COMPLETE, 0);
  event->SetString(packId);
  event->SetInt(success ? 1 : 0);
  Post(event);
}

void AddOnFontPackManager::FinishDownload(const wxString& packId, bool success, bool post) {
  int waiting = 0;
  {
    std::lock_guard lock(m_inFlightMutex);
    const auto it = m_inFlight.find(packId);
    if (it != m_inFlight.end()) {
      waiting = it->second;
      m_inFlight.erase(it);
    }
  }
  if (!post || m_stopDownloads) return;
  for (int i = 0; i <= waiting; ++i) PostComplete(packId, success);
}

void AddOnFontPackManager::DownloadAllAvailablePacksAsync(const std::vector<AddOnFontPackInfo>& packs) {
  for (const auto& pack : packs) DownloadFontPackAsync(pack);
}

void AddOnFontPackManager::DownloadFontPackAsync(const AddOnFontPackInfo& pack) {
  if (IsPackAlreadyDownloaded(pack.pack_id)) {
    PostComplete(pack.pack_id, true);
    return;
  }
  {
    std::lock_guard lock(m_inFlightMutex);
    const auto it = m_inFlight.find(pack.pack_id);
    if (it != m_inFlight.end()) {
      ++it->second;  // the running download answers for this call too
      return;
    }
    m_inFlight.emplace(pack.pack_id, 0);
  }
  auto* thread = new DownloadThread(this, pack);
  if (thread->Run() != wxTHREAD_NO_ERROR) {
    delete thread;
    FinishDownload(pack.pack_id, false, true);
    return;
  }
  m_downloadThreads.push_back(thread);
}

bool AddOnFontPackManager::DownloadFontPackSync(const AddOnFontPackInfo& pack) {
  if (IsPackAlreadyDownloaded(pack.pack_id)) return true;
  if (!IsPlainPackId(pack.pack_id)) {
    velmor::platform::Log(velmor::platform::LogLevel::Error,
                          "Refused a font pack whose id is not a plain name: " + Utf8(pack.pack_id));
    return false;
  }
  if (m_downloadDirectory.empty()) return false;
  const wxString target =
      wxString::FromUTF8((fs::path(Utf8(m_downloadDirectory)) / (Utf8(pack.pack_id) + ".fpk2")).string());
  if (!DownloadFile(pack.download_url, target, pack.pack_id)) return false;
  MarkPackAsDownloaded(pack.pack_id, target);
  support::ActivityBatcher::GetInstance()->AddActivity(
      support::ActivityLog(Utf8(m_userId), "font_pack_downloaded", Utf8(pack.pack_id), Utf8(GetPlatformString())));
  return true;
}

bool AddOnFontPackManager::DownloadFile(const wxString& address, const wxString& filePath, const wxString& packId) {
  const wxMemoryBuffer body = HttpClient::MakeHttpsBinaryRequest(address, &m_stopDownloads);
  if (body.GetDataLen() == 0) return false;
  // Written beside the target and renamed once complete, so that no reader
  // ever sees a partial pack under the pack's name.
  const fs::path target = Utf8(filePath);
  const fs::path part = target.string() + ".part";
  std::error_code ec;
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(body.GetData()), static_cast<std::streamsize>(body.GetDataLen()));
    out.close();
    if (out.fail()) {
      velmor::platform::Log(velmor::platform::LogLevel::Error, "Cannot write " + part.string());
      fs::remove(part, ec);
      return false;
    }
  }
  fs::rename(part, target, ec);
  if (ec) {
    velmor::platform::Log(velmor::platform::LogLevel::Error, "Cannot write " + target.string() + ": " + ec.message());
    fs::remove(part, ec);
    return false;
  }
  if (!packId.empty()) {
    auto* event = new wxCommandEvent(wxEVT_DOWNLOAD_PROGRESS, 0);
    event->SetString(packId);
    event->SetExtraLong(static_cast<long>(body.GetDataLen()));
    Post(event);
  }
  return true;
}

}  // namespace velmor::fonts
