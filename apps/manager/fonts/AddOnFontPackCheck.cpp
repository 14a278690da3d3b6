// The update check. The address, the input-method settings turned into
// usage activities and the batch of queued activities are read on the
// calling thread; the request and the reading of the answer run on a worker
// thread of the manager, so that the caller (the console's window) goes on
// while the service takes its time.
#include <cstdio>
#include <string>

#include "apps/manager/fonts/AddOnFontPackManager.h"
#include "apps/manager/fonts/AddOnFontPackThread.h"
#include "apps/manager/fonts/FontsLog.h"
#include "apps/manager/fonts/HttpClient.h"
#include "platform/app_group_container.h"
#include "shared/support/ActivityBatcher.h"
#include "shared/support/KivraUserDefaults.h"

namespace velmor::fonts {

namespace {

// The stored integer, or -1 when the key was never written: a layout of 0 is
// a value like any other, not the reading of a missing key.
std::int32_t StoredInt(const support::KivraUserDefaults& defaults, const char* key) {
  const bool absent =
      defaults.GetUserDefaultString(key, "\x01") == "\x01" && defaults.GetUserDefaultString(key, "\x02") == "\x02";
  return absent ? -1 : defaults.GetUserDefaultInt(key, -1);
}

}  // namespace

void AddOnFontPackManager::QueueLoggedSettingChanges() {
  struct Watched {
    const char* setting;
    const char* logged;
    const char* activityPrefix;
  };
  static constexpr Watched kWatched[] = {
      {support::kKeyLastSetKeyboardId, support::kKeyLastLoggedKbdLayout, "Kbd_Set_As_"},
      {support::kKeyLastSetDarkMode, support::kKeyLastLoggedDarkMode, "DarkMode_Set_As_"},
      {support::kKeyLastSetVCandidates, support::kKeyLastLoggedVerticalCandidates, "VerticalCandidates_Set_As_"},
  };
  support::KivraUserDefaults defaults(velmor::platform::kAppGroupId);
  for (const auto& watched : kWatched) {
    const std::int32_t value = StoredInt(defaults, watched.setting);
    if (value < 0 || value == StoredInt(defaults, watched.logged)) continue;
    support::AddActivityToBatcher(watched.activityPrefix + std::to_string(value), "In Input Settings");
    defaults.SetUserDefaultInt(watched.logged, value);
  }
}

void AddOnFontPackManager::CheckForUpdatesAsync() {
  wxString url = m_baseUrl + "/check_updates.php?user_id=" + UrlEncode(m_userId) +
                 "&kivra_version=" + UrlEncode(m_clientVersion) + "&platform=" + UrlEncode(m_platform);
  QueueLoggedSettingChanges();

  support::ActivityBatcher* batcher = support::ActivityBatcher::GetInstance();
  const std::string batch = batcher->GetBatchAsUrlParameter();
  if (!batch.empty()) {
    url += "&" + wxString::FromUTF8(batch);
    log::Debug(kFontsLog, [&] {
      return "Appending batch data to URL (" + std::to_string(batcher->GetPendingCount()) + " activities)";
    });
  }

  auto* thread = new CheckThread(this, url, !batch.empty());
  if (thread->Run() != wxTHREAD_NO_ERROR) {
    delete thread;
    log::Error(kFontsLog, "Cannot start the font pack update check");
    PostCheckResult(ParseUpdateResponse(wxString()));
    return;
  }
  m_checkThreads.push_back(thread);
}

UpdateResponse AddOnFontPackManager::RequestUpdates(const wxString& url, bool batchSent) {
  const wxString reply = HttpClient::MakeHttpsRequest(url, &m_stopDownloads);
  bool answered = false;
  UpdateResponse response = ParseUpdateResponse(reply, &answered);
  // The queued activities reached the service only when it answered; those
  // appended since the batch was read stay queued.
  if (batchSent && answered) support::ActivityBatcher::GetInstance()->ClearPendingActivities();
  return response;
}

void AddOnFontPackManager::PostCheckResult(const UpdateResponse& response) {
  // Under the target's lock, so that a manager being let go (stopped, then
  // its target taken away) never hands an answer to anyone after the stop.
  std::lock_guard lock(m_targetMutex);
  if (m_stopDownloads) return;
  auto* event = new wxCommandEvent(wxEVT_UPDATE_CHECK_COMPLETE, 0);
  event->SetClientData(new UpdateResponse(response));
  event->SetEventObject(this);
  (m_eventTarget ? m_eventTarget : this)->QueueEvent(event);
}

}  // namespace velmor::fonts
