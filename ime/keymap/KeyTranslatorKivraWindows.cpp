#include "ime/keymap/KeyTranslatorKivraWindows.h"

#include <algorithm>
#include <string>

#include "ime/keymap/CompositionEdit.h"
#include "ime/keymap/KeyMapInternal.h"
#include "ime/keymap/Utf16Text.h"
#include "ime/keymap/WellFormedText.h"
#include "shared/log/Log.h"
#include "shared/text/StringConvert.h"

namespace velmor::keymap {
namespace {

constexpr char16_t kZwsp = 0x200B;
constexpr char16_t kZwnj = 0x200C;
constexpr char32_t kLetterKa = 0x0B95;
constexpr char32_t kLetterSsa = 0x0BB7;
constexpr char32_t kVowelO = 0x0B92;

// The delete count of a result: each digit counts on its own, so a count
// above 9 is written as several digits that add up to it (0 stays "0").
void AppendDeleteCount(std::u16string& result, std::size_t count) {
  do {
    const std::size_t digit = count > 9 ? 9 : count;
    result.push_back(static_cast<char16_t>(u'0' + digit));
    count -= digit;
  } while (count > 0);
}

// A result: the delete marker and `removed` when `marked`, then `added`.
std::u16string ResultText(bool marked, std::size_t removed, std::u16string_view added) {
  std::u16string result;
  if (marked) {
    result.push_back(kDeleteMarker);
    AppendDeleteCount(result, removed);
    // A digit the key types (TN Typewriter's 7 after a word) is text, not
    // more of the count.
    if (!added.empty() && DeleteCountDigit(added.front()) >= 0) result.push_back(kDeleteCountEnd);
  }
  result += added;
  return result;
}

// Nothing waits for a consonant any more: the text no longer ends with the
// placeholder the sequence state speaks of.
void ForgetWaitingSign(KivraKeyMap& keyMap) {
  const std::int32_t type = keyMap.state().prevKeyType;
  if (type == LEFT_SIGN || type == PREFIX_SIGN) keyMap.SetPrevKeyType(FRESH_SEQ);
  if (IsLeftVowelSign(static_cast<char32_t>(keyMap.state().wytiwygVowelLeftHalf))) keyMap.SetWytiwygVowelLeftHalf(0);
}

// A 0-terminated text of code points as trace text.
std::string TraceText(const char32_t* text) {
  std::u16string units;
  AppendUtf16(units, text);
  return text::utf16ToUtf8Lenient(units);
}

// The translator's trace lines carry typed keys: debug lines, built only
// while they are written.
constexpr log::Category kTranslatorLog{"translator"};

bool IsIndependentVowel(char32_t ch) {
  return ch == 0x0B83 || (ch >= 0x0B85 && ch <= 0x0B8A) || (ch >= 0x0B8E && ch <= 0x0B90) ||
         (ch >= 0x0B92 && ch <= 0x0B94);
}

// The consonant ending at `index`, with the க் before a ஷ (the cluster க்ஷ).
// Returns its row code and sets `start` to where it begins.
char ConsonantEndingAt(std::u16string_view text, std::size_t index, std::size_t& start) {
  start = index;
  if (text[index] == kLetterSsa && index >= 2 && text[index - 1] == detail::kPulli && text[index - 2] == kLetterKa) {
    start = index - 2;
    return 'x';
  }
  return ConsonantRowCode(text[index]);
}

// The last syllable of a text as a key would have produced it: its length in
// units and the row code of its consonant (0 for none, "^" for a bare sign).
void TrailingSyllable(std::u16string_view text, std::size_t& length, char& row) {
  length = 0;
  row = 0;
  const std::size_t n = text.size();
  if (n == 0) return;
  const char32_t last = text[n - 1];
  std::size_t start = n;
  if (IsConsonant(last)) {
    row = ConsonantEndingAt(text, n - 1, start);
  } else if (IsVowelSign(last)) {
    if (n >= 2 && IsConsonant(text[n - 2])) {
      row = ConsonantEndingAt(text, n - 2, start);
    } else if (n >= 2 && text[n - 2] == kZwsp) {
      start = n - 2;  // a placeholder
    } else {
      row = '^';
      start = n - 1;
    }
  } else if (IsIndependentVowel(last)) {
    start = n - 1;
  }
  length = n - start;
}

}  // namespace

KeyTranslatorKivraWindows::KeyTranslatorKivraWindows(std::int32_t imeType, const BoolPreferenceReader& preferences) {
  m_keyMap.SetKeyboardLayout(imeType);
  clearResults();
  delInRevTypingOrder = preferences ? preferences(kDeleteReverseTypingOrderKey, false) : false;
}

void KeyTranslatorKivraWindows::clearResults() {
  prevKeyCode = 0;
  prevTranslation[0] = 0;
  m_stateFromText = false;
  m_orderedText.clear();
  m_signsAfterConsonant.clear();
  m_waitingSigns.clear();
  m_keyMap.ResetKeyStringGlobals();
}

bool KeyTranslatorKivraWindows::signTypedAfterItsConsonant(std::size_t index) const {
  return std::find(m_signsAfterConsonant.begin(), m_signsAfterConsonant.end(), index) != m_signsAfterConsonant.end();
}

void KeyTranslatorKivraWindows::noteText(std::u16string_view text) {
  m_orderedText = text;
  std::erase_if(m_signsAfterConsonant, [&](std::size_t at) { return at >= text.size(); });
  std::erase_if(m_waitingSigns, [&](const WaitingSign& w) { return w.text.size() > text.size(); });
}

void KeyTranslatorKivraWindows::noteTypingOrder(std::u16string_view composition, std::u16string_view result,
                                                std::u16string_view added) {
  if (composition != m_orderedText) m_signsAfterConsonant.clear();
  std::u16string text(composition);
  AppendComposition(text, result);
  const std::size_t kept = text.size() - added.size();
  std::erase_if(m_signsAfterConsonant, [&](std::size_t at) { return at >= kept; });
  // A consonant that takes the sign waiting before it comes after its sign;
  // any other left sign the key puts after a consonant comes after it (New
  // Typewriter's ை key after a consonant).
  const bool tookWaitingSign = EndsWithPlaceholder(composition) && kept + 2 <= composition.size();
  for (std::size_t i = std::max<std::size_t>(kept, 1); i < text.size(); ++i) {
    if (!IsLeftVowelSign(text[i]) || !IsConsonant(text[i - 1])) continue;
    if (tookWaitingSign && i + 1 == text.size() && text[i] == composition.back()) continue;
    m_signsAfterConsonant.push_back(i);
  }
  m_orderedText = std::move(text);
}

KeyTranslatorKivraWindows::WaitingSign KeyTranslatorKivraWindows::sequenceNow(std::u16string_view composition) const {
  WaitingSign sequence;
  sequence.text = composition;
  sequence.state = m_keyMap.state();
  sequence.prevKeyCode = prevKeyCode;
  std::copy(std::begin(prevTranslation), std::end(prevTranslation), sequence.prevTranslation);
  return sequence;
}

void KeyTranslatorKivraWindows::noteWaitingSign(std::u16string_view composition) {
  std::erase_if(m_waitingSigns, [&](const WaitingSign& w) { return w.text.size() >= composition.size(); });
  m_waitingSigns.push_back(sequenceNow(composition));
}

void KeyTranslatorKivraWindows::resumeWaitingSign(const WaitingSign& waiting) {
  m_keyMap.RestoreSequence(waiting.state);
  prevKeyCode = waiting.prevKeyCode;
  std::copy(std::begin(waiting.prevTranslation), std::end(waiting.prevTranslation), prevTranslation);
  m_stateFromText = false;
}

void KeyTranslatorKivraWindows::terminateComposition() { clearResults(); }

void KeyTranslatorKivraWindows::updateKeyStatesAfterDeleteForLastChar(char32_t lastChar) {
  clearResults();
  m_keyMap.UpdatePrevKeyTypesForLastChar(lastChar);
  m_stateFromText = true;
}

void KeyTranslatorKivraWindows::setLayout(std::int32_t layoutId) { m_keyMap.SetKeyboardLayout(layoutId); }

std::int32_t KeyTranslatorKivraWindows::getLayout() const { return m_keyMap.GetKeyboardLayout(); }

void KeyTranslatorKivraWindows::setAutoPulli(bool enabled) {
  m_keyMap.EnableAutoPulli();
  if (!enabled) m_keyMap.DisableAutoPulli();
}

bool KeyTranslatorKivraWindows::autoPulli() const { return m_keyMap.state().autoPulli; }

void KeyTranslatorKivraWindows::wytiwygDeleteInReverseTypingOrder(bool enabled) { delInRevTypingOrder = enabled; }

void KeyTranslatorKivraWindows::deriveStateFromText(std::u16string_view composition) {
  std::size_t length = 0;
  char row = 0;
  TrailingSyllable(composition, length, row);
  const std::u16string_view tail = composition.substr(composition.size() - length);
  std::size_t i = 0;
  for (; i < tail.size() && i + 1 < kKeyOutputSize; ++i) prevTranslation[i] = tail[i];
  prevTranslation[i] = 0;
  m_keyMap.RestoreLastConsonant(row);
}

std::u16string KeyTranslatorKivraWindows::translateCompositionInString(std::u16string_view composition,
                                                                       std::int32_t keyCode, bool) {
  // An empty composition starts a new word, except right after a consonant
  // key that gave no text (Tamil99's "^", whose bare signs and escapes need
  // the key that follows).
  const bool openEmptySequence =
      prevKeyCode != 0 && prevTranslation[0] == 0 && m_keyMap.state().prevKeyType == FIRST_CONSO;
  if (composition.empty() && !openEmptySequence) clearResults();
  log::Debug(kTranslatorLog, [&] {
    return "Calling with keyCode " + std::to_string(keyCode) + ", prevKeyCode " + std::to_string(prevKeyCode);
  });
  // The character the key follows: on an empty composition the last one of
  // the text before it (Kivra's backslash after a pulli there closes that
  // consonant, so a vowel key after it types the vowel itself).
  m_keyMap.SetLastCompositionChar(composition.empty() ? m_lastPrecedingUnit : composition.back());
  if (m_stateFromText) {
    deriveStateFromText(composition);
    m_stateFromText = false;
  }
  if (composition != m_orderedText) m_waitingSigns.clear();
  std::erase_if(m_waitingSigns, [&](const WaitingSign& w) { return w.text.size() > composition.size(); });
  const bool typewriter = m_keyMap.IsCurrentKeyboardWytiwyg();
  if (typewriter && EndsWithPlaceholder(composition)) noteWaitingSign(composition);
  const WaitingSign before = sequenceNow(composition);

  const int instruction = m_keyMap.GetCharStringForKey(keyCode, prevKeyCode, translatedString);
  log::Debug(kTranslatorLog, [&] {
    return "Translated string " + TraceText(translatedString) + " Previous tranlation " + TraceText(prevTranslation);
  });

  std::size_t removed = 0;
  if (instruction == -1) {
    // The text replaces what the previous key produced; of a two-consonant
    // cluster only the last consonant and its pulli, unless it is க்ஷ.
    removed = WStringLength(prevTranslation);
    const bool ksha =
        prevTranslation[0] == kLetterKa && prevTranslation[1] == detail::kPulli && prevTranslation[2] == kLetterSsa;
    if (removed >= 4 && !ksha) removed = 2;
  } else if (instruction > 0) {
    removed = static_cast<std::size_t>(instruction);
  }
  const std::u16string_view kept = DropLastChars(composition, removed);
  std::u16string added;
  // ஷ right after க் would join into the ligature க்ஷ: keep them apart. What
  // counts is the text the new characters follow, after the deletion.
  const bool joinerKept = translatedString[0] == kLetterSsa && stringEndsWithKshaPrefix(kept);
  if (joinerKept) added.push_back(kZwnj);
  AppendUtf16(added, translatedString);
  // The text stays Tamil text: no sign after a pulli, no placeholder that
  // the new characters leave behind them.
  const std::u16string_view preceding(&m_lastPrecedingUnit, m_lastPrecedingUnit == 0 ? 0 : 1);
  const Continuation continuation = WellFormedContinuation(kept, added, preceding);
  if (!added.empty() && (continuation.alsoRemoved > 0 || continuation.added != added)) {
    log::Debug(kTranslatorLog, [&] { return "Kept well formed: " + text::utf16ToUtf8Lenient(continuation.added); });
    added = continuation.added;
    removed = CharacterCount(composition.substr(kept.size() - continuation.alsoRemoved));
    if (continuation.placeholderDropped && !EndsWithPlaceholder(added)) ForgetWaitingSign(m_keyMap);
  }

  const std::u16string result = ResultText(instruction != 0 || removed > 0, removed, added);
  noteTypingOrder(composition, result, added);
  if (typewriter && removed == 0 && added.empty()) {
    // The key typed nothing, and changes nothing: the key after it meets the
    // sequence as if this key had not been typed (a sign that waits for its
    // consonant still waits; a sign key typed in vain pairs with no key).
    resumeWaitingSign(before);
    return result;
  }

  prevKeyCode = keyCode;
  // What this key put into the text (the joiner apart), for a following key
  // that replaces it.
  const std::u16string_view own = std::u16string_view(added).substr(joinerKept && !added.empty() ? 1 : 0);
  std::size_t i = 0;
  for (; i < own.size() && i + 1 < kKeyOutputSize; ++i) prevTranslation[i] = own[i];
  prevTranslation[i] = 0;
  return result;
}

bool KeyTranslatorKivraWindows::stringEndsWithKshaPrefix(std::u16string_view text) {
  while (text.size() >= 2) {
    const char16_t last = text[text.size() - 1];
    const char16_t before = text[text.size() - 2];
    if (before == kLetterKa && last == detail::kPulli) return true;
    if (before == kZwsp && IsLeftVowelSign(last)) {
      text.remove_suffix(2);
      continue;
    }
    return false;
  }
  return false;
}

std::u16string KeyTranslatorKivraWindows::deleteLastCharInString(std::u16string_view composition) {
  if (composition != m_orderedText) {
    m_signsAfterConsonant.clear();
    m_waitingSigns.clear();
  }
  std::u16string text(composition);
  bool restart = false;
  bool reversed = false;
  bool consonantTaken = false;
  const bool typewriter = m_keyMap.IsCurrentKeyboardWytiwyg();
  if (delInRevTypingOrder && typewriter && text.size() >= 2) {
    // Undo in the order the keys were typed: a left sign typed before its
    // consonant waits again when the consonant goes; the right part of a
    // two-part sign was typed after its left part. Anything else goes as
    // the last thing typed, as without reverse order: a left sign typed
    // after its consonant, and a placeholder (the sign still waiting).
    const std::size_t n = text.size();
    const char32_t last = text[n - 1];
    const char32_t before = text[n - 2];
    if (IsLeftVowelSign(last) && IsConsonant(before) && !signTypedAfterItsConsonant(n - 1)) {
      std::size_t start = n - 2;
      ConsonantEndingAt(text, n - 2, start);
      // The joiner that keeps a ஷ apart from the க் before it came with the
      // ஷ, from the same key: it goes with it.
      if (start > 0 && text[start - 1] == kZwnj) --start;
      text.replace(start, n - 1 - start, 1, kZwsp);  // the consonant goes (க்ஷ whole), its sign waits again
      reversed = true;
      consonantTaken = true;
    } else if (IsTwoPartVowelSign(last) && IsConsonant(before)) {
      text.back() = static_cast<char16_t>(LeftVowelSignFor(last));
      m_keyMap.SetWytiwygVowelLeftHalf(LeftVowelSignFor(last));
      reversed = true;
    }
  }
  if (!reversed && !text.empty()) {
    RemoveLastChars(text, 1);
    if (typewriter && !text.empty() && IsVowelSign(text.back())) {
      m_keyMap.SetWytiwygVowelLeftHalf(0);
      restart = true;
    }
  }

  if (!text.empty() && text.back() == kZwnj) text.pop_back();
  // A placeholder mark whose sign went waits for nothing.
  if (!text.empty() && text.back() == kZwsp) text.pop_back();
  noteText(text);
  if (text.empty()) {
    m_keyMap.ResetKeyStringGlobals();
    return text;
  }
  const char32_t last = text.back();
  m_keyMap.UpdatePrevKeyTypesForLastChar(last);
  if (restart) m_keyMap.ResetPrevKeyType();
  // A left sign after its consonant is a finished syllable, not a sign that
  // waits for a consonant.
  const bool placeholder = text.size() >= 2 && text[text.size() - 2] == kZwsp;
  if (IsLeftVowelSign(last) && !placeholder) m_keyMap.SetPrevKeyType(VOWEL_KEY);
  // On the typewriter layouts a left sign or ஒ at the end may still take its
  // second part; anything else at the end means nothing waits. A placeholder
  // at the end is a left sign still waiting for its consonant, exactly as
  // right after its key was typed: only a consonant completes it.
  if (typewriter) {
    m_keyMap.SetWytiwygVowelLeftHalf(IsLeftVowelSign(last) || last == kVowelO ? last : 0);
    if (IsLeftVowelSign(last) && placeholder) m_keyMap.SetPrevKeyType(LEFT_SIGN);
  }
  // The consonant typed after a waiting sign went again: the sequence is as
  // it was when that consonant came (a sign typed before its consonant in
  // Old and TN Typewriter waits as such, and key pairs with the sign's key
  // apply again).
  if (consonantTaken && !m_waitingSigns.empty() && m_waitingSigns.back().text == text &&
      m_waitingSigns.back().state.kbdType == m_keyMap.GetKeyboardLayout()) {
    resumeWaitingSign(m_waitingSigns.back());
    return text;
  }
  prevKeyCode = kNoPreviousKey;
  m_stateFromText = true;
  return text;
}

void KeyTranslatorKivraWindows::setPrecedingText(std::u16string_view text) {
  m_lastPrecedingUnit = text.empty() ? 0 : text.back();
}

std::u16string KeyTranslatorKivraWindows::cleanupStrayVowelSign(std::u16string_view composition) {
  // Any sign still waiting for its consonant: a left sign, or a sign typed
  // before its consonant (Old Typewriter, TN Typewriter).
  return std::u16string(WithoutTrailingPlaceholder(composition));
}

std::u16string KeyTranslatorKivraWindows::getUnmappedCharFor(std::int32_t key, std::u16string_view composing,
                                                             bool shifted) {
  log::Debug(kTranslatorLog, [&] { return "Getting unmapped char for " + std::to_string(key); });
  char32_t buffer[kKeyOutputSize] = {};
  const int instruction = GetUnmappedCharStringForKey(key, buffer, shifted);
  log::Debug(kTranslatorLog, [&] {
    return "Received delCount: " + std::to_string(instruction) +
           ", first unmapped char: " + std::to_string(static_cast<std::uint32_t>(buffer[0]));
  });
  std::u16string added;
  AppendUtf16(added, buffer);
  // The character is text like any other that follows the composition: a
  // sign still waiting for its consonant there no longer waits, and its
  // placeholder goes. (The composition is committed with the character, so
  // the sequence state is left as it is.)
  std::size_t removed = 0;
  const Continuation continuation = WellFormedContinuation(composing, added);
  if (!added.empty() && (continuation.alsoRemoved > 0 || continuation.added != added)) {
    removed = CharacterCount(composing.substr(composing.size() - continuation.alsoRemoved));
    added = continuation.added;
  }
  const std::u16string result = ResultText(removed > 0, removed, added);
  log::Debug(kTranslatorLog, [&] { return "Returning: " + text::utf16ToUtf8Lenient(result); });
  return result;
}

}  // namespace velmor::keymap
