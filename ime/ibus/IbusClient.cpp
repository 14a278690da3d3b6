#include "ime/ibus/IbusClient.h"

#include <ibus.h>

#include <algorithm>
#include <cstdlib>

#include "ime/controller/ControllerLog.h"
#include "shared/text/StringConvert.h"

namespace velmor::ime::ibus {

bool IsNoCaret(const CaretLocation& caret) {
  return caret.x == 0 && caret.y == 0 && caret.width == 0 && caret.height == 0;
}

bool IsBaseline(const CaretLocation& caret) { return caret.height <= 0 && !IsNoCaret(caret); }

// How many lines the caret went across: none where it stayed on its line,
// or where either report is no line.
int LinesMoved(const CaretLocation& was, const CaretLocation& now) {
  if (IsNoCaret(was) || IsNoCaret(now) || was.height <= 0 || now.height <= 0) return 0;
  const int down = std::abs(now.y - was.y);
  // GTK 4's module on X11 tells the top of the caret's line with its
  // window's height: another top is another line.
  const bool wasWindow = was.height > kTallestCaretLine, nowWindow = now.height > kTallestCaretLine;
  if (wasWindow || nowWindow) return wasWindow && nowWindow && down > 0 ? 1 : 0;
  const int line = std::max(was.height, now.height);
  if (2 * down <= line) return 0;
  // One report may follow several line ends the client acted on.
  return std::max(1, (down + line / 2) / line);
}

std::optional<Rect> CaretLineRect(const CaretLocation& caret, double primaryHeight, const DocumentLine& documentLine) {
  if (IsNoCaret(caret)) return std::nullopt;
  double top = caret.y, height = caret.height;
  if (caret.height > kTallestCaretLine) {
    top = caret.y - kTextViewLineAbove;
    height = kTextViewLineAbove + kTextViewLineBelow + documentLine.height;
  } else if (IsBaseline(caret)) {
    // The line's ascent above the baseline, its descent below.
    const double descent = std::clamp(documentLine.descent, 0.0, documentLine.height);
    top = caret.y - (documentLine.height - descent);
    height = documentLine.height;
  }
  return Rect{{static_cast<double>(caret.x), primaryHeight - top - height}, {static_cast<double>(caret.width), height}};
}

CaretLocation WordLine(const CaretLocation& wordStart, const CaretLocation& caret) {
  if (IsNoCaret(wordStart)) return caret;
  // A whole text view (GTK4) says nothing of the line's height. Its place
  // on the screen is the window's as GTK knew it at the report: one whose
  // top has moved since the word began (the window manager placed the window
  // after GTK's first report, or the person moved it, or the word went on to
  // another line) tells where the word is now.
  if (caret.height > kTallestCaretLine && caret.y != wordStart.y) return caret;
  if (wordStart.height > kTallestCaretLine || caret.height > kTallestCaretLine) return wordStart;
  // No caret reported since, or a baseline (XIM's spot) that tells no line.
  if (IsNoCaret(caret) || IsBaseline(caret)) return wordStart;
  const int startBottom = wordStart.y + std::max(wordStart.height, 0);
  const int caretBottom = caret.y + caret.height;
  // On another line (the word wrapped): the word's start.
  if (caret.y >= startBottom || caretBottom <= wordStart.y) return wordStart;
  // The caret's line holds the word's start (a baseline in it, or the
  // start's line grown or unchanged).
  const int top = std::min(wordStart.y, caret.y);
  return {wordStart.x, top, wordStart.width, std::max(startBottom, caretBottom) - top};
}

std::optional<std::u16string> TextBeforeSelection(std::string_view text, unsigned cursor, unsigned anchor) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::nullopt;
  // With a selection, what is typed replaces it: the text before it stays.
  const glong start = std::min(cursor, anchor);
  if (start > g_utf8_strlen(text.data(), static_cast<gssize>(text.size()))) return std::nullopt;
  const char* end = g_utf8_offset_to_pointer(text.data(), start);
  return text::utf8ToUtf16(std::string(text.data(), end));
}

IbusClient::IbusClient(std::string description, std::function<double()> primaryHeight,
                       std::function<DocumentLine(std::u16string_view)> documentLineOf, EngineClock& clock)
    : m_description(std::move(description)),
      m_primaryHeight(std::move(primaryHeight)),
      m_documentLineOf(std::move(documentLineOf)),
      m_clock(clock) {}

IbusClient::~IbusClient() {
  m_clock.cancel(m_takingTimer);
  stopAwaiting();
  stopGivingBack();
}

void IbusClient::setCaret(const CaretLocation& caret) {
  log::Debug(kImeLog, [&] {
    return "IBus caret " + std::to_string(caret.x) + " " + std::to_string(caret.y) + " " + std::to_string(caret.width) +
           " " + std::to_string(caret.height);
  });
  const CaretLocation was = m_caret;
  m_caret = caret;
  // An XIM client's spot moved: it has taken what it was sent last.
  if (m_outgoingTaking && !(caret.x == was.x && caret.y == was.y)) outgoingTaken();
  if (!m_composing) m_wordStart = caret;
  int lines = LinesMoved(was, caret);
  if (lines == 0) return;
  // The caret gone to another line: the client has acted on a key. Those it
  // has acted on before may take it there yet; else the key awaited (a text
  // view's Return, which it need not follow with a reset).
  const int owed = std::min(lines, m_lineChangesOwed);
  m_lineChangesOwed -= owed;
  lines -= owed;
  if (lines > 0 && !m_due.empty() && LinesMoved(m_due.front().caret, caret) > 0)
    clientActed("its caret went to another line", true);
}

std::u16string IbusClient::shown() const {
  // Texts held for an awaited client show ahead of the word; nothing shows
  // while it is yet to move its caret from where it draws it.
  return caretMoveAwaited() ? std::u16string() : held() + m_markedText;
}

void IbusClient::updatePreedit() {
  if (!m_port || m_handedOver) return;
  const std::u16string text = shown();
  if (!m_batching) {
    sendPreedit(text);
    return;
  }
  // The preedit IBus will show: a change to the same is none.
  const std::optional<std::u16string>& shown = m_pendingPreedit ? m_pendingPreedit : m_sentPreedit;
  if (shown && *shown == text) return;
  if (!m_pendingCommit.empty()) {
    sendCommit(m_pendingCommit);
    m_pendingCommit.clear();
  }
  m_pendingPreedit = text;
}

void IbusClient::commit(const std::u16string& text) {
  if (!m_batching) {
    sendCommit(text);
    return;
  }
  if (m_pendingPreedit) {
    sendPreedit(*m_pendingPreedit);
    m_pendingPreedit.reset();
  }
  m_pendingCommit += text;
}

void IbusClient::beginKey() {
  if (!m_owedWord.empty()) sendOwedWord();
  m_lastKey = m_clock.now();
  m_actedOn.reset();
  m_batching = true;
}

void IbusClient::endKey() {
  m_batching = false;
  flushKey();
}

void IbusClient::flushKey() {
  // At most one of the two is pending: each sends the other before it.
  if (m_pendingPreedit) sendPreedit(*m_pendingPreedit);
  if (!m_pendingCommit.empty()) sendCommit(m_pendingCommit);
  m_pendingPreedit.reset();
  m_pendingCommit.clear();
}

bool IbusClient::takesForwardedKeys() const {
  const bool sync = m_capabilities & IBUS_CAP_SYNC_PROCESS_KEY;
  // GTK 2 and 3's module in its synchronous mode hands a forwarded key to
  // its application's event queue; GTK 4's would drop one that is not a
  // character, and Qt's builds its own key from a forwarded one (crashing on
  // Control with a key that is not a Latin-1 one, and past the application's
  // shortcuts).
  if (m_named && m_clientKind == ClientKind::Gtk) return !sync;
  if (m_named && (m_clientKind == ClientKind::Gtk4 || m_clientKind == ClientKind::Qt)) return false;
  if (m_named && m_clientKind == ClientKind::Xim) return true;
  // IBus's XIM server tells neither its text nor the capability of GTK's
  // modules; Qt's plugin and GTK's modules tell their text.
  return !(m_capabilities & (IBUS_CAP_SYNC_PROCESS_KEY | IBUS_CAP_SURROUNDING_TEXT));
}

bool IbusClient::answerAwaitsClient() const {
  if (!m_port || m_handedOver || m_echoesDue.empty()) return false;
  if (m_named) return m_clientKind == ClientKind::Qt;
  // Qt's plugin tells its text without the capability of GTK's modules.
  return (m_capabilities & IBUS_CAP_SURROUNDING_TEXT) && !(m_capabilities & IBUS_CAP_SYNC_PROCESS_KEY);
}

bool IbusClient::leavesTheWordToIbus() const {
  if (m_named) return m_leavesTheWordToIbus;
  return !(m_capabilities & (IBUS_CAP_SYNC_PROCESS_KEY | IBUS_CAP_SURROUNDING_TEXT));
}

bool IbusClient::dropsShownWordOnReset() const {
  if (m_named) return m_dropsShownWordOnReset;
  // GTK 4's module on X11 reports its whole window as the caret.
  return (m_capabilities & IBUS_CAP_SYNC_PROCESS_KEY) && m_caret.height > kTallestCaretLine;
}

bool IbusClient::passOn(const PassedKey& key) {
  if (!m_port || m_handedOver) return false;
  using Kind = PassedKey::Kind;
  if (takesForwardedKeys()) {
    // A modifier or lock key pressed alone types nothing, and the keys
    // after it carry its state: it is not handed on (every event handed to
    // an XIM client is one more in its queue; see kHandedOnMark).
    if (key.kind == Kind::None) return true;
    // After everything the key committed and showed, in the same stream.
    // The mark tells an input module that hands it to its application that
    // the input method has had it.
    flushKey();
    send({Outgoing::Kind::Key, {}, key.keyval, key.keycode, key.state | IBUS_FORWARD_MASK | kHandedOnMark});
    return true;
  }
  // Other clients hand a key answered as not taken back to the application
  // in the order of what reached them: Qt's plugin, as it gets the answer
  // behind the texts committed before it (answerAwaitsClient). GTK's
  // modules (which declare the capability) hand it back on their own main
  // loop, after texts committed since: the client is awaited.
  if (!(m_capabilities & IBUS_CAP_SYNC_PROCESS_KEY)) return false;
  // A modifier key's own press changes nothing in the field.
  if (key.kind == Kind::None) return false;
  // A key that moves the caret or edits may change nothing (Left at the
  // start of the text, End at the end of a line, Delete with nothing after
  // the caret) and show nothing: a client that sends a later key has mostly
  // handled it. What was held for it goes in ahead of this key, not after
  // it once the client shows acting on this one. (A line end always shows.)
  if (!m_due.empty() && m_due.front().kind == Kind::Edit) {
    log::Debug(kImeLog, "The client has had the keys passed on before this one");
    while (!m_due.empty() && m_due.front().kind == Kind::Edit) {
      if (mayResetAfter(Kind::Edit)) m_resetsOwed.push_back(m_due.front().passed);
      popDue(false);
    }
    restartAwaitTimer();
  }
  m_passedSinceReset = key.kind;
  // A key that neither edits nor moves the caret (a function key, Escape, a
  // shortcut) shows nothing of the client acting on it: it is not awaited,
  // so no word waits on one, nor goes in after a later key the client shows
  // acting on.
  if (key.kind == Kind::Other) return false;
  if (m_afterKey[Index(key.kind)] == AfterKey::ShowsNothing) return false;
  // Its text before it acts on the key: the last it told, unless texts
  // committed since (with this key too) are yet to be told.
  const bool toBeTold = !m_echoesDue.empty() || !m_pendingCommit.empty();
  const bool changesLine = key.kind == Kind::LineEnd || key.keyval == IBUS_KEY_Up || key.keyval == IBUS_KEY_Down ||
                           key.keyval == IBUS_KEY_Page_Up || key.keyval == IBUS_KEY_Page_Down ||
                           key.keyval == IBUS_KEY_KP_Up || key.keyval == IBUS_KEY_KP_Down;
  // The arrows and the page keys move the caret from where the client
  // draws it, after the word shown there. A client that tells its text
  // resets after every move, so what it is shown waits for that.
  const bool movesFromDrawnCaret = (m_capabilities & IBUS_CAP_SURROUNDING_TEXT) && key.kind == Kind::Edit &&
                                   (changesLine || key.keyval == IBUS_KEY_Left || key.keyval == IBUS_KEY_Right ||
                                    key.keyval == IBUS_KEY_KP_Left || key.keyval == IBUS_KEY_KP_Right);
  m_due.push_back(
      {key.kind, m_clock.now(), toBeTold ? std::nullopt : m_lastTold, m_caret, changesLine, movesFromDrawnCaret, {}});
  m_surrounding.reset();
  if (m_due.size() == 1) restartAwaitTimer();
  // What was held for keys before it is no longer shown.
  if (movesFromDrawnCaret) updatePreedit();
  return false;
}

void IbusClient::restartAwaitTimer() {
  m_clock.cancel(m_awaitTimer);
  m_awaitTimer = 0;
  if (m_due.empty()) return;
  const auto wait = m_afterKey[Index(m_due.front().kind)] == AfterKey::Shows ? kPassedKeyWaitAtMost : kPassedKeyWait;
  m_awaitTimer = m_clock.schedule(wait, [this] { awaitEnded(); });
}

void IbusClient::awaitEnded() {
  using std::chrono::milliseconds;
  m_awaitTimer = 0;
  if (m_due.empty()) return;
  const DueKey due = m_due.front();
  const auto now = m_clock.now();
  if (now - due.passed < kPassedKeyWaitAtMost) {
    // Where the client showed acting on such a key last time, it is awaited
    // until the bound. A reset that has arrived is the client's answer: it
    // is handled first, however long the engine took to come to it. A
    // client still sending keys may not have come to the key passed on yet.
    auto wait = m_afterKey[Index(due.kind)] == AfterKey::Shows
                    ? std::chrono::duration_cast<milliseconds>(kPassedKeyWaitAtMost - (now - due.passed))
                    : std::chrono::duration_cast<milliseconds>(kPassedKeyWait - (now - m_lastKey));
    if (m_resetOnItsWay && m_resetOnItsWay()) wait = std::max(wait, milliseconds(20));
    if (wait.count() > 0) {
      m_awaitTimer = m_clock.schedule(wait, [this] { awaitEnded(); });
      return;
    }
  }
  log::Debug(kImeLog, "The client has shown nothing of the key passed on: not awaited any longer");
  // Such a key is not awaited in this context again until it shows acting
  // on one.
  m_afterKey[Index(due.kind)] = AfterKey::ShowsNothing;
  // What was held for it goes into the field.
  popDue(false);
  restartAwaitTimer();
}

void IbusClient::popDue(bool byItsCaret) {
  // A key that takes the caret to another line shows it there later, but
  // where its caret is what showed it.
  if (m_due.front().changesLine && !byItsCaret) ++m_lineChangesOwed;
  const std::u16string segment = std::move(m_due.front().heldAfter);
  m_due.pop_front();
  // The texts committed after the key and before the next one passed on go
  // into the field: the words shown alone, those texts before them.
  updatePreedit();
  if (!segment.empty()) commit(segment);
}

std::u16string IbusClient::held() const {
  std::u16string all;
  for (const DueKey& due : m_due) all += due.heldAfter;
  return all;
}

bool IbusClient::caretMoveAwaited() const {
  return std::any_of(m_due.begin(), m_due.end(), [](const DueKey& due) { return due.movesFromDrawnCaret; });
}

bool IbusClient::mayResetAfter(PassedKey::Kind kind) const {
  // GTK's own text fields tell their text, and reset after such keys; a
  // widget of its own that tells nothing of its text (a browser's page, a
  // terminal) resets only when clicked into, until it is seen to reset
  // after such a key.
  return (m_capabilities & IBUS_CAP_SURROUNDING_TEXT) || m_resetsAfter[Index(kind)];
}

void IbusClient::clientActed(const char* how, bool byItsCaret) {
  if (m_due.empty()) return;
  log::Debug(kImeLog, [&] { return std::string("The client has acted on the key passed on: ") + how; });
  const DueKey due = m_due.front();
  m_afterKey[Index(due.kind)] = AfterKey::Shows;
  popDue(byItsCaret);
  // A client that resets for the key does it as it acts on it, right with
  // what showed it: a reset before its next key is still the key's.
  m_passedSinceReset = PassedKey::Kind::None;
  m_actedOn = m_clock.now();
  restartAwaitTimer();
}

void IbusClient::stopAwaiting() {
  m_due.clear();
  m_clock.cancel(m_awaitTimer);
  m_awaitTimer = 0;
}

bool IbusClient::clientReset() {
  using Kind = PassedKey::Kind;
  const Kind passed = m_passedSinceReset;
  m_passedSinceReset = Kind::None;
  const std::optional<EngineClock::TimePoint> actedOn = m_actedOn;
  m_actedOn.reset();
  if (m_shownTaken) {
    // The client put what it showed into its field itself (GTK 3's module
    // does on a click): the word ends there.
    m_shownTaken = false;
    return false;
  }
  // The reset for a key the client had by the next one, come late: the
  // word goes on.
  while (!m_resetsOwed.empty() && m_clock.now() - m_resetsOwed.front() > kPassedKeyWait) m_resetsOwed.pop_front();
  if (!m_resetsOwed.empty()) {
    m_resetsOwed.pop_front();
    m_sentPreedit.reset();
    updatePreedit();
    return true;
  }
  // IBus dropped its copy of the preedit on the reset (the client still
  // draws its own): the word is shown anew. A text field resets for a key
  // that edits or moves the caret, not for others (a function key, a
  // character typed in English mode): the reset is the oldest such key's
  // awaited, and the client has acted on the others before it.
  const auto resetting = std::find_if(m_due.begin(), m_due.end(), [&](const DueKey& due) {
    return due.kind != Kind::Other && mayResetAfter(due.kind);
  });
  if (resetting != m_due.end()) {
    // Once it has acted on the last, what was committed after it goes into
    // the field. The word goes on.
    const std::size_t count = resetting - m_due.begin() + 1;
    m_afterKey[Index(resetting->kind)] = AfterKey::Shows;
    m_resetsAfter[Index(resetting->kind)] = true;
    m_sentPreedit.reset();
    for (std::size_t i = 0; i < count; ++i) popDue(false);
    restartAwaitTimer();
    updatePreedit();
    return true;
  }
  // Right after its caret or its text showed it acting on a key, before its
  // next key: the reset it makes for that key.
  if (actedOn && m_clock.now() - *actedOn <= kResetFollowsAction) {
    m_sentPreedit.reset();
    updatePreedit();
    return true;
  }
  // A reset after such a key: the client resets after it.
  if (passed != Kind::None) {
    m_afterKey[Index(passed)] = AfterKey::Shows;
    m_resetsAfter[Index(passed)] = true;
  }
  // Late, after a key passed on without being awaited (or after the wait
  // ran out), with nothing shown of the key since, in a client that never
  // commits the shown word on a reset: its own for that key.
  if (passed != Kind::None && dropsShownWordOnReset()) {
    m_sentPreedit.reset();
    updatePreedit();
    return true;
  }
  return false;
}

void IbusClient::sendPreedit(const std::u16string& text) {
  if (!m_port || (m_sentPreedit && *m_sentPreedit == text)) return;
  m_sentPreedit = text;
  send({Outgoing::Kind::Preedit, text});
}

void IbusClient::send(Outgoing outgoing) {
  m_outgoing.push_back(std::move(outgoing));
  sendOutgoing();
}

void IbusClient::sendOutgoing() {
  // An XIM client (Xlib's) that is sent several texts and keys at once can
  // take one for a key typed and send it back, after the keys typed
  // meanwhile, or turn their order (IBus's XIM server sends each as a key
  // event, which Xlib puts back into the client's queue ahead of the rest).
  const bool paced = takesForwardedKeys();
  while (m_port && !m_outgoing.empty() && !(paced && m_outgoingTaking)) {
    const Outgoing next = std::move(m_outgoing.front());
    m_outgoing.pop_front();
    switch (next.kind) {
      case Outgoing::Kind::Preedit:
        log::Debug(kImeLog, [&] { return "IBus shows '" + text::utf16ToUtf8Lenient(next.text) + "'"; });
        m_port->showPreedit(next.text);
        continue;
      case Outgoing::Kind::Commit:
        log::Debug(kImeLog, [&] { return "IBus commits '" + text::utf16ToUtf8Lenient(next.text) + "'"; });
        m_port->commitText(next.text);
        if (next.text.empty()) continue;
        break;
      case Outgoing::Kind::Key:
        log::Debug(kImeLog, [&] {
          return "IBus forwards " + std::to_string(next.keyval) + " state " + std::to_string(next.state);
        });
        m_port->forwardKey(next.keyval, next.keycode, next.state);
        break;
    }
    if (!paced) continue;
    m_outgoingTaking = true;
    m_takingTimer = m_clock.schedule(kXimTakesAtMost, [this] {
      m_takingTimer = 0;
      outgoingTaken();
    });
  }
  if (!m_port) m_outgoing.clear();
}

void IbusClient::outgoingTaken() {
  m_clock.cancel(m_takingTimer);
  m_takingTimer = 0;
  m_outgoingTaking = false;
  sendOutgoing();
}

void IbusClient::sendAllOutgoing() {
  outgoingTaken();
  while (m_port && !m_outgoing.empty()) outgoingTaken();
}

void IbusClient::setMarkedText(const std::u16string& text, TextRange, TextRange) {
  if (!text.empty() && !m_composing) m_wordStart = m_caret;
  m_composing = !text.empty();
  m_markedText = text;
  updatePreedit();
}

void IbusClient::setMarkedTextAndCommittable(const std::u16string& text, const std::u16string& committable,
                                             TextRange selection, TextRange replacement) {
  // A sign still waiting for its consonant is not shown: IBus would insert
  // it, with its placeholder, into the field the person leaves.
  (void)text;
  setMarkedText(committable, selection, replacement);
}

void IbusClient::insertText(const std::u16string& text, TextRange) {
  m_composing = false;
  m_markedText.clear();
  m_wordStart = m_caret;
  if (m_handedOver) {  // IBus has put the shown word into its field
    m_handedOverText += text;
    return;
  }
  if (!m_port) return;
  if (!m_due.empty()) {
    // Sent once the client has acted on the last key passed on before it;
    // shown ahead of the word meanwhile.
    m_due.back().heldAfter += text;
    updatePreedit();
    return;
  }
  updatePreedit();
  if (!text.empty()) commit(text);
}

void IbusClient::sendCommit(const std::u16string& text) {
  if (!m_port) return;
  if (!text.empty()) m_echoesDue.push_back(text);
  send({Outgoing::Kind::Commit, text});
}

std::optional<Rect> IbusClient::lineRectForCharacter(std::size_t) {
  const CaretLocation line = m_composing ? WordLine(m_wordStart, m_caret) : m_caret;
  DocumentLine documentLine = kAssumedDocumentLine;
  if ((line.height > kTallestCaretLine || IsBaseline(line)) && m_documentLineOf) {
    // The word being typed, or a Tamil word for the next word's suggestions.
    const DocumentLine measured = m_documentLineOf(m_markedText.empty() ? std::u16string_view(u"தமிழ்") : m_markedText);
    if (measured.height > 0) documentLine = measured;
  }
  return CaretLineRect(line, m_primaryHeight ? m_primaryHeight() : 0, documentLine);
}

void IbusClient::setClientName(const std::string& clientName) {
  m_named = true;
  // GTK's input modules name themselves "gtk3-im:<program>" (and "gtk4-im",
  // "gtk-im") and commit the shown word themselves; Qt's commits its own
  // copy of it before it lets the context go.
  m_clientKind = clientName.rfind("gtk4-im", 0) == 0 ? ClientKind::Gtk4
                 : clientName.rfind("gtk", 0) == 0   ? ClientKind::Gtk
                 : clientName == "QIBusInputContext" ? ClientKind::Qt
                 : clientName == "xim"               ? ClientKind::Xim
                                                     : ClientKind::Other;
  const bool itself =
      m_clientKind == ClientKind::Gtk || m_clientKind == ClientKind::Gtk4 || m_clientKind == ClientKind::Qt;
  m_leavesTheWordToIbus = !itself;
  m_dropsShownWordOnReset = m_clientKind == ClientKind::Gtk4;
}

void IbusClient::giveBackOwedWord() {
  stopGivingBack();
  if (!m_port || m_owedWord.empty()) return;
  m_giveBackTimer = m_clock.schedule(kFocusSettles, [this] {
    m_giveBackTimer = 0;
    sendOwedWord();
  });
}

void IbusClient::sendOwedWord() {
  stopGivingBack();
  if (!m_port || m_owedWord.empty()) return;
  const std::u16string word = std::move(m_owedWord);
  m_owedWord.clear();
  sendCommit(word);
}

void IbusClient::stopGivingBack() {
  m_clock.cancel(m_giveBackTimer);
  m_giveBackTimer = 0;
}

void IbusClient::askForSurroundingText() {
  if (m_port) m_port->requireSurroundingText();
}

void IbusClient::setSurroundingText(std::string text, unsigned cursor, unsigned anchor) {
  log::Debug(kImeLog, [&] {
    return "IBus surrounding text '" + text + "' " + std::to_string(cursor) + " " + std::to_string(anchor) + " (" +
           std::to_string(m_echoesDue.size()) + " commits to tell)";
  });
  const SurroundingText told{std::move(text), cursor, anchor};
  m_lastTold = told;
  const bool awaited = !m_due.empty();
  if (!m_echoesDue.empty()) {
    // Its text with a text committed to it: that text ends at the caret (a
    // report told before the client had it, or of its own change, does
    // not). Each such text comes after those committed before it. Once it
    // has told the last one, it is its text from before it acts on the keys
    // awaited (it has them after those texts).
    const std::optional<std::u16string> before = TextBeforeSelection(told.text, told.cursor, told.anchor);
    for (auto echo = m_echoesDue.end(); before && echo != m_echoesDue.begin();) {
      --echo;
      if (!before->ends_with(*echo)) continue;
      m_echoesDue.erase(m_echoesDue.begin(), echo + 1);
      if (m_echoesDue.empty())
        for (DueKey& due : m_due)
          if (!due.before) due.before = told;
      break;
    }
  }
  const std::u16string shown = this->shown();
  // Its text from before the key awaited.
  const std::optional<SurroundingText> was = !m_due.empty() ? m_due.front().before : std::nullopt;
  if (!shown.empty() && m_sentPreedit == shown && was && *was != told) {
    // What the client was shown (texts held and the word) is at the caret
    // though the engine has not committed it: the client has put it into
    // its text itself, as it does when it loses the focus or is clicked
    // into (GTK 3's module). It is in the field; committed again it would
    // come twice, or reach the window that takes the focus, and the word
    // ends there.
    const std::optional<std::u16string> now = TextBeforeSelection(told.text, told.cursor, told.anchor);
    const std::optional<std::u16string> then = TextBeforeSelection(was->text, was->cursor, was->anchor);
    if (now && now->ends_with(shown) && !(then && then->ends_with(shown))) {
      log::Debug(kImeLog, "The client put what it was shown into its field itself");
      stopAwaiting();
      m_shownTaken = true;
      return;
    }
  }
  while (!m_due.empty()) {
    DueKey& due = m_due.front();
    if (!due.before) {
      if (m_echoesDue.empty()) due.before = told;
      break;
    }
    if (*due.before == told) break;
    // Its text changed since the key: the client has acted on it.
    clientActed("it told its text changed");
  }
  if (awaited && m_due.empty()) return;
  // Told before the client acted on the key passed on, or without the texts
  // held.
  if (!m_due.empty()) return;
  m_surrounding = told;
}

std::optional<std::u16string> IbusClient::textBeforeCaret() {
  if (!m_port || !(m_capabilities & IBUS_CAP_SURROUNDING_TEXT) || !m_surrounding || !m_due.empty()) return std::nullopt;
  return TextBeforeSelection(m_surrounding->text, m_surrounding->cursor, m_surrounding->anchor);
}

}  // namespace velmor::ime::ibus
