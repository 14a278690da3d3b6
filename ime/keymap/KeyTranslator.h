// The key translator: what the input controller uses to apply the keyboard
// layout engine to its composition.
//
// A translation result is one UTF-16 string: optionally the delete marker
// U+2421 followed by a decimal count, then the characters to append. The
// receiver first removes that many characters from the end of its
// composition (see AppendComposition in CompositionEdit.h). The count ends
// at the first character that is not a digit; when the characters to append
// begin with a digit themselves, the count is closed by the count end
// U+241F, which is not appended, so the text's digit is never read as part
// of the count.
//
// Some operations are optional: a caller asks respondsTo() before using one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmor::keymap {

inline constexpr char16_t kDeleteMarker = 0x2421;
inline constexpr char16_t kDeleteCountEnd = 0x241F;

// Whether a result's receiver reads `u` as a digit of a delete count: the
// decimal digits 0-9 and the Tamil digits U+0BE6-U+0BEF.
constexpr int DeleteCountDigit(char16_t u) {
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= 0x0BE6 && u <= 0x0BEF) return u - 0x0BE6;
  return -1;
}

class KeyTranslator {
 public:
  enum class Operation {
    SetLayout,
    GetLayout,
    DeleteLastCharInString,
    DeleteInReverseTypingOrder,
    CleanupStrayVowelSign,
    GetUnmappedChar,
    AutoPulli,
    PrecedingText,
  };

  virtual ~KeyTranslator() = default;

  // Whether an optional operation is implemented.
  virtual bool respondsTo(Operation) const { return false; }

  // The result for one key typed after `composition` (may be empty). The
  // key's character already carries the case; `shifted` is not needed.
  virtual std::u16string translateCompositionInString(std::u16string_view composition, std::int32_t keyCode,
                                                      bool shifted) = 0;
  virtual void updateKeyStatesAfterDeleteForLastChar(char32_t lastChar) = 0;
  virtual void terminateComposition() = 0;

  // Optional operations.
  virtual void setLayout(std::int32_t) {}
  virtual std::int32_t getLayout() const { return 0; }
  virtual std::u16string deleteLastCharInString(std::u16string_view composition) { return std::u16string(composition); }
  virtual void wytiwygDeleteInReverseTypingOrder(bool) {}
  virtual std::u16string cleanupStrayVowelSign(std::u16string_view composition) { return std::u16string(composition); }
  virtual std::u16string getUnmappedCharFor(std::int32_t, std::u16string_view, bool) { return {}; }
  // The Tamil99 automatic pulli (on unless switched off); the switch stays
  // as it is across layout changes and resets.
  virtual void setAutoPulli(bool) {}
  virtual bool autoPulli() const { return true; }
  // The application's text that stands before the composition (before the
  // caret while nothing is composed), as far as it is known; empty when not.
  // The next keys' characters follow it: after a Backspace into text already
  // committed, a vowel sign typed after its pulli is written as the
  // independent vowel. It stays until it is set again.
  virtual void setPrecedingText(std::u16string_view) {}
};

}  // namespace velmor::keymap
