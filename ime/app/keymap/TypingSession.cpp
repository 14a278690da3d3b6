/*
 * Turns a written key sequence into key strokes and plays them through a translator, keeping the
 * text being composed apart from the text already committed. Type sends each stroke down one of
 * three paths, and a translator's answer is applied as an edit to the composition. Optional
 * translator operations are asked for with respondsTo before they are called. Commit moves the
 * composition to the committed text and ends it in the translator too, so both sides start the
 * next key afresh.
 */
#include "ime/app/keymap/TypingSession.h"

#include <stdexcept>

#include "ime/app/keymap/CompositionEdit.h"
#include "ime/app/keymap/KivraKeyMap.h"
#include "ime/app/keymap/Utf16Text.h"
#include "shared/text/StringConvert.h"

namespace velmor::keymap {
namespace {

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Names must match exactly, capitals included; anything else gives nullopt, which the parser
// reports as an error.
std::optional<KeyStroke> NamedKey(const std::u32string& name) {
  if (name == U"BS") return KeyStroke{KeyStroke::Kind::Backspace, 8, false};
  if (name == U"SPACE") return KeyStroke{KeyStroke::Kind::Character, ' ', false};
  if (name == U"TAB") return KeyStroke{KeyStroke::Kind::Character, '\t', false};
  if (name == U"RET") return KeyStroke{KeyStroke::Kind::Character, '\r', false};
  for (const auto& [prefix, shifted] : {std::pair{std::u32string(U"OPT:"), false}, {U"OPT-SHIFT:", true}}) {
    // Exactly one character must follow the prefix: "OPT:1" has five characters, four of prefix
    // and the key 1.
    if (name.size() == prefix.size() + 1 && name.compare(0, prefix.size(), prefix) == 0)
      return KeyStroke{KeyStroke::Kind::Option, static_cast<std::int32_t>(name.back()), shifted};
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<KeyStroke>> ParseKeySequence(std::string_view text, std::string* error) {
  std::u32string chars;
  try {
    // Each wchar_t becomes one key, so where it is 32 bits wide a character beyond the BMP is
    // still a single key.
    for (wchar_t c : utf8ToWstring(std::string(text))) chars.push_back(static_cast<char32_t>(c));
  } catch (const std::exception&) {
    if (error) *error = "the key sequence is not valid UTF-8";
    return std::nullopt;
  }
  std::vector<KeyStroke> strokes;
  std::size_t i = 0;
  while (i < chars.size()) {
    if (IsSpace(chars[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < chars.size() && !IsSpace(chars[end])) ++end;
    const std::u32string token = chars.substr(i, end - i);
    i = end;
    // A named key must be a whole token: "a<BS>" is read as five separate keys, and "<>" as two.
    if (token.size() > 2 && token.front() == U'<' && token.back() == U'>') {
      auto named = NamedKey(token.substr(1, token.size() - 2));
      if (!named) {
        if (error) *error = "unknown key name " + wstring_to_string(std::wstring(token.begin(), token.end()));
        // One bad token discards the strokes already parsed, so a caller never gets half a
        // sequence.
        return std::nullopt;
      }
      strokes.push_back(*named);
      continue;
    }
    for (char32_t c : token) strokes.push_back({KeyStroke::Kind::Character, static_cast<std::int32_t>(c), false});
  }
  return strokes;
}

std::string DescribeKeyStroke(const KeyStroke& stroke) {
  switch (stroke.kind) {
    case KeyStroke::Kind::Backspace:
      return "<BS>";
    case KeyStroke::Kind::Option: {
      std::u16string key;
      AppendUtf16(key, static_cast<char32_t>(stroke.key));
      return (stroke.shifted ? "<OPT-SHIFT:" : "<OPT:") + utf16ToUtf8(key) + ">";
    }
    case KeyStroke::Kind::Character:
      // White space separates tokens, so these keys are written by name; as bare characters
      // ParseKeySequence would skip them.
      if (stroke.key == ' ') return "<SPACE>";
      if (stroke.key == '\t') return "<TAB>";
      if (stroke.key == '\r') return "<RET>";
      std::u16string key;
      AppendUtf16(key, static_cast<char32_t>(stroke.key));
      return utf16ToUtf8(key);
  }
  return {};
}

void TypingSession::Commit() {
  // Only the last unit is tested, and the cleanup must come before the text is moved, since
  // committed text is not cleaned again.
  if (!composition_.empty() && IsLeftVowelSign(composition_.back()) &&
      translator_.respondsTo(KeyTranslator::Operation::CleanupStrayVowelSign))
    composition_ = translator_.cleanupStrayVowelSign(composition_);
  committed_ += composition_;
  composition_.clear();
  // Called even when there was nothing to commit.
  translator_.terminateComposition();
}

TypingStep TypingSession::Type(const KeyStroke& stroke) {
  TypingStep step;
  step.stroke = stroke;
  switch (stroke.kind) {
    case KeyStroke::Kind::Backspace:
      if (!composition_.empty()) {
        // Without this operation the composition stays as it is; the key does not fall through to
        // the committed text.
        if (translator_.respondsTo(KeyTranslator::Operation::DeleteLastCharInString))
          composition_ = translator_.deleteLastCharInString(composition_);
      } else {
        RemoveLastChars(committed_, 1);
      }
      break;
    case KeyStroke::Kind::Option:
      if (translator_.respondsTo(KeyTranslator::Operation::GetUnmappedChar)) {
        step.translated = true;
        step.result = translator_.getUnmappedCharFor(stroke.key, composition_, stroke.shifted);
        // Goes through the composition rather than straight to the committed text, because the
        // result may also delete characters there.
        AppendComposition(composition_, step.result);
      }
      // Runs even when the translator has no Option layer, so the key then simply ends the
      // composition.
      Commit();
      break;
    case KeyStroke::Kind::Character: {
      // A translator that cannot tell its layout is treated as layout 0.
      const std::int32_t layout =
          translator_.respondsTo(KeyTranslator::Operation::GetLayout) ? translator_.getLayout() : 0;
      if (IsKeyMappedEx(stroke.key, layout)) {
        step.translated = true;
        step.result = translator_.translateCompositionInString(composition_, stroke.key, false);
        // The result is an edit, not the new text: with "ab" composed, a marker followed by "1c"
        // leaves "ac".
        AppendComposition(composition_, step.result);
      } else {
        // The composition has to be committed first, or the typed key would land in front of it.
        Commit();
        // Return ends the composition but adds no character of its own.
        if (stroke.key != '\r') AppendUtf16(committed_, static_cast<char32_t>(stroke.key));
      }
      break;
    }
  }
  step.composition = composition_;
  step.committed = committed_;
  return step;
}

// Continues from the session's present text; nothing is reset between calls.
std::vector<TypingStep> TypingSession::TypeAll(const std::vector<KeyStroke>& strokes) {
  std::vector<TypingStep> steps;
  steps.reserve(strokes.size());
  for (const KeyStroke& stroke : strokes) steps.push_back(Type(stroke));
  return steps;
}

}  // namespace velmor::keymap
