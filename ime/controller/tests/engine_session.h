// Headless input methods over the real engine: the engine tests' small
// example model (கல, கலை, காலை, தமிழ், வணக்கம், நன்றி, பால், அகம், ...)
// and a fresh encrypted user dictionary in the test's folder; and the same
// vocabulary answered by the stand-in engine.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ime/controller/headless/HeadlessSession.h"
#include "ime/controller/tests/fake_prediction_engine.h"

namespace velmor::ime::testing {

// The example model's words.
const std::vector<std::string>& ExampleWords();

struct RealEngine {
  std::string model;
  std::string supportFolder;  // holds kivrauser.data
  std::string userDictionary() const { return supportFolder + "/kivrauser.data"; }
};

// A new model file and an empty Application Support folder.
RealEngine MakeRealEngine();

// Options for a session over the real engine; `seeds` adds the input
// method's seed files as resources.
headless::HeadlessOptions RealEngineOptions(const RealEngine& engine, bool seeds = false);

}  // namespace velmor::ime::testing
