/*
 * Deletes unwanted font packs in two passes and answers what was deleted. The first pass judges
 * each recorded pack against the offered list; the second scans the download folder for pack files
 * the record does not name. The second asks for the record again after the first has changed it,
 * so a file that could not be deleted is still listed and not taken for a stray. The offered list
 * must be complete: with an empty one, every recorded pack counts as obsolete.
 */
#include "apps/manager/console/ObsoletePacks.h"

#include <filesystem>
#include <fstream>
#include <set>

#include "apps/manager/console/ConsoleVersion.h"
#include "apps/manager/console/ManagerLog.h"

namespace velmor::console {

namespace fs = std::filesystem;

namespace {

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

const fonts::AddOnFontPackInfo* FindOffered(const std::vector<fonts::AddOnFontPackInfo>& offered, const wxString& id) {
  for (const auto& pack : offered)
    if (pack.pack_id == id) return &pack;
  return nullptr;
}

// With the suite at 12.1.10, a pack bundled from 12.1.9 is obsolete. An empty version_bundled_from
// keeps the pack for as long as it is listed.
bool IsObsolete(const fonts::AddOnFontPackInfo* listed) {
  if (!listed) return true;
  return !listed->version_bundled_from.empty() &&
         IsVersionNewerOrEqual(GetSuiteVersion(), Utf8(listed->version_bundled_from));
}

bool IsPackFileName(const fs::path& file) {
  std::string extension = file.extension().string();
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return extension == ".fpk" || extension == ".fpk2";
}

// No record yet, or one that reads as a record: only then can the files it
// does not list be told from the files it lists.
bool RecordIsReadable(const fs::path& record) {
  std::error_code ec;
  if (!fs::exists(record, ec)) return !ec;
  std::ifstream in(record, std::ios::binary);
  // With exceptions turned off, a damaged or unopened file parses to a discarded value, which the
  // is_object test rejects.
  const nlohmann::json value = nlohmann::json::parse(in, nullptr, false);
  return value.is_object() && value.contains("downloaded_packs") && value["downloaded_packs"].is_array();
}

bool Delete(const fs::path& file) {
  std::error_code ec;
  if (fs::remove(file, ec)) return true;
  log::Error(kManagerLog, "Cannot delete the font pack " + file.string() + ": " + ec.message());
  return false;
}

}  // namespace

std::vector<wxString> RemoveObsoletePacks(fonts::AddOnFontPackManager& manager,
                                          const std::vector<fonts::AddOnFontPackInfo>& offered) {
  std::vector<wxString> removed;
  const fs::path folder = fs::path(Utf8(manager.GetDownloadDirectory())).lexically_normal();
  if (folder.empty()) return removed;

  for (const wxString& id : manager.GetDownloadedPackIds()) {
    if (!IsObsolete(FindOffered(offered, id))) continue;
    const fs::path file = fs::path(Utf8(manager.GetDownloadedPackPath(id))).lexically_normal();
    std::error_code ec;
    if (file.empty() || !fs::is_regular_file(file, ec)) continue;  // already gone: the entry stays
    // Compares normalised text, so a file in a subfolder is refused too. The folder must come
    // without a trailing separator: normalising keeps one, and parent_path has none.
    if (file.parent_path() != folder) {
      log::Warning(kManagerLog, "Not deleting " + file.string() + ": it is not in the font pack folder");
      continue;
    }
    if (!Delete(file)) continue;
    removed.push_back(id);
    manager.RemovePackFromRecord(id);
  }

  if (!RecordIsReadable(Utf8(manager.GetRecordFilePath()))) return removed;
  std::set<fs::path> recorded;
  for (const wxString& id : manager.GetDownloadedPackIds())
    recorded.insert(fs::path(Utf8(manager.GetDownloadedPackPath(id))).lexically_normal());
  std::error_code ec;
  std::vector<fs::path> unrecorded;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    const fs::path file = it->path().lexically_normal();
    if (it->is_regular_file(typeError) && IsPackFileName(file) && !recorded.count(file)) unrecorded.push_back(file);
  }
  // Deleted only after the scan, because the standard leaves open what a directory iterator shows
  // once entries are removed under it.
  for (const fs::path& file : unrecorded)
    if (Delete(file)) removed.push_back(wxString::FromUTF8(file.stem().string()));
  return removed;
}

}  // namespace velmor::console
