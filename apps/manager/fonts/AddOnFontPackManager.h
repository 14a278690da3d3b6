// The add-on font packs of the maker's font service: the update check (one
// request, on a worker thread, that also carries the queued usage
// activities), the downloads (queued, at most two transferring at once, each
// streamed into its file) and the record of
// what was fetched, "downloaded_packs.json" in the download folder beside the
// ".fpk2" files.
//
// Results reach the console only as queued events (FontPackEvents.h) on the
// event target, or on the manager itself while there is none. The target may
// be changed while the check or downloads run; a worker thread never posts
// to a target that has been replaced.
#pragma once

#include <wx/event.h>
#include <wx/string.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

#include "apps/manager/fonts/AddOnFontPackInfo.h"
#include "apps/manager/fonts/FontPackEvents.h"

namespace velmor::fonts {

class AddOnFontPackManager : public wxEvtHandler {
 public:
  // The font service's base address (no trailing "/"): the setting
  // "FONT_SERVICE_URL", by default the maker's HTTPS address.
  static wxString API_URL();
  // The platform name the check reports and usage records carry: "Linux".
  static wxString GetPlatformString();

  // Removes the parts of downloads that never finished ("<pack>.fpk2.part"
  // in the download folder: the console was killed or the machine stopped
  // while they were written); the number removed. Only for the one console
  // that runs: another console's running download has such a part too.
  static int RemoveUnfinishedDownloads();

  // Creates the download folder when missing and loads the record.
  AddOnFontPackManager(const wxString& userId, const wxString& baseUrl, const wxString& clientVersion,
                       const wxString& platform, wxEvtHandler* eventTarget);
  // Waits for the check's thread and every download thread and deletes them
  // (a running check or download finishes and its answer is kept - the
  // usage batch cleared, the pack recorded - but nothing is posted).
  ~AddOnFontPackManager() override;

  // For a manager about to go: its check and its downloads stop. A transfer
  // under way ends within about a second as a failure, writes nothing, keeps
  // the usage batch queued and posts nothing; later downloads fail the same
  // way. Returns at once, and the destructor then waits only for the threads
  // to see it.
  void StopDownloads();

  wxEvtHandler* GetEventTarget() const;
  void SetEventTarget(wxEvtHandler* target);

  // Starts the check and returns at once: the settings' activities are
  // queued and the batch read here, the request runs on a worker thread,
  // which posts wxEVT_UPDATE_CHECK_COMPLETE (its event object: this manager)
  // when the service answered, failed or timed out.
  void CheckForUpdatesAsync();

  // Start downloads; each returns at once. A pack id that is already being
  // downloaded is not fetched twice: its completion is reported once per
  // call when the running download ends.
  void DownloadAllAvailablePacksAsync(const std::vector<AddOnFontPackInfo>& packs);
  void DownloadFontPackAsync(const AddOnFontPackInfo& pack);
  // The blocking body of one download.
  bool DownloadFontPackSync(const AddOnFontPackInfo& pack);

  // The record.
  void MarkPackAsDownloaded(const wxString& packId, const wxString& filePath);
  bool IsPackAlreadyDownloaded(const wxString& packId);
  wxString GetDownloadedPackPath(const wxString& packId);
  std::vector<wxString> GetDownloadedPackIds();
  void RemovePackFromRecord(const wxString& packId);

  const wxString& GetDownloadDirectory() const { return m_downloadDirectory; }
  const wxString& GetRecordFilePath() const { return m_recordFilePath; }

  // Used by the check; public for tests.
  // Percent-encodes the UTF-8 bytes: letters, digits and "-._~" stay, every
  // other byte becomes "%" and two upper-case hexadecimal digits.
  static wxString UrlEncode(const wxString& text);
  // The service's answer. An answer that cannot be parsed whole gives
  // success false, no packs and the parser's message in `error`.
  static UpdateResponse ParseUpdateResponse(const wxString& reply);
  // Like ParseUpdateResponse; `answered` tells whether the reply was a JSON
  // object read without error (the service took the request).
  static UpdateResponse ParseUpdateResponse(const wxString& reply, bool* answered);
  // A pack id that may name a file: letters, digits, ".", "_" and "-", not
  // empty, no "..".
  static bool IsPlainPackId(const wxString& packId);

 private:
  class CheckThread;
  class DownloadThread;

  void InitializeDownloadDirectory();
  void LoadDownloadedPacksRecord();
  bool SaveDownloadedPacksRecord();
  bool DownloadFile(const wxString& address, const wxString& filePath, const wxString& packId);
  void QueueLoggedSettingChanges();
  // The body of the check's thread: the request and the answer read; the
  // batch is cleared when the service took it.
  UpdateResponse RequestUpdates(const wxString& url, bool batchSent);
  void PostCheckResult(const UpdateResponse& response);
  void Post(wxEvent* event);
  void PostComplete(const wxString& packId, bool success);
  void FinishDownload(const wxString& packId, bool success, bool post);
  // For a download worker: the next queued pack, or false (and the worker
  // counted out) when none is left.
  bool NextQueuedPack(AddOnFontPackInfo* pack);
  // For a download worker that stops before the queue is empty.
  void LeaveDownloadQueue();
  bool IsAllowedDownloadAddress(const wxString& address) const;

  static constexpr int kMaxParallelDownloads = 2;
  // Added to a pack's file name while it is being written.
  static constexpr char kPartExtension[] = ".part";

  wxString m_userId;
  wxString m_baseUrl;
  wxString m_clientVersion;
  wxString m_platform;
  wxEvtHandler* m_eventTarget;  // guarded by m_targetMutex
  mutable std::mutex m_targetMutex;
  wxString m_downloadDirectory;
  wxString m_recordFilePath;
  std::vector<CheckThread*> m_checkThreads;        // owned
  std::vector<DownloadThread*> m_downloadThreads;  // owned
  nlohmann::json m_downloadedPacks;                // guarded by m_recordMutex
  std::recursive_mutex m_recordMutex;
  std::atomic<bool> m_stopDownloads{false};  // stops the check's and the downloads' transfers
  std::map<wxString, int> m_inFlight;        // pack id -> further callers waiting; guarded by m_inFlightMutex
  std::mutex m_inFlightMutex;
  std::deque<AddOnFontPackInfo> m_queuedPacks;  // guarded by m_queueMutex
  int m_downloadWorkers = 0;                    // running download workers; guarded by m_queueMutex
  std::mutex m_queueMutex;
};

}  // namespace velmor::fonts
