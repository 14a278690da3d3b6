/*
 * Keeps usage records as a JSON array in one preferences string and turns that array into a URL
 * parameter for sending. An append rewrites the whole string inside the store's update call.
 * Sending takes two calls in order: GetBatchAsUrlParameter reads the queue and notes a copy in
 * m_handedOut, then ClearPendingActivities takes those records out of whatever is stored by then.
 * InstanceMutex guards the singleton pointer, while m_mutex guards m_handedOut and the writes made
 * through one instance.
 */
#include "shared/support/ActivityBatcher.h"

#include <cstdarg>
#include <cstdio>
#include <exception>
#include <nlohmann/json.hpp>

#include "platform/app_group_container.h"
#include "platform/platform_info.h"
#include "shared/log/Log.h"
#include "shared/support/KivraUserDefaults.h"
#include "shared/support/UserId.h"
#include "shared/text/UrlHelpers.h"

namespace velmor::support {

std::unique_ptr<ActivityBatcher> ActivityBatcher::s_instance;

namespace {

constexpr log::Category kActivityLog{"activity"};

__attribute__((format(printf, 1, 2))) std::string Printf(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  va_list copy;
  // The first vsnprintf uses up args, so a second pass over the arguments needs its own copy.
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string text;
  if (n < 0) {
    text = format;
  } else if (static_cast<size_t>(n) < sizeof small) {
    text.assign(small, static_cast<size_t>(n));
  } else {
    // vsnprintf also writes a terminating zero: for n = 600 the buffer grows to 601, and the last
    // resize cuts the text back to 600.
    text.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, copy);
    text.resize(static_cast<size_t>(n));
  }
  va_end(copy);
  return text;
}

// A local static is built on first use, so the mutex is ready even when a caller runs during
// static initialization.
std::mutex& InstanceMutex() {
  static std::mutex m;
  return m;
}

// Standard Base64 with padding. The single byte "M" (0x4D) gives v = 0x4D0000, whose top two
// six-bit groups are 19 and 16, so the result is "TQ==".
std::string Base64(const std::string& bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The casts matter where char is signed: a byte of 0x80 or more would otherwise widen to a
    // negative number and set the bits of its neighbours.
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += kAlphabet[v >> 6 & 63];
    out += kAlphabet[v & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

// Removes one equal record from `queue` for every record of `sent`.
std::vector<ActivityLog> Without(std::vector<ActivityLog> queue, const std::vector<ActivityLog>& sent) {
  for (const auto& record : sent) {
    for (auto it = queue.begin(); it != queue.end(); ++it) {
      if (*it == record) {
        queue.erase(it);
        // One removal per sent record: with A, A, B queued and A sent, A, B remain. A sent record
        // that is no longer queued is passed over.
        break;
      }
    }
  }
  return queue;
}

}  // namespace

// A null store makes the inert queue, so each instance method that uses the store must check
// m_store first.
ActivityBatcher::ActivityBatcher(std::unique_ptr<KivraUserDefaults> store) : m_store(std::move(store)) {}

ActivityBatcher::~ActivityBatcher() = default;

void ActivityBatcher::Initialize(const std::string& appGroupId) {
  std::lock_guard lock(InstanceMutex());
  // A second call is ignored even if it names another app group; only after Shutdown can a new
  // queue be made.
  if (s_instance) return;
  s_instance.reset(new ActivityBatcher(std::make_unique<KivraUserDefaults>(appGroupId)));
  log::Debug(kActivityLog,
             [&] { return Printf("ActivityBatcher initialized with app group: %s", appGroupId.c_str()); });
}

// The pointer stays owned by s_instance and is valid until Shutdown. The inert queue is a local
// static, built the first time no live queue is found.
ActivityBatcher* ActivityBatcher::GetInstance() {
  {
    std::lock_guard lock(InstanceMutex());
    if (s_instance) return s_instance.get();
  }
  log::Error(kActivityLog, "ActivityBatcher not initialized. Call Initialize() first.");
  static ActivityBatcher inert(nullptr);
  return &inert;
}

void ActivityBatcher::Shutdown() {
  std::lock_guard lock(InstanceMutex());
  if (!s_instance) return;
  log::Debug(kActivityLog, "ActivityBatcher shutting down");
  s_instance.reset();
}

// Takes no lock on m_mutex because GetBatchAsUrlParameter calls it with that mutex already held,
// and std::mutex cannot be locked twice by one thread.
std::vector<ActivityLog> ActivityBatcher::LoadPendingActivities() const {
  if (!m_store) return {};
  const std::string text = m_store->GetUserDefaultString(kKeyPendingActivities, "");
  if (text.empty()) return {};
  return DeserializeActivitiesFromJson(text);
}

void ActivityBatcher::SavePendingActivities(const std::vector<ActivityLog>& activities) {
  if (!m_store) return;
  std::lock_guard lock(m_mutex);
  m_store->SetUserDefaultString(kKeyPendingActivities, SerializeActivitiesToJson(activities));
}

void ActivityBatcher::AddActivity(const ActivityLog& activity) {
  if (!m_store) return;
  std::lock_guard lock(m_mutex);
  size_t count = 0;
  // Reading, appending and writing happen in one store update, so a record added by another
  // program in between is not overwritten. Text that does not parse reads as an empty queue, and
  // the new record then replaces it.
  const bool stored = m_store->UpdateUserDefaultString(kKeyPendingActivities, "", [&](const std::string& text) {
    std::vector<ActivityLog> queue = text.empty() ? std::vector<ActivityLog>() : DeserializeActivitiesFromJson(text);
    queue.push_back(activity);
    count = queue.size();
    return SerializeActivitiesToJson(queue);
  });
  if (stored) {
    log::Debug(kActivityLog, [&] {
      return Printf("Added activity: %s - %s (batch size: %zu)", activity.activityType.c_str(),
                    activity.activityDetail.c_str(), count);
    });
  } else {
    log::Error(kActivityLog, Printf("Could not store activity: %s - %s", activity.activityType.c_str(),
                                    activity.activityDetail.c_str()));
  }
}

// Parses the stored text on every call, so the count covers records from other programs but leaves
// out malformed elements.
std::size_t ActivityBatcher::GetPendingCount() const {
  if (!m_store) return 0;
  return LoadPendingActivities().size();
}

bool ActivityBatcher::ShouldSendBatch() const {
  if (!m_store) return false;
  return GetPendingCount() >= kBatchThreshold;
}

std::string ActivityBatcher::GetBatchAsUrlParameter() {
  if (!m_store) return {};
  std::lock_guard lock(m_mutex);
  std::vector<ActivityLog> queue = LoadPendingActivities();
  // Set even when the queue is empty: an empty list makes the next clear remove nothing, whereas
  // an unset m_handedOut makes it remove everything.
  m_handedOut = queue;
  if (queue.empty()) return {};
  // Base64 can contain "+", "/" and "=", which have their own meaning in a query, so it is
  // percent-encoded as well.
  const std::string parameter = "batch_activities=" + UrlEncode(Base64(SerializeActivitiesToJson(queue)));
  // The limit only triggers a warning. The prefix takes 17 characters, so 1486 bytes of JSON,
  // being 1984 in Base64, already reach 2001 before percent-encoding adds more.
  if (parameter.size() > kMaxUrlParameterLength)
    log::Warning(kActivityLog, Printf("Batch URL parameter too long (%zu chars), sending anyway", parameter.size()));
  log::Debug(kActivityLog, [&] {
    return Printf("Generated batch URL parameter for %zu activities (%zu chars)", queue.size(), parameter.size());
  });
  return parameter;
}

void ActivityBatcher::ClearPendingActivities() {
  if (!m_store) return;
  std::lock_guard lock(m_mutex);
  size_t removed = 0;
  m_store->UpdateUserDefaultString(kKeyPendingActivities, "", [&](const std::string& text) -> std::string {
    const std::vector<ActivityLog> queue =
        text.empty() ? std::vector<ActivityLog>() : DeserializeActivitiesFromJson(text);
    // Works on the text as stored now, not as it was when the batch was built. With three records
    // handed out and one added since, queue holds four, rest one and removed is 3.
    const std::vector<ActivityLog> rest = m_handedOut ? Without(queue, *m_handedOut) : std::vector<ActivityLog>();
    removed = queue.size() - rest.size();
    return rest.empty() ? std::string() : SerializeActivitiesToJson(rest);
  });
  // The batch counts once: another clear without a new GetBatchAsUrlParameter empties the whole
  // queue.
  m_handedOut.reset();
  log::Debug(kActivityLog, [&] { return Printf("Cleared %zu pending activities", removed); });
}

std::string ActivityBatcher::SerializeActivitiesToJson(const std::vector<ActivityLog>& activities) {
  nlohmann::json array = nlohmann::json::array();
  for (const auto& a : activities) {
    array.push_back({{"activity_detail", a.activityDetail},
                     {"activity_type", a.activityType},
                     {"platform", a.platform},
                     {"timestamp", a.timestamp},
                     {"user_id", a.userId}});
  }
  // Bytes that are not UTF-8 become U+FFFD rather than an exception on a
  // download thread.
  return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Elements that are not objects or lack a required key are skipped one by one. A value of the
// wrong type throws and ends the loop, but the records read before it are still returned.
std::vector<ActivityLog> ActivityBatcher::DeserializeActivitiesFromJson(const std::string& json) {
  std::vector<ActivityLog> activities;
  // An emptied queue is stored as the empty string, which the parser would report as an error.
  if (json.empty() || json == "[]") return activities;
  try {
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/true,
                                                     /*ignore_comments=*/false);
    if (!doc.is_array()) {
      log::Error(kActivityLog, "JSON data is not an array");
      return activities;
    }
    for (const auto& item : doc) {
      if (!item.is_object()) {
        log::Error(kActivityLog, "JSON array item is not an object");
        continue;
      }
      // These checks must come before the reads below, since operator[] on a const json object is
      // undefined for an absent key. Only "activity_detail" may be missing, and it then reads as
      // empty.
      if (!item.contains("user_id") || !item.contains("activity_type") || !item.contains("platform") ||
          !item.contains("timestamp")) {
        log::Error(kActivityLog, "JSON activity missing required fields");
        continue;
      }
      ActivityLog record(item["user_id"].get<std::string>(), item["activity_type"].get<std::string>(),
                         item.contains("activity_detail") ? item["activity_detail"].get<std::string>() : std::string(),
                         item["platform"].get<std::string>());
      // The constructor stamped the record with the present time, so the stored time has to be put
      // back.
      record.timestamp = item["timestamp"].get<std::string>();
      activities.push_back(std::move(record));
    }
    log::Debug(kActivityLog,
               [&] { return Printf("Successfully deserialized %zu activities from JSON", activities.size()); });
  } catch (const nlohmann::json::parse_error& e) {
    log::Error(kActivityLog, Printf("JSON parse error: %s", e.what()));
  } catch (const nlohmann::json::type_error& e) {
    log::Error(kActivityLog, Printf("JSON type error: %s", e.what()));
  } catch (const std::exception& e) {
    log::Error(kActivityLog, Printf("Error deserializing activities: %s", e.what()));
  }
  return activities;
}

std::string ActivityBatcher::UrlEncode(const std::string& bytes) { return text::urlEncode(bytes); }

void AddActivityToBatcher(std::string activityType, std::string activityDetail) {
  std::string userId;
  {
    // This store serves only to read the user id and is closed before the append, which goes
    // through the queue's own store.
    KivraUserDefaults defaults(velmor::platform::kAppGroupId);
    userId = UserId(defaults);
  }
  ActivityBatcher::GetInstance()->AddActivity(ActivityLog(std::move(userId), std::move(activityType),
                                                          std::move(activityDetail), velmor::platform::PlatformName()));
}

}  // namespace velmor::support
