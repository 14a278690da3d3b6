// The record of downloaded packs, "downloaded_packs.json": one object whose
// "downloaded_packs" array lists {"download_date", "file_path", "pack_id"} in
// the order the packs were fetched. Held in memory, written back whole after
// every change; every access holds the record mutex.
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/manager/fonts/AddOnFontPackManager.h"
#include "apps/manager/fonts/FontsLog.h"
#include "platform/private_dir.h"
#include "shared/support/Clock.h"

namespace velmor::fonts {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr char kPacksKey[] = "downloaded_packs";

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

// Checked before the const lookups below, because operator[] on a const json requires the key to
// be present.
bool HoldsPacks(const json& record) { return record.is_object() && record.contains(kPacksKey); }

// The entries that count: objects whose "pack_id" is a string.
bool IsEntryFor(const json& entry, const std::string& id) {
  if (!entry.is_object()) return false;
  const auto it = entry.find("pack_id");
  return it != entry.end() && it->is_string() && it->get_ref<const std::string&>() == id;
}

// The "file_path" of the first entry for `id` that has one as a string.
const std::string* RecordedPath(const json& record, const std::string& id) {
  // The result points into the record itself, so it holds only while the caller keeps the mutex
  // and leaves the record unchanged.
  if (!HoldsPacks(record) || !record[kPacksKey].is_array()) return nullptr;
  for (const auto& entry : record[kPacksKey]) {
    if (!IsEntryFor(entry, id)) continue;
    const auto path = entry.find("file_path");
    if (path != entry.end() && path->is_string()) return &path->get_ref<const std::string&>();
  }
  return nullptr;
}

// Local time without a zone offset, such as 2031-03-05T14:07:09: 19 characters, well within the
// buffer. localtime_r fills the caller's own struct, so threads do not share a static one.
std::string LocalIsoTime() {
  const std::time_t now = velmor::support::CurrentTime();
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return std::string(text, n);
}

// The inner pair starts with a string, so the json library builds an object, {"downloaded_packs":
// []}, and not an array.
json EmptyRecord() { return json{{kPacksKey, json::array()}}; }

}  // namespace

void AddOnFontPackManager::LoadDownloadedPacksRecord() {
  std::lock_guard lock(m_recordMutex);
  const fs::path file = Utf8(m_recordFilePath);
  std::error_code ec;
  // An empty path, a missing file and a failed existence check all start an empty record.
  if (file.empty() || !fs::exists(file, ec)) {
    m_downloadedPacks = EmptyRecord();
    return;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    m_downloadedPacks = json();  // no value: every lookup finds nothing
    return;
  }
  try {
    json record;
    in >> record;  // the first value; anything after it is ignored
    // Assigned only after a complete parse, so a syntax error cannot leave a half-read record in
    // the member.
    m_downloadedPacks = std::move(record);
  } catch (const json::exception&) {
    m_downloadedPacks = EmptyRecord();
  }
}

bool AddOnFontPackManager::SaveDownloadedPacksRecord() {
  // MarkPackAsDownloaded and RemovePackFromRecord call this with the mutex already held, so it
  // must be one that the same thread can lock again.
  std::lock_guard lock(m_recordMutex);
  if (m_recordFilePath.empty()) return false;
  const fs::path file = Utf8(m_recordFilePath);
  // Written to a new file and renamed over the record, so that a failure
  // part-way never leaves a cut-short record behind.
  fs::path temp;
  try {
    // Invalid UTF-8 in an id or path is replaced in the output; the default handler would throw
    // and the save would fail.
    const std::string text = m_downloadedPacks.dump(2, ' ', false, json::error_handler_t::replace);
    // Created in the record's own folder, so that the rename below does not cross file systems.
    temp = velmor::platform::CreatePrivateFile(file.parent_path(), ".downloaded_packs.", ".tmp");
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the check, because buffered bytes may fail to reach the disk only at this
    // point.
    out.close();
    if (out.fail()) throw std::runtime_error("cannot write " + temp.string());
    fs::rename(temp, file);
    return true;
  } catch (const std::exception& e) {
    log::Error(kFontsLog, "Cannot save the downloaded packs record: " + std::string(e.what()));
    std::error_code ec;
    // Still empty when the failure came before the temporary file existed; then there is nothing
    // to remove.
    if (!temp.empty()) fs::remove(temp, ec);
    return false;
  }
}

void AddOnFontPackManager::MarkPackAsDownloaded(const wxString& packId, const wxString& filePath) {
  std::lock_guard lock(m_recordMutex);
  if (!m_downloadedPacks.is_object()) m_downloadedPacks = json::object();
  // A missing key is inserted here as null, which the next line turns into an array.
  json& entries = m_downloadedPacks[kPacksKey];
  if (!entries.is_array()) entries = json::array();
  const std::string id = Utf8(packId);
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (IsEntryFor(*it, id)) {
      entries.erase(it);
      // The erase invalidates the iterator, so the loop must end here; a further duplicate would
      // stay.
      break;
    }
  }
  // A pack fetched again moves to the end: marking A in [A, B] gives [B, A]. If the save fails,
  // the change still stands in memory.
  entries.push_back({{"pack_id", id}, {"file_path", Utf8(filePath)}, {"download_date", LocalIsoTime()}});
  SaveDownloadedPacksRecord();
}

bool AddOnFontPackManager::IsPackAlreadyDownloaded(const wxString& packId) {
  std::lock_guard lock(m_recordMutex);
  const std::string* path = RecordedPath(m_downloadedPacks, Utf8(packId));
  std::error_code ec;
  // A recorded pack whose file has gone, or cannot be checked, counts as not downloaded.
  return path && fs::exists(*path, ec);
}

wxString AddOnFontPackManager::GetDownloadedPackPath(const wxString& packId) {
  std::lock_guard lock(m_recordMutex);
  const std::string* path = RecordedPath(m_downloadedPacks, Utf8(packId));
  // Converted to a new string before the lock is released, since the pointer must not outlive it.
  return path ? wxString::FromUTF8(*path) : wxString();
}

// Lists ids from the record alone, without checking that the files exist; duplicates appear as
// often as they are recorded.
std::vector<wxString> AddOnFontPackManager::GetDownloadedPackIds() {
  std::lock_guard lock(m_recordMutex);
  std::vector<wxString> ids;
  if (!HoldsPacks(m_downloadedPacks) || !m_downloadedPacks[kPacksKey].is_array()) return ids;
  for (const auto& entry : m_downloadedPacks[kPacksKey]) {
    if (!entry.is_object()) continue;
    const auto id = entry.find("pack_id");
    if (id != entry.end() && id->is_string()) ids.push_back(wxString::FromUTF8(id->get<std::string>()));
  }
  return ids;
}

void AddOnFontPackManager::RemovePackFromRecord(const wxString& packId) {
  std::lock_guard lock(m_recordMutex);
  // After a load that could not open the file the record is null, so this returns without writing
  // over that file.
  if (!HoldsPacks(m_downloadedPacks)) return;
  json& entries = m_downloadedPacks[kPacksKey];
  if (entries.is_array()) {
    const std::string id = Utf8(packId);
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (IsEntryFor(*it, id)) {
        entries.erase(it);
        break;
      }
    }
  }
  // Runs even when no entry matched. Only the record changes; the pack's file stays on disk.
  SaveDownloadedPacksRecord();
}

}  // namespace velmor::fonts
