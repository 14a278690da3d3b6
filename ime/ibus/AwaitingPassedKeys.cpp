#include "ime/ibus/AwaitingPassedKeys.h"

#include <ibus.h>

#include <algorithm>

#include "ime/controller/ControllerLog.h"
#include "ime/ibus/IbusClient.h"

namespace velmor::ime::ibus {
namespace {

// Whether the key takes the caret to another line in a text of lines.
bool ChangesLine(const PassedKey& key) {
  if (key.kind == PassedKey::Kind::LineEnd) return true;
  if (key.kind != PassedKey::Kind::Edit) return false;
  switch (key.keyval) {
    case IBUS_KEY_Up:
    case IBUS_KEY_Down:
    case IBUS_KEY_KP_Up:
    case IBUS_KEY_KP_Down:
    case IBUS_KEY_Page_Up:
    case IBUS_KEY_Page_Down:
    case IBUS_KEY_KP_Page_Up:
    case IBUS_KEY_KP_Page_Down:
      return true;
    default:
      return false;
  }
}

// How long the awaiting of a key goes on past its bound while a reset that
// has reached the engine is still to be handled: that reset is the client's
// answer, however long the engine's main loop takes to come to it.
constexpr std::chrono::milliseconds kResetOnItsWayWait{20};

}  // namespace

AwaitingPassedKeys::~AwaitingPassedKeys() {
  side().clock().cancel(m_expiryTimer);
  side().clock().cancel(m_showTimer);
}

bool AwaitingPassedKeys::hidesShown() const {
  const auto now = side().clock().now();
  return std::any_of(m_due.begin(), m_due.end(), [&](const DueKey& due) {
    return due.movesFromDrawnCaret && now - due.passed < kHiddenWhileMovingAtMost;
  });
}

std::u16string AwaitingPassedKeys::held() const {
  std::u16string all;
  for (const DueKey& due : m_due) all += due.heldAfter;
  return all;
}

void AwaitingPassedKeys::attach() {
  stopAwaiting();
  m_shownInItsText = false;
  m_passedSinceReset = PassedKey::Kind::None;
  m_actedOn.reset();
  m_lineChangesOwed = 0;
  m_resetsOwed.clear();
}

void AwaitingPassedKeys::handOver() { stopAwaiting(); }

void AwaitingPassedKeys::clientKey() {
  m_actedOn.reset();
  // A key, not the reset of a click: the widget tells the shown word as its
  // text.
  if (m_shownInItsText) m_tellsShownAsText = true;
  m_shownInItsText = false;
}

std::optional<ResetMeaning> AwaitingPassedKeys::resetAfterTheWordTaken() {
  if (!m_shownInItsText) return std::nullopt;
  // What was shown (the texts held and the word) is in the field.
  m_shownInItsText = false;
  stopAwaiting();
  return ResetMeaning::WordTaken;
}

bool AwaitingPassedKeys::showsActingOn(const PassedKey& key, bool) const {
  return m_afterKey[Index(key.kind)] != AfterKey::ShowsNothing;
}

bool AwaitingPassedKeys::passOn(const PassedKey& key) {
  using Kind = PassedKey::Kind;
  // A modifier key's own press changes nothing in the field.
  if (key.kind == Kind::None) return false;
  const auto now = side().clock().now();
  // A key awaited that edits or moves the caret may have changed nothing
  // and shown nothing: the client has had it by its next key passed on.
  if (!m_due.empty() && m_due.front().awaited && m_due.front().kind == Kind::Edit)
    log::Debug(kImeLog, "The client has had the keys passed on before this one");
  while (!m_due.empty() && m_due.front().awaited && m_due.front().kind == Kind::Edit) {
    if (mayResetAfter(Kind::Edit)) m_resetsOwed.push_back(m_due.front().passed);
    popDue(false);
  }
  // Texts typed before this key and still held: its answer waits for them.
  // (Behind an answer held for a key before it, it would go with that one's,
  // ahead of the texts typed after that key.)
  const bool textsWait =
      std::any_of(m_due.begin(), m_due.end(), [](const DueKey& due) { return !due.heldAfter.empty(); });
  m_passedSinceReset = key.kind;
  const bool changesLine = ChangesLine(key);
  const bool edits = key.kind == Kind::LineEnd || key.kind == Kind::Edit;
  const bool awaited = edits && showsActingOn(key, changesLine);
  if (textsWait) log::Debug(kImeLog, "The key passed on waits for the texts held before it");
  const std::optional<SurroundingText> before = m_due.empty() ? side().currentText() : std::nullopt;
  // The arrows and the page keys move the caret from where the client
  // draws it, after the word shown there. A client that tells its text
  // resets after every move, so what it is shown waits for that a moment.
  const bool hides = awaited && movesFromDrawnCaret() && side().tellsItsText() && key.kind == Kind::Edit &&
                     (changesLine || key.keyval == IBUS_KEY_Left || key.keyval == IBUS_KEY_Right ||
                      key.keyval == IBUS_KEY_KP_Left || key.keyval == IBUS_KEY_KP_Right);
  m_due.push_back({key.kind, now, before, side().caret(), changesLine, hides, awaited, textsWait, std::nullopt, {}});
  if (textsWait) side().holdAnswer();
  scheduleExpiry();
  if (hides) {
    // What was held for keys before it is no longer shown; it shows again
    // at the latest once the wait for the caret is over.
    side().refreshShown();
    EngineClock& clock = side().clock();
    clock.cancel(m_showTimer);
    m_showTimer = clock.schedule(kHiddenWhileMovingAtMost, [this] {
      m_showTimer = 0;
      side().refreshShown();
    });
  }
  return false;
}

std::optional<EngineClock::TimePoint> AwaitingPassedKeys::deadline() const {
  if (m_due.empty()) return std::nullopt;
  const DueKey& due = m_due.front();
  // A key not awaited holds the texts after it until the client has had a
  // moment to act on it.
  const EngineClock::TimePoint own = due.passed + (due.awaited ? kPassedKeyWait : kAnswerActedOnWithin);
  if (!due.answerHeld) return own;
  // Not its turn yet (it comes once the keys before it are done with).
  if (!due.answered) return std::nullopt;
  // The client has its answer only now: it acts on it in a moment.
  return std::max(own, *due.answered + kAnswerActedOnWithin);
}

void AwaitingPassedKeys::scheduleExpiry() {
  EngineClock& clock = side().clock();
  clock.cancel(m_expiryTimer);
  m_expiryTimer = 0;
  const std::optional<EngineClock::TimePoint> due = deadline();
  if (!due) return;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*due - clock.now());
  m_expiryTimer = clock.schedule(std::max(left, std::chrono::milliseconds(0)), [this] {
    m_expiryTimer = 0;
    expired();
  });
}

void AwaitingPassedKeys::expired() {
  const std::optional<EngineClock::TimePoint> due = deadline();
  if (!due) return;
  EngineClock& clock = side().clock();
  const auto now = clock.now();
  if (now < *due) {
    scheduleExpiry();
    return;
  }
  const DueKey& oldest = m_due.front();
  if (oldest.awaited && side().resetOnItsWay() && now - *due < kPassedKeyWait) {
    m_expiryTimer = clock.schedule(kResetOnItsWayWait, [this] {
      m_expiryTimer = 0;
      expired();
    });
    return;
  }
  if (oldest.awaited && !oldest.answerHeld) {
    log::Debug(kImeLog, "The client has shown nothing of the key passed on: not awaited any longer");
    // Such a key is not awaited in this context again until the client
    // shows acting on one.
    m_afterKey[Index(oldest.kind)] = AfterKey::ShowsNothing;
  }
  popDue(false);
}

void AwaitingPassedKeys::popDue(bool byItsCaret) {
  DueKey oldest = std::move(m_due.front());
  m_due.pop_front();
  // A key that takes the caret to another line shows it there later, but
  // where its caret is what showed it.
  if (oldest.awaited && oldest.changesLine && !byItsCaret) ++m_lineChangesOwed;
  if (oldest.answerHeld && !oldest.answered) side().releaseAnswer();
  // The texts typed after it go into the field: the words shown alone,
  // those texts before them.
  if (!oldest.heldAfter.empty() || oldest.movesFromDrawnCaret) {
    side().commitHeld(oldest.heldAfter);
    // The keys still awaited act on a text with those in it.
    for (DueKey& due : m_due) due.before.reset();
  }
  // The next key's turn: its answer goes, behind those texts.
  if (!m_due.empty() && m_due.front().answerHeld && !m_due.front().answered) {
    m_due.front().answered = side().clock().now();
    side().releaseAnswer();
  }
  scheduleExpiry();
}

void AwaitingPassedKeys::stopAwaiting() {
  for (DueKey& due : m_due)
    if (due.answerHeld && !due.answered) side().releaseAnswer();
  m_due.clear();
  side().clock().cancel(m_expiryTimer);
  m_expiryTimer = 0;
}

void AwaitingPassedKeys::actedOn(const char* how, bool byItsCaret) {
  if (m_due.empty()) return;
  log::Debug(kImeLog, [&] { return std::string("The client has acted on the key passed on: ") + how; });
  m_afterKey[Index(m_due.front().kind)] = AfterKey::Shows;
  popDue(byItsCaret);
  // A client that resets for the key does it as it acts on it, right with
  // what showed it: a reset before its next key is still the key's.
  m_passedSinceReset = PassedKey::Kind::None;
  m_actedOn = side().clock().now();
}

std::optional<ResetMeaning> AwaitingPassedKeys::resetForAKey() {
  using Kind = PassedKey::Kind;
  const Kind passed = m_passedSinceReset;
  m_passedSinceReset = Kind::None;
  const std::optional<EngineClock::TimePoint> actedOn = m_actedOn;
  m_actedOn.reset();
  const auto now = side().clock().now();
  // The reset for a key the client had by its next one, come late.
  while (!m_resetsOwed.empty() && now - m_resetsOwed.front() > kPassedKeyWait) m_resetsOwed.pop_front();
  if (!m_resetsOwed.empty()) {
    m_resetsOwed.pop_front();
    return ResetMeaning::ForAKey;
  }
  // The oldest key that the client may reset for, and whose answer it has:
  // it has acted on it, and on those before it.
  const auto resetting = std::find_if(m_due.begin(), m_due.end(), [&](const DueKey& due) {
    return (!due.answerHeld || due.answered) && mayResetAfter(due.kind);
  });
  if (resetting != m_due.end()) {
    log::Debug(kImeLog, "The client has acted on the key passed on: its reset");
    const std::size_t count = resetting - m_due.begin() + 1;
    m_afterKey[Index(resetting->kind)] = AfterKey::Shows;
    m_resetsAfter[Index(resetting->kind)] = true;
    bool nothingTypedAfter =
        resetCoversLineEndsTogether() && resetting->kind == Kind::LineEnd && resetting->heldAfter.empty();
    for (std::size_t i = 0; i < count; ++i) popDue(false);
    // A reset for line ends typed one after another with nothing between
    // them, where the client makes one for them all: it has acted on those
    // too.
    while (nothingTypedAfter && !m_due.empty() && m_due.front().kind == Kind::LineEnd &&
           (!m_due.front().answerHeld || m_due.front().answered)) {
      nothingTypedAfter = m_due.front().heldAfter.empty();
      popDue(false);
    }
    return ResetMeaning::ForAKey;
  }
  // Right after its caret or its text showed it acting on a key, before its
  // next key: the reset it makes for that key.
  if (actedOn && now - *actedOn <= kResetFollowsAction) return ResetMeaning::ForAKey;
  // A reset after such a key: the client resets after it.
  if (passed != Kind::None && passed != Kind::Other) {
    m_afterKey[Index(passed)] = AfterKey::Shows;
    m_resetsAfter[Index(passed)] = true;
  }
  return std::nullopt;
}

void AwaitingPassedKeys::caretMoved(const CaretLocation& was, const CaretLocation& now) {
  int lines = LinesMoved(was, now);
  if (lines == 0) return;
  // The caret gone to another line: the client has acted on a key. Those it
  // has acted on before may take it there yet; else the oldest key awaited
  // that takes it there (a text view's Return, which it need not follow
  // with a reset), and those before it.
  const int owed = std::min(lines, m_lineChangesOwed);
  m_lineChangesOwed -= owed;
  lines -= owed;
  for (; lines > 0; --lines) {
    const auto moving = std::find_if(m_due.begin(), m_due.end(), [](const DueKey& due) { return due.changesLine; });
    if (moving == m_due.end() || (moving->answerHeld && !moving->answered) || LinesMoved(moving->caret, now) == 0)
      break;
    const std::size_t before = moving - m_due.begin();
    for (std::size_t i = 0; i < before; ++i) popDue(false);
    actedOn("its caret went to another line", true);
  }
  // Line changes owed to keys acted on are of no account once no key
  // awaited takes the caret to another line (a report may have shown
  // several at once).
  if (std::none_of(m_due.begin(), m_due.end(), [](const DueKey& due) { return due.changesLine; }))
    m_lineChangesOwed = 0;
}

void AwaitingPassedKeys::textTold(const SurroundingText& told, bool complete,
                                  const std::optional<SurroundingText>& previous) {
  const std::u16string shown = side().shown();
  if (!m_tellsShownAsText && !shown.empty() && side().shownSent() && previous && *previous != told) {
    // What the client was shown (texts held and the word) is at the caret
    // though the engine has not committed it: the client has put it into
    // its text itself. It is in the field; committed again it would come
    // twice.
    const std::optional<std::u16string> now = TextBeforeSelection(told.text, told.cursor, told.anchor);
    const std::optional<std::u16string> then = TextBeforeSelection(previous->text, previous->cursor, previous->anchor);
    if (now && now->ends_with(shown) && !(then && then->ends_with(shown))) {
      log::Debug(kImeLog, "The client tells what it was shown in its text");
      m_shownInItsText = true;
      return;
    }
  }
  // Where the client tells its text with every text committed to it, a text
  // other than the one it had before the oldest key awaited says it has
  // acted on that key (a client that resets does it as it acts on the key).
  while (!m_due.empty()) {
    DueKey& due = m_due.front();
    if (due.answerHeld && !due.answered) return;
    if (!due.before) {
      if (complete) due.before = told;
      return;
    }
    if (*due.before == told) return;
    actedOn("it told its text changed");
    // The next key acts on this text.
    if (!m_due.empty() && complete) m_due.front().before = told;
  }
}

}  // namespace velmor::ime::ibus
