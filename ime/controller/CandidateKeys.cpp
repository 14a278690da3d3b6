// The candidate handlers: arrows and pages, then digits, Return, and Option
// with Return, a digit or Delete.
#include "ime/controller/CandidateWindow.h"
#include "ime/controller/ControllerLog.h"
#include "ime/controller/InputController.h"

namespace velmor::ime {
namespace {

// A single digit key's value; none for anything else.
std::optional<int> DigitOf(const std::u16string& text) {
  if (text.size() != 1 || text[0] < u'0' || text[0] > u'9') return std::nullopt;
  return text[0] - u'0';
}

}  // namespace

InputController::Answer InputController::candidateSelectionHandler(const KeyEvent& event) {
  log::Debug(kImeLog, "candidateSelectionHandler called");
  if (event.has(kShiftFlag | kControlFlag | kOptionFlag | kCommandFlag)) {
    log::Debug(kImeLog, "   there is a modifier flag set. returning nil");
    return std::nullopt;
  }
  if (!m_candidatesWindow.isVisible()) {
    log::Debug(kImeLog, "   there is no candidate window. returning nil");
    return std::nullopt;
  }
  CandidateWindow& window = m_candidatesWindow;
  const bool vertical = window.showVertical;
  switch (event.keyCode) {
    case kUpArrowKeyCode:
      if (vertical) {
        window.selectPreviousCandidate();
      } else if (window.curPage() > 1) {
        window.setCurPage(window.curPage() - 1);
      }
      return true;
    case kDownArrowKeyCode:
      if (vertical) {
        window.selectNextCandidate();
      } else if (window.selectedIndex() < 0) {
        window.selectIndex(0);
      } else if (window.hasNext()) {
        window.setCurPage(window.curPage() + 1);
      }
      return true;
    case kLeftArrowKeyCode:
      if (!vertical) window.selectPreviousCandidate();
      return true;
    case kRightArrowKeyCode:
      if (!vertical) window.selectNextCandidate();
      return true;
    // The page keys turn the page on screen and go no further, as the arrows
    // do: passed on, they would move the client's caret (or reach a
    // terminal) while the word is still being typed.
    case kPageUpKeyCode:
      if (window.curPage() > 1) window.setCurPage(window.curPage() - 1);
      log::Debug(kImeLog, "   page key: returning true");
      return true;
    case kPageDownKeyCode:
      if (window.hasNext()) window.setCurPage(window.curPage() + 1);
      log::Debug(kImeLog, "   page key: returning true");
      return true;
    default:
      return std::nullopt;
  }
}

InputController::Answer InputController::candidateActionHandler(const KeyEvent& event) {
  log::Debug(kImeLog, "candidateActionHandler called");
  if (event.has(kShiftFlag | kControlFlag | kCommandFlag)) {
    log::Debug(kImeLog, "   there is a modifier flag set for shift control or command. returning nil");
    return std::nullopt;
  }
  if (event.type == EventType::FlagsChanged) {
    log::Debug(kImeLog, "   event.type == .flagsChanged : not interested");
    return std::nullopt;
  }
  if (!event.charactersIgnoringModifiers) {
    log::Debug(kImeLog, "   event.charactersIgnoringModifiers == nil : not interested");
    return std::nullopt;
  }
  if (!m_candidatesWindow.isVisible()) {
    log::Debug(kImeLog, "   candidate window is not showing : not interested");
    return std::nullopt;
  }
  CandidateWindow& window = m_candidatesWindow;
  // A digit chooses among the candidates of the page on screen only (1 to
  // its count); any other digit is typed as text by the later handlers.
  const std::optional<int> digit = DigitOf(*event.charactersIgnoringModifiers);
  const bool digitPressed = digit && *digit >= 1 && *digit <= window.currentPageCount();
  const bool deletePressed = !digitPressed && event.keyCode == kDeleteKeyCode;
  const bool enterPressed = !digitPressed && event.keyCode == kReturnKeyCode;
  if (digitPressed) {
    window.selectIndex(*digit - 1);
    log::Debug(kImeLog,
               [&] { return "   candidatesWindow.selectedIndex = " + std::to_string(window.selectedIndex()); });
  } else if (deletePressed) {
    log::Debug(kImeLog, "   Delete key is pressed : interested");
  } else if (enterPressed) {
    log::Debug(kImeLog, "   Enter key is pressed : interested");
  }
  const std::optional<Candidate> selected = window.selectedCandidate();
  if (!selected) {
    log::Debug(kImeLog, "   No candidates selected: not interested");
    return std::nullopt;
  }
  if ((event.modifierFlags & kModifierFlagsMask) == kOptionFlag) {
    if (deletePressed) {
      log::Debug(kImeLog, [&] { return "   OptionDelete Pressed - delete candidate " + Utf8(selected->text); });
      removeWordFromSuggestions(*selected);
      return true;
    }
    if (!enterPressed && !digitPressed) return std::nullopt;
    // The candidate and the composition are taken before the commit clears them.
    const std::u16string composition = m_typedString;
    commitAsTyped();
    log::Debug(kImeLog, "      OptionEnter : Composition committed");
    std::u16string word =
        m_targetScript == TARGET_SCRIPT_BRAHMI ? selected->annotation + u" " + selected->text : selected->text;
    if (word.empty()) {
      word = composition;
      log::Debug(kImeLog, [&] { return "      OptionEnter : No selected candidate. Using typed word: " + Utf8(word); });
    }
    log::Debug(kImeLog, [&] { return "      OptionEnter : Looking up word: " + Utf8(word); });
    lookupWordInDictionary(word);
    return true;
  }
  if (!enterPressed && !digitPressed) return std::nullopt;
  if (enterPressed && !window.userSelected()) {
    // Return takes only a candidate the person chose: the preselection is
    // the space bar's, and Return ends the word as typed.
    log::Debug(kImeLog, "   the candidate was preselected, not chosen: not interested");
    return std::nullopt;
  }
  log::Debug(kImeLog, "   numberPressed or enterPressed");
  std::u16string commitString = selected->text;
  std::u16string annotation = selected->annotation;
  if (digitPressed) {
    if (commitString.empty() && !annotation.empty()) {
      log::Debug(kImeLog,
                 "   stringtoCommit is empty but annotationToCommit is not. Using annotationToCommit before callig "
                 "commitComposition");
      commitString = annotation;
    }
    commitString += u" ";
  }
  log::Debug(kImeLog, [&] {
    return "   calling commitComposition with commitString: '" + Utf8(commitString) + "' " + Utf8(annotation);
  });
  commitComposition(commitString, annotation, false);
  log::Debug(kImeLog, [&] { return std::string("   committing done! was numberPressed? ") + BoolText(digitPressed); });
  if (digitPressed) {
    log::Debug(kImeLog, "   numberPressed ... returning true");
    return true;
  }
  log::Debug(kImeLog, "   returning nil to pass the event");
  return std::nullopt;
}

}  // namespace velmor::ime
