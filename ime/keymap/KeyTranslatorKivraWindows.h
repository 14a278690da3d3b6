// The key translator over the keyboard layout engine (KivraKeyMap.h).
//
// It keeps the previous key and the previous translation, turns the engine's
// delete instruction into the delete marker and a count, handles Backspace
// on the composition (also in reverse typing order on the typewriter
// layouts) and gives the Option-layer characters. Each translator owns its
// key map (layout, sequence state, automatic pulli switch): the translators of
// different input contexts never disturb each other's half-typed sequence.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ime/keymap/KeyTranslator.h"
#include "ime/keymap/KivraKeyMap.h"

namespace velmor::keymap {

// Reads a boolean from the input method's standard preferences: (key, value
// when absent) -> value.
using BoolPreferenceReader = std::function<bool(std::string_view key, bool absentValue)>;

inline constexpr char kDeleteReverseTypingOrderKey[] = "kDeleteReverseTypingOrder";

// The class keeps the name the suite's documentation knows it by; "Windows" is history, it is the Linux translator.
class KeyTranslatorKivraWindows final : public KeyTranslator {
 public:
  // Selects the layout and clears the results; reads
  // "kDeleteReverseTypingOrder" through `preferences` (false when absent or
  // when no reader is given).
  explicit KeyTranslatorKivraWindows(std::int32_t imeType, const BoolPreferenceReader& preferences = {});

  bool respondsTo(Operation) const override { return true; }

  std::u16string translateCompositionInString(std::u16string_view composition, std::int32_t keyCode,
                                              bool shifted) override;
  void updateKeyStatesAfterDeleteForLastChar(char32_t lastChar) override;
  void terminateComposition() override;
  void setLayout(std::int32_t layoutId) override;
  std::int32_t getLayout() const override;
  void setAutoPulli(bool enabled) override;
  bool autoPulli() const override;
  std::u16string deleteLastCharInString(std::u16string_view composition) override;
  void wytiwygDeleteInReverseTypingOrder(bool enabled) override;
  std::u16string cleanupStrayVowelSign(std::u16string_view composition) override;
  std::u16string getUnmappedCharFor(std::int32_t key, std::u16string_view composing, bool shifted) override;
  void setPrecedingText(std::u16string_view text) override;

  void clearResults();
  // Whether the text ends with க் (U+0B95 U+0BCD), looking past trailing
  // placeholders of left vowel signs.
  static bool stringEndsWithKshaPrefix(std::u16string_view text);

  bool deletesInReverseTypingOrder() const { return delInRevTypingOrder; }
  const KivraKeyMap& keyMap() const { return m_keyMap; }

  // The previous key after a Backspace that left text: the key that made the
  // remaining text is not known, so no rule that pairs keys may apply.
  static constexpr std::int32_t kNoPreviousKey = -1;

 private:
  void deriveStateFromText(std::u16string_view composition);
  // Notes the composition a key's `result` makes of `composition`, and which
  // left signs among the key's characters (`added`) came after their
  // consonant.
  void noteTypingOrder(std::u16string_view composition, std::u16string_view result, std::u16string_view added);
  // Notes the composition a Backspace left.
  void noteText(std::u16string_view text);
  bool signTypedAfterItsConsonant(std::size_t index) const;
  // The sequence as it stood when a key was typed after a sign waiting for
  // its consonant (the composition ending with its placeholder).
  struct WaitingSign {
    std::u16string text;
    KivraKeyMapState state;
    std::int32_t prevKeyCode = 0;
    char32_t prevTranslation[kKeyOutputSize] = {};
  };
  // The sequence as it stands now, before a key typed after `composition`.
  WaitingSign sequenceNow(std::u16string_view composition) const;
  void noteWaitingSign(std::u16string_view composition);
  void resumeWaitingSign(const WaitingSign& waiting);

  KivraKeyMap m_keyMap;
  std::int32_t prevKeyCode = 0;
  char32_t translatedString[kKeyOutputSize] = {};
  char32_t prevTranslation[kKeyOutputSize] = {};
  bool delInRevTypingOrder = false;
  // Set by a deletion: the next key first takes the previous translation and
  // the waiting consonant from the text it is typed after.
  bool m_stateFromText = false;
  // The last unit of the text before the composition (0: none known); the
  // well-formed rule needs no more of it.
  char16_t m_lastPrecedingUnit = 0;
  // The composition as this translator last left it, and the positions in it
  // of the left vowel signs that were typed after their consonant. Backspace
  // in reverse typing order takes such a sign away first, as the last thing
  // typed; a sign typed before its consonant waits again when its consonant
  // goes. Of a composition changed elsewhere no order is known, and every
  // left sign counts as typed before its consonant.
  std::u16string m_orderedText;
  std::vector<std::size_t> m_signsAfterConsonant;
  // The sequence at each sign of the composition that waited for its
  // consonant when the next key came, shortest text first. A Backspace in
  // reverse typing order that takes the consonant again goes back to it: the
  // sign waits as it did, for the key that follows as for the key that came.
  // (A key of a typewriter layout that types nothing, there or anywhere,
  // leaves the sequence as it was before it.)
  std::vector<WaitingSign> m_waitingSigns;
};

}  // namespace velmor::keymap
