/*
 * Fills a user dictionary that has no annotations from up to three resource files. FindSeedFiles
 * pairs each resource with its log texts and the predictor method that imports it;
 * SeedUserDictionary walks that table in order, and PrepareUserDictionary decides whether seeding
 * is needed. Lookup and import are separate steps, so the paths can be found before there is a
 * predictor.
 */
#include "ime/controller/UserDictionarySeeds.h"

#include "ime/controller/ControllerLog.h"
#include "ime/controller/PredictionEngine.h"

namespace velmor::ime {

std::vector<SeedFile> FindSeedFiles(const std::function<std::optional<std::string>(std::string_view)>& find) {
  std::vector<SeedFile> seeds = {
      {"sys_shortcuts", "Shortcuts", " shortcuts loaded", "   Loading shortcuts from file: ", true,
       &PredictionEngine::importShortcuts},
      {"sys_annotations", "Annotations", " annotations loaded", "   Loading from file: ", false,
       &PredictionEngine::importAnnotations},
      {"sys_blacklist", "Blacklist", " blacklist words loaded", "   Loading from file: ", false,
       &PredictionEngine::importBlacklist},
  };
  // A file that is not found keeps its entry with an empty path, so the import step can still log
  // it.
  for (SeedFile& seed : seeds) seed.path = find(seed.resource);
  return seeds;
}

void SeedUserDictionary(PredictionEngine& predictor, const std::vector<SeedFile>& seeds) {
  for (const SeedFile& seed : seeds) {
    std::string lower = seed.what;
    // Lowers ASCII letters only, whatever the locale: 'S' is 83 - 65 + 97 = 115, 's'.
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    log::Debug(kImeLog, [&] { return std::string("Loading " + lower); });
    if (!seed.path) {
      if (seed.reportMissing) log::Debug(kImeLog, [&] { return std::string(lower + " file not found"); });
      // A missing file only skips its own entry, unlike a failed import, which ends the loop.
      continue;
    }
    log::Debug(kImeLog, [&] { return std::string(seed.fromFile + *seed.path); });
    try {
      // Calls the import method stored in the entry, so a new kind of seed needs only a new table
      // row.
      const std::int64_t count = (predictor.*seed.import)(*seed.path);
      log::Debug(kImeLog, [&] { return std::string(std::to_string(count) + seed.loaded); });
    } catch (const std::exception& error) {
      log::Debug(kImeLog, [&] { return std::string(std::string("Error loading ") + seed.what + ": " + error.what()); });
      // Earlier imports stay: if the annotations fail, the shortcuts remain and the blacklist is
      // not tried.
      return;
    }
  }
}

void PrepareUserDictionary(PredictionEngine* predictor, const std::vector<SeedFile>& seeds) {
  if (predictor) {
    try {
      // Only annotations are counted, so a dictionary with other content but no annotations is
      // seeded too.
      if (predictor->getAnnotationsCount() == 0) SeedUserDictionary(*predictor, seeds);
    } catch (const std::exception& error) {
      log::Debug(kImeLog, [&] { return std::string("Error loading : ") + error.what(); });
    }
  }
  log::Debug(kImeLog, "Deleting blank word to reload blacklist");
  if (predictor) {
    try {
      // Has its own try and so is reached even when the count above threw.
      predictor->remove(u"");
    } catch (const std::exception&) {
    }
  }
}

}  // namespace velmor::ime
