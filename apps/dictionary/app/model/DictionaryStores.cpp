#include "apps/dictionary/app/model/DictionaryStores.h"

#include <filesystem>
#include <future>
#include <system_error>

#include "apps/dictionary/data/DatabaseCondition.h"
#include "apps/dictionary/data/DictionaryPacking.h"
#include "apps/dictionary/data/DictionarySettings.h"
#include "platform/app_group_container.h"
#include "shared/text/PathHelpers.h"

namespace velmor::dictapp {
namespace {

// Moves a database that cannot serve aside; when it cannot be moved,
// `localError` says why.
void SetAside(DictionaryStores& stores, const std::string& path, const std::string& damage) {
  stores.damage = damage;
  try {
    stores.setAsidePath = dictdata::setAsideDamagedDatabase(path);
  } catch (const std::exception& error) {
    stores.localError = damage + "; " + error.what();
  }
}

// Whether an open store holds no dictionary at all (what opening a
// zero-byte file made of it): nothing of the person's is in it.
bool HoldsNoDictionary(dictdata::DictionaryManager& store) { return !store.hasData() && !store.HoldsAnyDictionary(); }

struct RemoteOpening {
  std::shared_ptr<dictdata::DictionaryManagerRemote> store;
  std::string error;  // why it did not open
};

RemoteOpening OpenRemote(const std::string& path) {
  RemoteOpening opening;
  try {
    opening.store = std::make_shared<dictdata::DictionaryManagerRemote>(path, velmor::dictdata::dictionaryServiceUrl(),
                                                                        velmor::dictdata::dictionaryServiceKey());
  } catch (const std::exception& error) {
    opening.error = error.what();
  }
  return opening;
}

}  // namespace

void PrepareStoreKey() {
  const auto folder = platform::AppGroupApplicationSupport(platform::kAppGroupId);
  if (folder) dictdata::prepareDictionaryKey((*folder / text::kDictionaryFileName).string());
}

DictionaryStores OpenDictionaryStores(const std::string& path) {
  DictionaryStores stores;
  std::error_code sizeError;
  if (std::filesystem::is_regular_file(path, sizeError) && std::filesystem::file_size(path, sizeError) == 0 &&
      !sizeError) {
    // Opened, it would become a new database without data.
    SetAside(stores, path, "the dictionary database is empty");
    return stores;
  }
  std::future<RemoteOpening> remote = std::async(std::launch::async, [path] { return OpenRemote(path); });
  try {
    stores.local = std::make_shared<dictdata::DictionaryManager>(path);
  } catch (const std::exception& error) {
    stores.localError = error.what();
  }
  // Nothing is moved aside while the client's connection is still opening.
  RemoteOpening opened = remote.get();
  if (!stores.local) {
    opened.store.reset();
    // Only now the file is looked at closer: a sound one costs no second
    // keying.
    std::string why;
    if (dictdata::examineDictionaryDatabase(path, dictdata::dictionaryKey(), &why) ==
        dictdata::DatabaseCondition::Damaged)
      SetAside(stores, path, "the dictionary database is damaged (" + why + ")");
    return stores;
  }
  if (HoldsNoDictionary(*stores.local)) {
    stores.local.reset();
    opened.store.reset();
    SetAside(stores, path, "the dictionary database holds no dictionary");
    return stores;
  }
  stores.remote = std::move(opened.store);
  stores.remoteError = std::move(opened.error);
  return stores;
}

bool UnpackShippedData(const std::string& path, std::string* why) {
  try {
    const std::string resource = text::GetResourcePath("dictionaryz.data");
    if (dictdata::unpackShippedDictionary(resource, path, velmor::dictdata::dictionaryKey())) return true;
    if (why) *why = "the shipped dictionary data could not be unpacked";
  } catch (const std::exception& error) {
    if (why) *why = error.what();
  }
  return false;
}

}  // namespace velmor::dictapp
