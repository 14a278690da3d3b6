// The application text context the controller types into (one per
// controller). A front end implements it over its input-method framework: the
// IBus engine over its preedit, commit and cursor location; HeadlessClient
// for tests and tools.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>

#include "ime/controller/Geometry.h"

namespace velmor::ime {

struct TextRange {
  std::size_t location = 0;
  std::size_t length = 0;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

inline constexpr std::size_t kNotFound = std::numeric_limits<std::size_t>::max();
// The replacement range (not found, not found): the marked text, or the
// selection when there is none.
inline constexpr TextRange kNoReplacement{kNotFound, kNotFound};

class InputClient {
 public:
  virtual ~InputClient() = default;
  // Shows `text` as the marked (uncommitted) text. The controller always
  // selects from 0 over the composition's length counted in grapheme
  // clusters (so the selection covers the whole composition when the front
  // end counts the same way).
  virtual void setMarkedText(const std::u16string& text, TextRange selection, TextRange replacement) = 0;
  // As setMarkedText; `committable` is what a commit of the marked text
  // would insert now (without a sign still waiting for its consonant): a
  // front end whose framework inserts the marked text by itself when the
  // field is left inserts this instead.
  virtual void setMarkedTextAndCommittable(const std::u16string& text, const std::u16string& committable,
                                           TextRange selection, TextRange replacement) {
    (void)committable;
    setMarkedText(text, selection, replacement);
  }
  // Inserts committed text in place of the marked text (an empty text just
  // removes the marked text).
  virtual void insertText(const std::u16string& text, TextRange replacement) = 0;
  // The line rectangle of the character at `index` of the marked text (0 is
  // its start), in screen coordinates (y upwards); none when the client
  // cannot tell.
  virtual std::optional<Rect> lineRectForCharacter(std::size_t index) = 0;
  // The application's text before the caret (the marked text apart), where
  // the client tells it (its surrounding text); none where it does not.
  virtual std::optional<std::u16string> textBeforeCaret() { return std::nullopt; }
  // For the log.
  virtual std::string description() const = 0;
};

}  // namespace velmor::ime
