// The suggestion key, Escape, and the space bar.
#include "ime/controller/CandidateWindow.h"
#include "ime/controller/ControllerLog.h"
#include "ime/controller/InputClient.h"
#include "ime/controller/InputController.h"
#include "ime/controller/TextScalars.h"
#include "ime/keymap/KivraKeyMap.h"

namespace velmor::ime {

// Any other id answers false, including the 0 used when the translator can't be asked for its
// layout.
bool BackslashTypesTamil(std::int32_t layoutId) {
  return layoutId == keymap::kLayoutKivra || layoutId == keymap::kLayoutTypewriter3 ||
         layoutId == keymap::kLayoutVelmorBamini;
}

// Answers true where it has acted on the key, and nothing where the key isn't its own.
InputController::Answer InputController::suggestionsKeysHandler(const KeyEvent& event) {
  log::Debug(kImeLog, "suggestionsKeysHandler called");
  const std::uint32_t modifiers = event.modifierFlags & kModifierFlagsMask;
  CandidateWindow& window = m_candidatesWindow;
  if (event.keyCode == kSuggestionKeyCode) {
    // In a layout where backslash types a letter or sign it types it there,
    // and Ctrl+backslash, which types nothing, is the suggestion key; the
    // other layouts keep backslash itself as the suggestion key.
    const std::int32_t layout =
        m_keyTranslator && m_keyTranslator->respondsTo(keymap::KeyTranslator::Operation::GetLayout)
            ? m_keyTranslator->getLayout()
            : 0;
    // With key translation off, backslash types no Tamil in any layout, so the plain key serves
    // for suggestions.
    const bool backslashTypes = m_translateKeys && BackslashTypesTamil(layout);
    // The masked modifiers must match exactly. In the Kivra layout with translation on,
    // Ctrl+backslash goes on and plain backslash is left alone; where backslash types nothing
    // Tamil, it is the other way round.
    if (modifiers != (backslashTypes ? kControlFlag : 0)) return std::nullopt;
    if (!window.isVisible()) {
      log::Debug(kImeLog, "Candidate window is NOT showing, getting next word predictions ...");
      requestCandidates(true);  // shown when they come, if there are any
    } else {
      window.hideCandidates();
    }
    // The key is taken even if no candidates come, so it never types a backslash as well.
    return true;
  }
  if (modifiers != 0) return std::nullopt;
  if (event.keyCode == kEscapeKeyCode) {
    // Without a window to close, Escape is not taken here.
    if (!window.isVisible()) return std::nullopt;
    // Escape clears this flag too, which closing the window with the suggestion key doesn't do.
    m_showSuggestionsForCurrentWord = false;
    window.hideCandidates();
    return true;
  }
  return std::nullopt;
}

// Decides what a space commits. Without a selected candidate it is the typed text; otherwise
// Shift+Option, Shift, Option and the plain key are tried in that order, so the combined case must
// stay ahead of the single ones. Each branch that commits goes on to the one insertion of a space
// at the end.
InputController::Answer InputController::spaceKeyHandler(const KeyEvent& event) {
  log::Debug(kImeLog, "spaceKeyHandler called");
  if (event.type == EventType::FlagsChanged) {
    log::Debug(kImeLog, "   spaceKeyHandler: event.type == .flagsChanged : not interested");
    return std::nullopt;
  }
  if (!event.characters || event.has(kControlFlag | kCommandFlag)) {
    log::Debug(kImeLog, "   spaceKeyHandler: characters nil or modifiers not empty");
    return std::nullopt;
  }
  if (event.characters->empty()) {
    log::Debug(kImeLog, "   spaceKeyHandler: first character is nil");
    return std::nullopt;
  }
  // Only the first character decides. A no-break space counts as well, though the space inserted
  // at the end is a plain one.
  const char32_t first = FirstScalar(*event.characters);
  if (first != U' ' && first != 0x00A0) {
    log::Debug(kImeLog, "   spaceKeyHandler: char is NOT Space not Non-Breaking Space (Alt-Space) ... returning nil");
    return std::nullopt;
  }
  CandidateWindow& window = m_candidatesWindow;
  const bool shift = event.has(kShiftFlag), option = event.has(kOptionFlag);
  const std::optional<Candidate> selected = window.selectedCandidate();
  const bool spaceCommitsBestWord = setting(kSpaceCommitsBestWordKey, kDefaultSpaceCommitsBestWord);
  // A selected candidate alone is not enough for the plain key: with the setting off and no choice
  // made by the user, the typed text is committed. The Shift and Option branches don't look at
  // this value.
  const bool commitBest = window.userSelected() || spaceCommitsBestWord;
  log::Debug(kImeLog, [&] {
    return std::string("   spaceKeyHandler: hasSelection ") + BoolText(selected.has_value()) + " " +
           BoolText(window.userSelected()) + " shouldCommitBestWordOnSpace " + BoolText(spaceCommitsBestWord) +
           " shift " + BoolText(shift) + " option " + BoolText(option);
  });
  if (!selected) {
    log::Debug(kImeLog, [&] {
      return shift ? "   spaceKeyHandler: shiftSpace : committing typed string, keeping the word"
                   : "   spaceKeyHandler: committing typed string";
    });
    // Option has no effect without a candidate: Option+Space then commits just as the plain key
    // does.
    commitAsTyped(shift);
  } else if (shift && option) {
    log::Debug(kImeLog, [&] {
      return "   spaceKeyHandler: optionShiftSpace : transferring '" + Utf8(selected->text) + "' as typedString";
    });
    // The candidate becomes the typed string and is shown as marked text, and the translator's
    // composition is ended. Returning here skips the insertion below, so no space follows and the
    // word stays open for more typing.
    setTypedString(selected->text);
    setMarkedText();
    if (m_keyTranslator) m_keyTranslator->terminateComposition();
    return true;
  } else if (shift) {
    log::Debug(kImeLog, "   spaceKeyHandler: shiftSpace : committing typed string, keeping the word");
    commitAsTyped(true);
  } else if (option) {
    // Option prefers the annotation: a candidate with text A and annotation B commits B, and one
    // without an annotation commits A.
    if (!selected->annotation.empty()) {
      log::Debug(kImeLog, [&] {
        return "   spaceKeyHandler: committing annotation string : '" + Utf8(selected->annotation) + "'";
      });
      commitComposition(selected->annotation, u"", false);
    } else {
      log::Debug(kImeLog,
                 [&] { return "   spaceKeyHandler: committing candidate string : '" + Utf8(selected->text) + "'"; });
      commitComposition(selected->text, selected->annotation, false);
    }
  } else if (commitBest) {
    log::Debug(kImeLog,
               [&] { return "   spaceKeyHandler: plain space taking candidate : '" + Utf8(selected->text) + "'"; });
    commitComposition(selected->text, selected->annotation, false);
  } else {
    log::Debug(kImeLog, "   spaceKeyHandler: committing typed string");
    commitAsTyped();
  }
  // Comes after the commit, so that the space follows the committed word.
  insertIntoClient(u" ");
  log::Debug(kImeLog, "spaceKeyHandler done!");
  return true;
}

}  // namespace velmor::ime
