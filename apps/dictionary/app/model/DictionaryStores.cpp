#include "apps/dictionary/app/model/DictionaryStores.h"

#include "apps/dictionary/data/DictionaryPacking.h"
#include "apps/dictionary/data/DictionarySettings.h"
#include "shared/text/PathHelpers.h"

namespace velmor::dictapp {
DictionaryStores OpenDictionaryStores(const std::string& path) {
  DictionaryStores stores;
  try {
    stores.local = std::make_shared<dictdata::DictionaryManager>(path);
  } catch (const std::exception& error) {
    stores.localError = error.what();
    return stores;
  }
  try {
    stores.remote = std::make_shared<dictdata::DictionaryManagerRemote>(path, velmor::dictdata::dictionaryServiceUrl(),
                                                                        velmor::dictdata::dictionaryServiceKey());
  } catch (const std::exception& error) {
    stores.remoteError = error.what();
  }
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
