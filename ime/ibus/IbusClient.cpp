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
      m_clock(clock) {
  chooseUnit();
}

IbusClient::~IbusClient() {
  stopGivingBack();
  m_keys.reset();
  // Every answer held goes.
  while (!m_answerHolds.empty()) releaseAnswer();
}

bool IbusClient::takeAnswerHold() {
  if (m_answerHolds.empty() || m_answerHolds.back()) return false;
  m_answerHolds.back() = true;
  return true;
}

void IbusClient::releaseAnswer() {
  if (m_answerHolds.empty()) return;
  const bool held = m_answerHolds.front();
  m_answerHolds.pop_front();
  log::Debug(kImeLog, "The answers held go");
  if (held && m_releaseAnswer) m_releaseAnswer();
}

void IbusClient::chooseUnit() {
  if (!m_unitToChoose) return;
  const ClientKind kind = KindOfClient({m_clientName, m_capabilities, m_caret.height > kTallestCaretLine});
  // IBus's XIM server leaves the shown word to IBus; GTK's module in its
  // synchronous mode, served as XIM is, puts it into the field itself.
  const bool leaves = !(m_clientName && m_clientName->rfind("gtk", 0) == 0);
  if (m_keys && m_keys->kind() == kind && (kind != ClientKind::Xim || m_keys->leavesTheWordToIbus() == leaves)) {
    m_unitToChoose = false;
    return;
  }
  // A unit holding texts for a key keeps serving until it has let them go.
  if (m_keys && m_keys->awaiting()) return;
  m_unitToChoose = false;
  log::Debug(kImeLog, [&] { return m_description + " is served as a " + NameOf(kind) + " client"; });
  if (m_keys) m_keys->sendAll();
  m_keys = MakePassedKeys(kind, *this, leaves);
}

void IbusClient::setClientName(const std::string& clientName) {
  m_unitToChoose = m_unitToChoose || m_clientName != clientName;
  m_clientName = clientName;
  chooseUnit();
}

void IbusClient::setCapabilities(unsigned capabilities) {
  m_unitToChoose = m_unitToChoose || m_capabilities != capabilities;
  m_capabilities = capabilities;
  chooseUnit();
}

bool IbusClient::tellsItsText() const { return m_capabilities & IBUS_CAP_SURROUNDING_TEXT; }

void IbusClient::attach(ContextPort* port) {
  // What waits to be sent goes to the context that had the focus.
  m_keys->sendAll();
  m_keys->attach();
  stopGivingBack();
  m_port = port;
  m_handedOver = false;
  m_sentPreedit.reset();
  m_surrounding.reset();
  m_lastTold.reset();
  m_lastComplete.reset();
  m_echoesDue.clear();
  chooseUnit();
}

void IbusClient::handOver() {
  // What waits to be sent goes before IBus takes the shown word; the texts
  // held are part of what is shown, and go with it.
  m_keys->sendAll();
  // Where nothing is shown at the caret for now, the client has nothing to
  // put in: the texts held and the word go to it once it has the focus
  // again.
  if (m_keys->hidesShown()) oweWord(m_keys->held() + m_markedText);
  m_keys->handOver();
  m_handedOver = true;
  m_handedOverText.clear();
  m_sentPreedit.reset();  // IBus takes the preedit and clears it
}

void IbusClient::setCaret(const CaretLocation& caret) {
  log::Debug(kImeLog, [&] {
    return "IBus caret " + std::to_string(caret.x) + " " + std::to_string(caret.y) + " " + std::to_string(caret.width) +
           " " + std::to_string(caret.height);
  });
  const CaretLocation was = m_caret;
  m_caret = caret;
  if (!m_composing) m_wordStart = caret;
  // A caret as tall as a window tells GTK 4.
  m_unitToChoose = m_unitToChoose || (was.height > kTallestCaretLine) != (caret.height > kTallestCaretLine);
  chooseUnit();
  m_keys->caretMoved(was, caret);
}

void IbusClient::updatePreedit() {
  if (!m_port || m_handedOver) return;
  const std::u16string text = shown();
  if (!m_batching) {
    sendPreedit(text);
    return;
  }
  // The preedit IBus will show: a change to the same is none.
  const std::optional<std::u16string>& willShow = m_pendingPreedit ? m_pendingPreedit : m_sentPreedit;
  if (willShow && *willShow == text) return;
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

void IbusClient::commitHeld(const std::u16string& text) {
  // The word shown alone, then the texts before it.
  updatePreedit();
  if (!text.empty()) commit(text);
}

void IbusClient::refreshShown() { updatePreedit(); }

void IbusClient::beginKey() {
  if (!m_owedWord.empty()) sendOwedWord();
  chooseUnit();
  m_keys->clientKey();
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

bool IbusClient::passOn(const PassedKey& key) {
  if (!m_port || m_handedOver) return false;
  const bool handedOn = m_keys->passOn(key);
  // What the client tells of its text until it has acted on the key is
  // from before it.
  if (m_keys->awaiting()) m_surrounding.reset();
  return handedOn;
}

bool IbusClient::answerAwaitsClient() const {
  if (!m_port || m_handedOver) return false;
  return m_keys->answerAwaitsClient(!m_echoesDue.empty());
}

ResetMeaning IbusClient::clientReset() {
  const ResetMeaning meaning = m_keys->reset();
  // IBus dropped its copy of the preedit on the reset (the client still
  // draws its own): the word is shown anew.
  if (meaning == ResetMeaning::ForAKey) {
    m_sentPreedit.reset();
    updatePreedit();
  }
  return meaning;
}

void IbusClient::sendPreedit(const std::u16string& text) {
  if (!m_port || (m_sentPreedit && *m_sentPreedit == text)) return;
  m_sentPreedit = text;
  m_keys->send({Outgoing::Kind::Preedit, text});
}

void IbusClient::sendCommit(const std::u16string& text) {
  if (!m_port) return;
  if (!text.empty()) m_echoesDue.push_back(text);
  m_keys->send({Outgoing::Kind::Commit, text});
}

void IbusClient::deliver(const Outgoing& outgoing) {
  if (!m_port) return;
  switch (outgoing.kind) {
    case Outgoing::Kind::Preedit:
      log::Debug(kImeLog, [&] { return "IBus shows '" + text::utf16ToUtf8Lenient(outgoing.text) + "'"; });
      m_port->showPreedit(outgoing.text, !m_keys->commitsShownWordItself());
      return;
    case Outgoing::Kind::Commit:
      log::Debug(kImeLog, [&] { return "IBus commits '" + text::utf16ToUtf8Lenient(outgoing.text) + "'"; });
      m_port->commitText(outgoing.text);
      return;
    case Outgoing::Kind::Key:
      log::Debug(kImeLog, [&] {
        return "IBus forwards " + std::to_string(outgoing.keyval) + " state " + std::to_string(outgoing.state);
      });
      m_port->forwardKey(outgoing.keyval, outgoing.keycode, outgoing.state);
      return;
  }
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
  if (m_keys->awaiting()) {
    // Committed once the client has acted on the key awaited; shown ahead
    // of the word meanwhile.
    m_keys->hold(text);
    updatePreedit();
    return;
  }
  updatePreedit();
  if (!text.empty()) commit(text);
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

std::optional<SurroundingText> IbusClient::currentText() const {
  if (!m_echoesDue.empty() || !m_pendingCommit.empty()) return std::nullopt;
  return m_lastTold;
}

void IbusClient::setSurroundingText(std::string text, unsigned cursor, unsigned anchor) {
  log::Debug(kImeLog, [&] {
    return "IBus surrounding text '" + text + "' " + std::to_string(cursor) + " " + std::to_string(anchor) + " (" +
           std::to_string(m_echoesDue.size()) + " commits to tell)";
  });
  const SurroundingText told{std::move(text), cursor, anchor};
  m_lastTold = told;
  if (!m_echoesDue.empty()) {
    // Its text with a text committed to it: that text ends at the caret (a
    // report told before the client had it, or of its own change, does
    // not). Each such text comes after those committed before it.
    const std::optional<std::u16string> before = TextBeforeSelection(told.text, told.cursor, told.anchor);
    for (auto echo = m_echoesDue.end(); before && echo != m_echoesDue.begin();) {
      --echo;
      if (!before->ends_with(*echo)) continue;
      m_echoesDue.erase(m_echoesDue.begin(), echo + 1);
      break;
    }
  }
  const bool complete = m_echoesDue.empty();
  const std::optional<SurroundingText> previous = m_lastComplete;
  if (complete) m_lastComplete = told;
  const bool awaited = m_keys->awaiting();
  m_keys->textTold(told, complete, previous);
  // Told before the client acted on a key awaited, or without the texts
  // held: not what the next word follows.
  if (awaited || m_keys->awaiting()) return;
  m_surrounding = told;
}

std::optional<std::u16string> IbusClient::textBeforeCaret() {
  if (!m_port || !tellsItsText() || !m_surrounding || m_keys->awaiting()) return std::nullopt;
  return TextBeforeSelection(m_surrounding->text, m_surrounding->cursor, m_surrounding->anchor);
}

}  // namespace velmor::ime::ibus
