// Downloading add-on packs: queued, taken by at most two worker threads, each
// pack streamed into its file.
#include <filesystem>
#include <fstream>

#include "apps/manager/fonts/AddOnFontPackManager.h"
#include "apps/manager/fonts/AddOnFontPackThread.h"
#include "apps/manager/fonts/FontsLog.h"
#include "apps/manager/fonts/HttpClient.h"
#include "platform/platform_info.h"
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
  // A few workers take the packs in turn: a service that offers many packs
  // never has them all transferring (and held by threads) at once.
  {
    std::lock_guard lock(m_queueMutex);
    m_queuedPacks.push_back(pack);
    if (m_downloadWorkers >= kMaxParallelDownloads) return;
    ++m_downloadWorkers;
  }
  auto* thread = new DownloadThread(this);
  if (thread->Run() != wxTHREAD_NO_ERROR) {
    delete thread;
    std::lock_guard lock(m_queueMutex);
    --m_downloadWorkers;
    m_queuedPacks.pop_back();
    FinishDownload(pack.pack_id, false, true);
    return;
  }
  m_downloadThreads.push_back(thread);
}

bool AddOnFontPackManager::NextQueuedPack(AddOnFontPackInfo* pack) {
  std::lock_guard lock(m_queueMutex);
  if (m_queuedPacks.empty()) {
    --m_downloadWorkers;  // in the same lock as the test, so no queued pack is left without a worker
    return false;
  }
  *pack = m_queuedPacks.front();
  m_queuedPacks.pop_front();
  return true;
}

void AddOnFontPackManager::LeaveDownloadQueue() {
  std::lock_guard lock(m_queueMutex);
  --m_downloadWorkers;
}

bool AddOnFontPackManager::IsAllowedDownloadAddress(const wxString& address) const {
  // A pack comes over https, unless the service itself is configured as
  // plain http (a local or test service): an answer of an https service
  // never sends a download, and what it reveals, into the clear.
  const auto isHttp = [](const wxString& url) { return url.Lower().StartsWith("http://"); };
  return !isHttp(address) || isHttp(m_baseUrl);
}

bool AddOnFontPackManager::DownloadFontPackSync(const AddOnFontPackInfo& pack) {
  if (IsPackAlreadyDownloaded(pack.pack_id)) return true;
  if (!IsPlainPackId(pack.pack_id)) {
    log::Error(kFontsLog, "Refused a font pack whose id is not a plain name: " + Utf8(pack.pack_id));
    return false;
  }
  if (!IsAllowedDownloadAddress(pack.download_url)) {
    log::Error(kFontsLog, "Refused a font pack offered over plain http: " + Utf8(pack.pack_id));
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
  // Written beside the target as it arrives and renamed once complete, so
  // that no reader ever sees a partial pack under the pack's name and no
  // pack is ever held whole in memory.
  const fs::path target = Utf8(filePath);
  const fs::path part = target.string() + kPartExtension;
  std::error_code ec;
  std::uint64_t length = 0;
  if (!HttpClient::DownloadToFile(address, part.string(), &m_stopDownloads, &length)) {
    fs::remove(part, ec);
    return false;
  }
  fs::rename(part, target, ec);
  if (ec) {
    log::Error(kFontsLog, "Cannot write " + target.string() + ": " + ec.message());
    fs::remove(part, ec);
    return false;
  }
  if (!packId.empty()) {
    auto* event = new wxCommandEvent(wxEVT_DOWNLOAD_PROGRESS, 0);
    event->SetString(packId);
    event->SetExtraLong(static_cast<long>(length));
    Post(event);
  }
  return true;
}

}  // namespace velmor::fonts
