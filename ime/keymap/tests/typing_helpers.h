// Typing key sequences in tests: each step's translator result and the text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ime/controller/headless/TypingSession.h"
#include "ime/keymap/CompositionEdit.h"
#include "ime/keymap/KeyTranslatorKivraWindows.h"
#include "ime/keymap/KivraKeyMap.h"
#include "shared/text/StringConvert.h"

namespace velmor::keymap::testing {

// What a step shows in the tables: the translator's result, or this mark
// when the translator did not take the key (Backspace, keys the layout does
// not translate).
inline constexpr char kNotTranslated[] = "(not translated)";

struct Typed {
  std::vector<std::string> steps;
  std::string text;  // committed text and composition, before any commit
};

inline Typed TypeWith(KeyTranslator& translator, const std::string& keys) {
  std::string error;
  const auto strokes = ime::headless::ParseKeys(keys, &error);
  EXPECT_TRUE(strokes.has_value()) << error;
  Typed typed;
  if (!strokes) return typed;
  ime::headless::TypingSession session(translator);
  for (const ime::headless::TypingStep& step : session.TypeAll(*strokes))
    typed.steps.push_back(step.translated ? text::utf16ToUtf8(step.result) : kNotTranslated);
  typed.text = text::utf16ToUtf8(session.Text());
  return typed;
}

// Types `keys` from a fresh process state in a layout.
inline Typed Type(int layout, const std::string& keys, bool reverseDelete = false) {
  KeyTranslatorKivraWindows translator(layout);
  translator.wytiwygDeleteInReverseTypingOrder(reverseDelete);
  return TypeWith(translator, keys);
}

struct TypingCase {
  int layout;
  const char* keys;
  std::vector<std::string> steps;  // empty: only the text is checked
  const char* text;
};

inline void ExpectTyping(const TypingCase& c, bool reverseDelete = false) {
  const std::string where = std::string("layout ") + std::to_string(c.layout) + " keys \"" + c.keys + "\"";
  SCOPED_TRACE(where);
  const Typed typed = Type(c.layout, c.keys, reverseDelete);
  if (!c.steps.empty()) {
    EXPECT_EQ(typed.steps, c.steps);
  }
  EXPECT_EQ(typed.text, c.text);
}

}  // namespace velmor::keymap::testing
