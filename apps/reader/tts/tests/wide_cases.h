// Tables of cases for the preformatter's steps on wide text.
#pragma once

#include <gtest/gtest.h>

#include <span>

namespace velmor::tts::testing {

// A text and what a step makes of it.
struct WideCase {
  const wchar_t* text;
  const wchar_t* expected;
};

// Checks step(text) for every case; a failure names the text.
template <typename Step>
void ExpectEachCase(std::span<const WideCase> cases, Step step) {
  for (const WideCase& c : cases) EXPECT_EQ(step(c.text), c.expected) << c.text;
}

}  // namespace velmor::tts::testing
