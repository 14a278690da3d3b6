/*
 * Prepares what a session over the real engine needs: a model file, a support folder and the
 * callbacks that lead the session to both. MakeRealEngine creates the two paths and
 * RealEngineOptions only passes them on, so sessions made from one RealEngine are given the same
 * folder.
 */
#include "ime/controller/tests/engine_session.h"

#include <filesystem>

#include "ime/engine/tests/model_fixtures.h"
#include "shared/text/StringConvert.h"
#include "testing/test_support.h"

namespace velmor::ime::testing {

const std::vector<std::string>& ExampleWords() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> list;
    for (const auto& word : enginetest::ExampleInput().words) list.push_back(text::utf16ToUtf8(word.text));
    return list;
  }();
  return words;
}

RealEngine MakeRealEngine() {
  RealEngine engine;
  engine.model = enginetest::WriteModelFile(enginetest::ExampleInput());
  engine.supportFolder = velmor::testing::MakeTempDir("support").string();
  return engine;
}

headless::HeadlessOptions RealEngineOptions(const RealEngine& engine, bool seeds) {
  headless::HeadlessOptions options;
  // The callbacks below hold copies of the paths, so the options may outlive the RealEngine.
  const std::string model = engine.model;
  if (seeds) options.resourceFolder = (velmor::testing::SourceDir() / "ime" / "ibus" / "resources").string();
  // The resources as the program's shell finds them, with the model.
  options.server.predictors.findResource = [model, resources = options.resourceFolder](
                                               std::string_view name,
                                               std::string_view type) -> std::optional<std::string> {
    if (name == "ta_main" && type == "data") return model;
    const std::filesystem::path path = std::filesystem::path(resources) / (std::string(name) + "." + std::string(type));
    // Without seeds the folder is empty and the path would be relative to the working directory;
    // the empty check keeps a file there from being found.
    if (!resources.empty() && std::filesystem::is_regular_file(path)) return path.string();
    return std::nullopt;
  };
  const std::string folder = engine.supportFolder;
  options.server.predictors.applicationSupportDirectory = [folder] { return std::optional<std::string>(folder); };
  return options;
}

}  // namespace velmor::ime::testing
