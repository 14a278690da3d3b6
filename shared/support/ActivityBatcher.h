// The process-wide queue of usage activities. The queue lives in the app
// group's preferences under "pending_activity_batch" as a compact JSON array,
// so it survives the program; the console sends it with its update check and
// clears it once the service has answered.
//
// Appends come from several threads (and programs): every load-append-save
// runs under a process mutex and the preferences file lock, so none is lost.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shared/support/ActivityLog.h"
#include "shared/support/KivraUserDefaults.h"

namespace velmor::support {

class ActivityBatcher {
 public:
  static constexpr const char* kKeyPendingActivities = kKeyPendingActivityBatch;
  static constexpr std::size_t kBatchThreshold = 10;
  static constexpr std::size_t kMaxUrlParameterLength = 2000;

  // Creates the queue on the given app group once; later calls do nothing.
  static void Initialize(const std::string& appGroupId);
  // The live queue, or (logging an error) an inert one that stores nothing
  // and reports an empty queue. Never null.
  static ActivityBatcher* GetInstance();
  // Destroys the live queue; the stored activities stay in the preferences.
  static void Shutdown();

  ~ActivityBatcher();
  ActivityBatcher(const ActivityBatcher&) = delete;
  ActivityBatcher& operator=(const ActivityBatcher&) = delete;

  void AddActivity(const ActivityLog& activity);
  std::size_t GetPendingCount() const;
  // True when 10 or more activities wait. Only reports: the update check
  // sends the queue whatever its length.
  bool ShouldSendBatch() const;

  // "batch_activities=" followed by the Base64 of the queue's JSON text,
  // percent-encoded for a URL query; empty when nothing waits. Remembers the
  // records it handed out for ClearPendingActivities. The queue is unchanged.
  std::string GetBatchAsUrlParameter();

  // Removes the records that the last GetBatchAsUrlParameter handed out, so
  // that activities appended while the request was under way stay queued.
  // Without a batch handed out, empties the whole queue. An emptied queue is
  // stored as the empty string.
  void ClearPendingActivities();

  std::vector<ActivityLog> LoadPendingActivities() const;
  void SavePendingActivities(const std::vector<ActivityLog>& activities);

  // Compact JSON, keys in byte order, characters beyond ASCII as UTF-8.
  static std::string SerializeActivitiesToJson(const std::vector<ActivityLog>& activities);
  // Reads the stored form; malformed elements are skipped or end the reading
  // (each logged), never thrown.
  static std::vector<ActivityLog> DeserializeActivitiesFromJson(const std::string& json);
  // Keeps ASCII letters, digits and "-._~"; every other byte becomes "%xx".
  static std::string UrlEncode(const std::string& bytes);

 private:
  explicit ActivityBatcher(std::unique_ptr<KivraUserDefaults> store);

  std::unique_ptr<KivraUserDefaults> m_store;  // null in the inert queue
  mutable std::mutex m_mutex;
  std::optional<std::vector<ActivityLog>> m_handedOut;  // the last batch given out

  static std::unique_ptr<ActivityBatcher> s_instance;
};

// Records one activity of the current user ("kKeyUserId") on this platform,
// stamped now, in the process-wide queue.
void AddActivityToBatcher(std::string activityType, std::string activityDetail);

}  // namespace velmor::support
