// Typing a written key sequence through a key translator, as the input
// controller would: the keys that the layout translates change the
// composition, other keys commit it and are inserted as they are, Backspace
// deletes in the composition (or in the committed text when there is none),
// and an Option-layer key gives its character and commits. Used by the
// command-line typing tool and by tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime/app/keymap/KeyTranslator.h"

namespace velmor::keymap {

struct KeyStroke {
  enum class Kind { Character, Backspace, Option };
  Kind kind = Kind::Character;
  std::int32_t key = 0;  // the character (Character, Option)
  bool shifted = false;  // Option layer only
};

// Parses a written key sequence. Tokens are separated by white space; a token
// is one key per character ("n a n d r i" and "nandri" are the same), or a
// named key in angle brackets: <BS> (Backspace), <SPACE>, <TAB>, <RET>,
// <OPT:k> and <OPT-SHIFT:k> (the Option layer with key k). A lone "<" or ">"
// is that key. Text must be UTF-8. Returns nothing and sets `error` on a bad
// token.
std::optional<std::vector<KeyStroke>> ParseKeySequence(std::string_view text, std::string* error);

// How a key stroke is written back ("a", "<BS>", "<OPT:1>").
std::string DescribeKeyStroke(const KeyStroke& stroke);

struct TypingStep {
  KeyStroke stroke;
  bool translated = false;     // the translator took the key
  std::u16string result;       // the translator's result (marker included)
  std::u16string composition;  // after the key
  std::u16string committed;    // after the key
};

class TypingSession {
 public:
  explicit TypingSession(KeyTranslator& translator) : translator_(translator) {}

  TypingStep Type(const KeyStroke& stroke);
  std::vector<TypingStep> TypeAll(const std::vector<KeyStroke>& strokes);
  // Commits the composition (a trailing waiting left sign is dropped first).
  void Commit();

  const std::u16string& Composition() const { return composition_; }
  const std::u16string& Committed() const { return committed_; }
  std::u16string Text() const { return committed_ + composition_; }

 private:
  KeyTranslator& translator_;
  std::u16string composition_;
  std::u16string committed_;
};

}  // namespace velmor::keymap
