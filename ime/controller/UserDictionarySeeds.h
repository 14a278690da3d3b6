// Seeding an empty user dictionary with the program's shortcuts, annotations
// and blacklist ("sys_shortcuts", "sys_annotations", "sys_blacklist", each
// of type "txt"), in that order. The files are looked up where the
// controller is made; the imports run with the predictor, on the engine
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::ime {

class PredictionEngine;

struct SeedFile {
  const char* resource;  // "sys_shortcuts"
  const char* what;      // for "Loading ..." and "Error loading ...": "Shortcuts"
  const char* loaded;    // " shortcuts loaded"
  const char* fromFile;  // the line before the import
  bool reportMissing;
  std::int64_t (PredictionEngine::*import)(const std::string&);
  std::optional<std::string> path = std::nullopt;  // none: the program has no such file
};

// The seed files, each with the path `find` gives for its resource name.
std::vector<SeedFile> FindSeedFiles(const std::function<std::optional<std::string>(std::string_view)>& find);

// Imports the files found, in order, logging each step; the first failed
// import ends the seeding.
void SeedUserDictionary(PredictionEngine& predictor, const std::vector<SeedFile>& seeds);

// What a user dictionary needs before the predictor answers from it: the
// seeding when it holds no annotation, then its blacklist loaded into the
// engine. Done for each new controller, and when the user dictionary opens
// after the start could not open it. Failures are logged, not thrown; a null
// predictor does nothing.
void PrepareUserDictionary(PredictionEngine* predictor, const std::vector<SeedFile>& seeds);

}  // namespace velmor::ime
