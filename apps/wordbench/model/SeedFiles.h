// The seed files shipped in the editor's resources ("sys_shortcuts.txt",
// "sys_annotations.txt", "sys_blacklist.txt"), imported into an empty store
// at start and again by the Reimport System Words command.
#pragma once

#include <functional>
#include <string>

namespace velmor::userdict {
class QuorinUserDictionary;
}

namespace velmor::wordbench {

struct SeedImportResult {
  bool complete = false;  // all three files were found and imported
  int shortcuts = 0;
  int annotations = 0;
  int blacklist = 0;
};

// `findResource` answers a resource's full path, or empty when it is
// missing. A missing file is reported ("Failed to get resource file path
// for: <name>" on standard output) and the files after it are not imported.
// Raises the store's errors.
SeedImportResult ImportSeedFiles(userdict::QuorinUserDictionary& store,
                                 const std::function<std::string(const std::string&)>& findResource);

// "Imported %d shortcuts, %d annotations and %d blacklist words".
std::wstring SeedSummary(const SeedImportResult& result);

}  // namespace velmor::wordbench
