// What real applications told the engine, replayed (context_replay.h): the
// words land in each application's text where they were typed, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ime/ibus/tests/context_replay.h"

namespace velmor::ime::ibus::testing {
namespace {

std::filesystem::path SequenceFolder() {
  return std::filesystem::path(std::getenv("VELMOR_SOURCE_DIR")) / "ime" / "ibus" / "tests" / "sequences";
}

std::vector<std::string> SequenceNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(SequenceFolder()))
    if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class RecordedSequence : public ::testing::TestWithParam<std::string> {};

TEST_P(RecordedSequence, TheWordsLandWhereTheyWereTyped) {
  const ContextReplay::Sequence sequence = ContextReplay::Read(SequenceFolder() / (GetParam() + ".txt"));
  ContextReplay replay(sequence);
  replay.run();
  EXPECT_EQ(replay.text(), sequence.expected) << replay.transcript();
}

INSTANTIATE_TEST_SUITE_P(Applications, RecordedSequence, ::testing::ValuesIn(SequenceNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace_if(
                               name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                           return name;
                         });

}  // namespace
}  // namespace velmor::ime::ibus::testing
