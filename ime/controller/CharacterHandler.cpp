// The last handler: key translation, the Option layer, Backspace with the
// smart pulli restore of the phonetic layout, punctuation and everything
// else that ends a word.
#include <algorithm>

#include "ime/controller/CandidateWindow.h"
#include "ime/controller/ControllerLog.h"
#include "ime/controller/InputClient.h"
#include "ime/controller/InputController.h"
#include "ime/controller/TextScalars.h"
#include "ime/keymap/KeyMapTables.h"
#include "ime/keymap/KivraKeyMap.h"

namespace velmor::ime {
namespace {

// Vowel keys after which a pulli removed by Backspace is put back.
bool IsPulliRestoringVowelKey(std::int32_t code) {
  return std::u16string_view(u"AIUEOaiueo").find(static_cast<char16_t>(code)) != std::u16string_view::npos &&
         code < 128;
}

// Punctuation that commits the word and is inserted itself.
bool IsCommittingPunctuation(std::int32_t code) {
  static constexpr std::string_view kPunctuation = "`1234567890-=[]\\;',./~!@#$%^&*()_+{}|:\"<>?";
  return code > 0 && code < 128 && kPunctuation.find(static_cast<char>(code)) != std::string_view::npos;
}

// Keys the Option layer has a character for.
bool IsOptionLayerKey(char32_t key) {
  return std::find(std::begin(keymap::OptionLayerKeys), std::end(keymap::OptionLayerKeys), key) !=
         std::end(keymap::OptionLayerKeys);
}

constexpr std::int32_t kBackspaceCode = 8;

// Text a key types, as opposed to the private-use characters of function
// keys and control characters.
bool IsPrintable(char32_t c) { return c >= 0xA0 && !(c >= 0xE000 && c <= 0xF8FF); }

}  // namespace

InputController::Answer InputController::characterHandler(const KeyEvent& event) {
  log::Debug(kImeLog, "characterHandler called");
  if (!event.characters || event.characters->empty()) {
    log::Debug(kImeLog, "   characterHandler event.characters?.first failed. returning nil");
    return std::nullopt;
  }
  const char32_t c = FirstScalar(*event.characters);
  const bool ascii = c < 128;
  const char32_t k = event.charactersIgnoringModifiers ? FirstScalar(*event.charactersIgnoringModifiers) : 0;

  if (event.has(kOptionFlag) && event.has(kCommandFlag) && (ascii ? c : k) == U'`') {
    commitAsTyped();
    const bool wasTranslating = m_translateKeys;
    m_translateKeys = !m_translateKeys;
    showBriefToast(wasTranslating ? "English Mode" : "Tamil Input");
    log::Debug(kImeLog, [&] {
      return std::string("translateKeys was ") + BoolText(wasTranslating) + ", now " + BoolText(m_translateKeys);
    });
    return true;
  }
  if (!m_translateKeys) {
    log::Debug(kImeLog, "   characterHandler not translating keys. returning nil");
    return std::nullopt;
  }
  if (event.has(kControlFlag) || event.has(kCommandFlag)) {
    log::Debug(kImeLog, "   characterHandler there is a modifier flag set for control or command. returning nil");
    return std::nullopt;
  }
  if (event.type == EventType::FlagsChanged) {
    log::Debug(kImeLog, "   characterHandler event.type == .flagsChanged : not interested");
    return std::nullopt;
  }
  if (event.has(kOptionFlag) && m_keyTranslator) return optionLayer(event, k);
  if (!ascii && k != U'\\') {
    // A character of another script ends the word like any key the layout
    // does not translate, so it does not land before the marked text.
    // Function keys (arrows, pages: private-use characters) do not.
    if (!m_typedString.empty() && IsPrintable(c)) commitAsTyped();
    return std::nullopt;
  }
  const std::int32_t code = static_cast<std::int32_t>(ascii ? c : k);
  if (code != kBackspaceCode && c != 0x08) return characterKey(c, code);
  return backspace();
}

InputController::Answer InputController::optionLayer(const KeyEvent& event, char32_t key) {
  // Only the layer's own keys: Option with Backspace, Return, Tab or any
  // other key ends the word and goes on to the client, so no control
  // character is ever committed. On Linux Alt with a letter opens the
  // application's menus and runs its shortcuts: it goes on too, as Control
  // shortcuts do (the letter would otherwise land in the text).
  const bool letter = (key >= U'a' && key <= U'z') || (key >= U'A' && key <= U'Z');
  if (!IsOptionLayerKey(key) || letter) {
    if (!m_typedString.empty()) commitAsTyped();
    return std::nullopt;
  }
  std::u16string result;
  if (m_keyTranslator->respondsTo(keymap::KeyTranslator::Operation::GetUnmappedChar))
    result = m_keyTranslator->getUnmappedCharFor(static_cast<std::int32_t>(key), m_typedString, event.has(kShiftFlag));
  appendComposition(result);
  commitAsTyped();
  return true;
}

InputController::Answer InputController::characterKey(char32_t character, std::int32_t code) {
  const std::int32_t layout =
      m_keyTranslator && m_keyTranslator->respondsTo(keymap::KeyTranslator::Operation::GetLayout)
          ? m_keyTranslator->getLayout()
          : 0;
  if (keymap::IsKeyMappedEx(code, layout)) {
    // The pulli goes back only onto the consonant it was taken from: a pulli
    // typed alone and deleted stays deleted.
    if (m_pulliWasDeleted && m_preferencesManager.keyboardLayoutId() == 0 && IsPulliRestoringVowelKey(code) &&
        !m_typedString.empty() && keymap::IsConsonant(LastScalar(m_typedString))) {
      log::Debug(kImeLog, "   Smart delete: Restoring pulli before vowel translation");
      // The pulli goes back before the vowel is translated; the candidates
      // follow the composition the vowel key leaves.
      m_typedString.push_back(static_cast<char16_t>(kPulli));
      setMarkedText();
    }
    m_pulliWasDeleted = false;
    std::u16string result;
    if (m_keyTranslator) {
      // The key's characters follow the text before the composition where
      // the composition holds nothing for them to follow.
      if (m_keyTranslator->respondsTo(keymap::KeyTranslator::Operation::PrecedingText))
        m_keyTranslator->setPrecedingText(textBeforeComposition());
      result = m_keyTranslator->translateCompositionInString(m_typedString, code, false);
    }
    appendComposition(result);
    setMarkedText();
    return true;
  }
  if (IsCommittingPunctuation(code)) {
    m_pulliWasDeleted = false;
    commitAsTyped();
    std::u16string text;
    text.push_back(static_cast<char16_t>(character));
    insertIntoClient(text);
    return true;
  }
  if (code != U' ') {
    m_pulliWasDeleted = false;
    commitAsTyped();
  }
  return std::nullopt;
}

InputController::Answer InputController::backspace() {
  m_pulliWasDeleted = false;
  if (m_typedString.empty()) {
    m_candidatesWindow.hideCandidates();
    return std::nullopt;
  }
  if (LastScalar(m_typedString) == kPulli && m_preferencesManager.keyboardLayoutId() == 0) {
    log::Debug(kImeLog, "   Smart delete: About to delete pulli, setting flag");
    m_pulliWasDeleted = true;
  }
  std::u16string remaining = m_typedString;
  if (m_keyTranslator && m_keyTranslator->respondsTo(keymap::KeyTranslator::Operation::DeleteLastCharInString))
    remaining = m_keyTranslator->deleteLastCharInString(m_typedString);
  setTypedString(std::move(remaining));
  setMarkedText();
  return true;
}

InputController::Answer InputController::flagChangedHandler(const KeyEvent& event) {
  log::Debug(kImeLog, "flagChangedHandler called");
  // A press of Command itself (its release clears the flag).
  const bool commandKey = event.keyCode == kCommandKeyCode || event.keyCode == kRightCommandKeyCode;
  if (event.type == EventType::FlagsChanged && event.has(kCommandFlag) && commandKey) {
    log::Debug(kImeLog, [&] {
      return "   Command key pressed ... event.type = " + std::to_string(static_cast<int>(event.type)) + " " +
             std::to_string(event.keyCode);
    });
    commitAsTyped();
    if (m_candidatesWindow.isVisible()) m_candidatesWindow.hideCandidates();
  }
  return std::nullopt;
}

void InputController::handleGlobalMouseEvent() {
  if (!m_globalMonitor) return;
  log::Debug(kImeLog, "GlobalMonitor Event Received!");
  commitAsTyped();
  m_textBeforeCaret.forget();  // the click may have put the caret anywhere
  if (m_candidatesWindow.isVisible()) m_candidatesWindow.hideCandidates();
}

}  // namespace velmor::ime
