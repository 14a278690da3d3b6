// First-run set-up of the dictionary database from the shipped data, with no
// decrypted copy left on disk.
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "apps/dictionary/data/DictionaryLog.h"
#include "apps/dictionary/data/DictionaryPacking.h"
#include "platform/private_dir.h"
#include "platform/stale_private_folders.h"
#include "shared/log/Join.h"

namespace velmor::dictdata {

namespace {

namespace fs = std::filesystem;

// Removes a database file and the journal the library may have left beside
// it.
void removeDatabase(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
  fs::remove(fs::path(path.string() + "-journal"), ignored);
}

// Removes the partial databases (".<name>-XXXXXX.part") that a first run
// ended part-way (the program killed, the machine shut down) left in the
// database's folder; they are never completed, only started again.
void removeInterruptedBuilds(const fs::path& folder, const std::string& name) {
  const std::string prefix = "." + name + "-";
  const std::string suffix = ".part";
  std::error_code error;
  for (const auto& item : fs::directory_iterator(folder, error)) {
    const std::string file = item.path().filename().string();
    if (file.size() == prefix.size() + 6 + suffix.size() && file.compare(0, prefix.size(), prefix) == 0 &&
        file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0 && item.is_regular_file(error) &&
        !item.is_symlink(error)) {
      removeDatabase(item.path());
    }
  }
}

// The private folder of one unpacking; it holds the decrypted copy.
constexpr char kUnpackingFolder[] = "dictunpack";

// Whether a runtime folder's name is "dictunpack-XXXXXX", the form that
// carried no process id.
bool isUnnumberedUnpackingFolder(const std::string& name) {
  const std::string prefix = std::string(kUnpackingFolder) + "-";
  return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
         name.find('-', prefix.size()) == std::string::npos;
}

}  // namespace

int removeInterruptedUnpacking() {
  int removed = velmor::platform::RemoveStalePrivateFolders();
  try {
    std::error_code error;
    for (const auto& item : fs::directory_iterator(velmor::platform::PrivateRuntimeDir(), error)) {
      if (!isUnnumberedUnpackingFolder(item.path().filename().string()) || item.is_symlink(error) ||
          !item.is_directory(error)) {
        continue;
      }
      if (fs::remove_all(item.path(), error) != static_cast<std::uintmax_t>(-1) && !error) ++removed;
    }
  } catch (const std::exception&) {
    // No private runtime folder: no unpacking can have left anything there.
  }
  return removed;
}

bool unpackShippedDictionary(const std::string& packedPath, const std::string& databasePath, const std::string& key) {
  const fs::path target(databasePath);
  std::error_code error;
  if (fs::exists(fs::symlink_status(target, error))) {
    log::Error(kDictionaryLog, "The dictionary database already exists.");
    return false;
  }
  fs::path privateFolder;
  fs::path building;
  bool done = false;
  try {
    removeInterruptedUnpacking();
    privateFolder = velmor::platform::MakePrivateTempDir(kUnpackingFolder);
    const fs::path plain = velmor::platform::CreatePrivateFile(privateFolder, "dicttemp", ".db");
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    removeInterruptedBuilds(folder, target.filename().string());
    building = velmor::platform::CreatePrivateFile(folder, "." + target.filename().string() + "-", ".part");
    done = uncompressDB(packedPath, plain.string(), key) &&
           encryptDB(plain.string().c_str(), building.string().c_str(), key.c_str());
    if (done) {
      fs::rename(building, target);
      building.clear();
    }
  } catch (const std::exception& failure) {
    log::Error(kDictionaryLog, log::Join("Failed to unpack the dictionary data: ", failure.what()));
    done = false;
  }
  if (!building.empty()) removeDatabase(building);
  if (!privateFolder.empty()) fs::remove_all(privateFolder, error);
  return done;
}

}  // namespace velmor::dictdata
