/*
 * Walks a fixed table that pairs each seed file's name with the store importer that reads it and
 * the result field that takes its count. The files are imported in table order, and the first one
 * that cannot be found ends the run.
 */
#include "apps/wordbench/model/SeedFiles.h"

#include "apps/wordbench/model/WordbenchLog.h"
#include "userdict/QuorinUserDictionary.h"

namespace velmor::wordbench {

SeedImportResult ImportSeedFiles(userdict::QuorinUserDictionary& store,
                                 const std::function<std::string(const std::string&)>& findResource) {
  SeedImportResult result;
  const struct {
    const char* name;
    int (userdict::QuorinUserDictionary::*import)(const std::string&);
    int SeedImportResult::*count;
  } seeds[] = {
      {"sys_shortcuts.txt", &userdict::QuorinUserDictionary::importShortcutsFromTextFile, &SeedImportResult::shortcuts},
      {"sys_annotations.txt", &userdict::QuorinUserDictionary::importAnnotationsFromTextFile,
       &SeedImportResult::annotations},
      {"sys_blacklist.txt", &userdict::QuorinUserDictionary::importBlacklistFromTextFile, &SeedImportResult::blacklist},
  };
  for (const auto& seed : seeds) {
    const std::string path = findResource(seed.name);
    if (path.empty()) {
      log::Error(kWordbenchLog, std::string("Failed to get resource file path for: ") + seed.name);
      // The counts of the files imported before this one stay in the result, and complete stays
      // false.
      return result;
    }
    // The parentheses are needed because a call binds tighter than the .* operator; seed.import
    // and seed.count are member pointers applied to the store and the result.
    result.*seed.count = (store.*seed.import)(path);
  }
  result.complete = true;
  return result;
}

std::wstring SeedSummary(const SeedImportResult& result) {
  return L"Imported " + std::to_wstring(result.shortcuts) + L" shortcuts, " + std::to_wstring(result.annotations) +
         L" annotations and " + std::to_wstring(result.blacklist) + L" blacklist words";
}

}  // namespace velmor::wordbench
