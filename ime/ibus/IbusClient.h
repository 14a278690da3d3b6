// One IBus input context as the controller's client: the marked text is the
// context's preedit, inserted text its commit text, and the caret the
// location IBus last reported for it.
//
// The preedit is shown in IBus's commit mode: when the context loses the
// focus, is reset (the user clicked into its text) or the engine is switched
// off, IBus or the toolkit puts the shown word into the text field it was
// typed in (Qt's plugin puts its own copy in: there IBus is shown the word
// as one to clear, QtPassedKeys). The engine's own commit at that moment would come twice, or
// late and into the next field, so while the client is "handed over" the
// controller's insertion of that word is not sent; the controller still
// learns it and moves its context on. What IBus is shown is therefore the
// text a commit would insert: a typewriter sign that waits for its consonant
// is shown once the consonant comes.
//
// Only where IBus itself puts the word into the field (XIM clients, and any
// client that does not do it itself as GTK's and Qt's input modules do) can
// it miss: when another context takes the focus before this one reports
// losing it, IBus moves the engine to the other context and drops the shown
// word. The engine's commit would then reach the other field; the word is
// owed instead, and given to this context when it has the focus again.
//
// A key the engine passes on must reach the application in its place among
// the texts the engine commits, and do there what it does without an input
// method. How that is made sure of depends on the kind of client, and each
// kind has a unit of its own (PassedKeys.h): XIM, Qt's plugin, GTK 3, GTK 4,
// and GTK's module in a widget that tells nothing of its text. The unit is
// chosen from what the client tells of itself: the name IBus gives it (not
// in the window that has the focus as the engine starts), its capabilities
// and its caret (a whole window: GTK 4 on X11). It is chosen anew when those
// change while it holds nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ime/controller/InputClient.h"
#include "ime/ibus/ContextPort.h"
#include "ime/ibus/PassedKeys.h"

namespace velmor::ime::ibus {

// A line of text as a document shows it: its height, and the part of it
// below the baseline.
struct DocumentLine {
  double height = 0;
  double descent = 0;
};

// A caret taller than this is no line of text but a whole window: GTK 4's
// input module on X11 reports the window's height, and as the caret's top
// the caret's place in its text view counted from the window's top-left
// corner plus 32 pixels for a title bar. The line is near that top, not at
// the rectangle's bottom: up to kTextViewLineAbove pixels higher (a window
// whose title bar is the window manager's, or without one), or up to
// kTextViewLineBelow lower (a window with GTK's own header bar, 51 pixels
// high in GTK 4.8's theme). It is as tall as a line of the word typed in a
// document (kAssumedTextViewLine pixels when that cannot be measured).
inline constexpr int kTallestCaretLine = 160;
inline constexpr int kTextViewLineAbove = 32;
inline constexpr int kTextViewLineBelow = 20;
inline constexpr int kAssumedTextViewLine = 48;
// A caret without height (and not all zero) is a baseline: IBus's XIM
// server reports an XIM client's spot, the place on the baseline where its
// text goes, as a location without width or height. Its line reaches from
// the ascent above the baseline to the descent below it of a line of the
// word typed in a document (kAssumedDocumentLine's when that cannot be
// measured).
inline constexpr DocumentLine kAssumedDocumentLine{kAssumedTextViewLine, 12};

// The controller's rectangle (y upwards from the bottom of the screen whose
// top is at y = 0 and whose height is `primaryHeight`) of an IBus caret
// location: the caret's line; where a line `documentLine` high lies when the
// location is a whole window, or about a baseline; none when the client
// reported no location.
std::optional<Rect> CaretLineRect(const CaretLocation& caret, double primaryHeight,
                                  const DocumentLine& documentLine = kAssumedDocumentLine);

// The line of a word being typed: where the caret was when the word began
// (`wordStart`), reaching down as far as the caret's line now reaches while
// the caret is still on that line. A line grows when the word's letters come
// from a font taller than the empty line's (the first Tamil word on a line
// of a Latin font): a window placed below the word's first caret would cover
// the bottom of the line, the word's underline and its letters' lower signs.
// A whole text view's report (GTK 4) whose top has moved since the word
// began is where the word is now: GTK reports the window's place as it knew
// it, which may be from before the window manager placed the window.
// A baseline tells nothing of the line's height: a baseline reported since
// leaves the word's line as it began (on the same baseline or another one,
// the word wrapped). When no location was known as the word began, it is
// the caret's now.
CaretLocation WordLine(const CaretLocation& wordStart, const CaretLocation& caret);

// How long a context keeps the focus before a word IBus dropped is given
// back to it (see IbusClient::giveBackOwedWord).
inline constexpr std::chrono::milliseconds kFocusSettles{500};

// The text before the selection, or before the caret when nothing is
// selected, of a client's surrounding text (UTF-8; the caret and the
// selection's anchor in characters): what a word typed now follows, as what
// is typed replaces the selection. None when the text is not valid UTF-8 or
// the selection begins past its end.
std::optional<std::u16string> TextBeforeSelection(std::string_view text, unsigned cursor, unsigned anchor);

class IbusClient final : public InputClient, private ClientSide {
 public:
  // `primaryHeight` gives the height of the screen at the top-left corner;
  // `documentLineOf` a line of a text in a document, for an application that
  // reports its whole text view or a baseline (none: kAssumedDocumentLine).
  IbusClient(std::string description, std::function<double()> primaryHeight,
             std::function<DocumentLine(std::u16string_view)> documentLineOf = {},
             EngineClock& clock = MainLoopClock());

  ~IbusClient() override;
  IbusClient(const IbusClient&) = delete;
  IbusClient& operator=(const IbusClient&) = delete;

  // `clientName` is the name IBus gives the application's side of the
  // context ("xim", "gtk3-im:<program>", ...), when it tells.
  void setClientName(const std::string& clientName);
  // The client's capabilities (IBus's IBUS_CAP_ flags), as IBus tells them.
  void setCapabilities(unsigned capabilities);
  // Tells whether a reset is on its way to the engine, not yet handled: the
  // awaiting of a client ends with that reset rather than by time.
  void setResetOnItsWay(std::function<bool()> resetOnItsWay) { m_resetOnItsWay = std::move(resetOnItsWay); }
  // Lets go of the oldest hold on the answers to keys (see takeAnswerHold).
  void setAnswerRelease(std::function<void()> releaseAnswer) { m_releaseAnswer = std::move(releaseAnswer); }
  // Whether the answer to the key just passed on is to be held, with the
  // answers after it, until the texts held before it have gone in: the
  // caller holds it (once; then the client lets it go through the answer
  // release).
  bool takeAnswerHold();
  // The kind of client served, and its unit's rules.
  ClientKind kind() const { return m_keys->kind(); }
  // Whether the application leaves the shown word to IBus when the context
  // loses the focus (XIM, and any client other than GTK's and Qt's input
  // modules, which put it into the field themselves).
  bool leavesTheWordToIbus() const { return m_keys->leavesTheWordToIbus(); }
  // Whether the engine hands the keys it passes on to the client itself (it
  // then answers the releases as taken).
  bool takesForwardedKeys() const { return m_keys->handsKeysOn(); }
  // What sends to the context's client while the engine serves it (none
  // while it has no focus).
  void attach(ContextPort* port);
  ContextPort* port() const { return m_port; }
  // Between these two calls IBus has taken the shown word (the context lost
  // the focus, was reset, or the engine was switched off): insertions and
  // preedit changes are not sent.
  void handOver();
  // Ends the hand-over; returns the text the controller committed meanwhile
  // (the word IBus was to put into the field).
  std::u16string takeBack() {
    m_handedOver = false;
    return std::move(m_handedOverText);
  }
  // IBus dropped this word instead of putting it into the field: it is
  // committed once this context has the focus again (giveBackOwedWord).
  void oweWord(const std::u16string& word) { m_owedWord += word; }
  // Called as the context gains the focus: the word owed goes to the client
  // once the focus has stayed for kFocusSettles, or with the client's next
  // key, whichever comes first. A click often moves the focus in and out
  // again at once; a word committed in that moment reaches IBus after it has
  // moved on, and IBus drops it once more.
  void giveBackOwedWord();
  void setCaret(const CaretLocation& caret);
  // The messages of one key: collected from beginKey on, sent by endKey.
  // A key from the client: the focus is with it, and it has acted on what it
  // was sent before.
  void beginKey();
  void endKey();
  // The key being handled goes on to the application. True when the engine
  // hands it on itself, after what the key committed and showed: the key is
  // then answered as taken.
  bool passOn(const PassedKey& key);
  // The engine took the key being handled.
  void taken(const PassedKey& key) {
    if (m_port && !m_handedOver) m_keys->taken(key);
  }
  // A key the engine handed on came back (it carries kHandedOnMark): it goes
  // on to the application again, untouched, answered as not taken.
  void keyCameBack() { m_keys->keyCameBack(); }
  // Whether the answer to a key passed on, as not taken, waits for the
  // client's next call: Qt's plugin with texts committed yet to be told
  // back (QtPassedKeys).
  bool answerAwaitsClient() const;
  // The client reset its context: what the reset means (PassedKeys). Where
  // it is the client's own for a key passed on, the word is shown anew.
  ResetMeaning clientReset();

  void setMarkedText(const std::u16string& text, TextRange selection, TextRange replacement) override;
  // The preedit IBus is given is the committable text: IBus inserts it by
  // itself when the context loses the focus or is reset.
  void setMarkedTextAndCommittable(const std::u16string& text, const std::u16string& committable, TextRange selection,
                                   TextRange replacement) override;
  void insertText(const std::u16string& text, TextRange replacement) override;
  std::optional<Rect> lineRectForCharacter(std::size_t index) override;
  // The text before the caret of the surrounding text IBus last gave for
  // this context since it gained the focus; none before that, when the
  // client does not offer surrounding text (XIM), or while a key passed on
  // is awaited (it told its text before acting on the key, or without the
  // texts held).
  std::optional<std::u16string> textBeforeCaret() override;
  std::string description() const override { return m_description; }
  // The word being typed, as it is to be shown.
  const std::u16string& word() const { return m_markedText; }

  // Tells IBus that the engine uses the surrounding text: a client that
  // offers it then sends it before each key.
  void askForSurroundingText();
  // The client's surrounding text (UTF-8), the caret and the selection's
  // anchor in characters.
  void setSurroundingText(std::string text, unsigned cursor, unsigned anchor);

 private:
  // ClientSide, for the unit.
  EngineClock& clock() const override { return m_clock; }
  void deliver(const Outgoing& outgoing) override;
  void flush() override { flushKey(); }
  void commitHeld(const std::u16string& text) override;
  void refreshShown() override;
  std::u16string shown() const override {
    return m_keys->hidesShown() ? std::u16string() : m_keys->held() + m_markedText;
  }
  bool shownSent() const override { return m_sentPreedit && *m_sentPreedit == shown(); }
  std::optional<SurroundingText> currentText() const override;
  CaretLocation caret() const override { return m_caret; }
  bool tellsItsText() const override;
  bool resetOnItsWay() const override { return m_resetOnItsWay && m_resetOnItsWay(); }
  void holdAnswer() override { m_answerHolds.push_back(false); }
  void releaseAnswer() override;

  // Picks the unit for what the client has told of itself, where that
  // changed and the unit serving it holds nothing.
  void chooseUnit();
  // Shows what the client is to be shown.
  void updatePreedit();
  void commit(const std::u16string& text);
  void sendPreedit(const std::u16string& text);
  void sendCommit(const std::u16string& text);
  // Sends what the key has collected so far.
  void flushKey();
  void sendOwedWord();
  void stopGivingBack();

  std::string m_description;
  std::function<double()> m_primaryHeight;
  std::function<DocumentLine(std::u16string_view)> m_documentLineOf;
  std::u16string m_markedText;  // the word shown, as IBus shows it
  EngineClock& m_clock;
  ContextPort* m_port = nullptr;
  bool m_handedOver = false;
  std::optional<std::string> m_clientName;  // what IBus named it
  unsigned m_capabilities = 0;
  std::unique_ptr<PassedKeys> m_keys;
  bool m_unitToChoose = true;  // what the client told of itself changed since
  unsigned m_giveBackTimer = 0;
  std::function<bool()> m_resetOnItsWay;
  std::function<void()> m_releaseAnswer;
  // The holds on answers the unit made, oldest first: whether the caller
  // holds each (takeAnswerHold).
  std::deque<bool> m_answerHolds;
  std::u16string m_handedOverText;
  std::u16string m_owedWord;
  bool m_composing = false;
  bool m_batching = false;
  std::optional<std::u16string> m_pendingPreedit;  // during a key: to be shown before what follows
  std::u16string m_pendingCommit;                  // during a key: committed texts not yet sent
  std::optional<std::u16string> m_sentPreedit;     // what IBus shows (none: not known)
  std::optional<SurroundingText> m_surrounding;
  std::optional<SurroundingText> m_lastTold;      // the client's last report of its text
  std::optional<SurroundingText> m_lastComplete;  // its last report holding every text committed
  // Texts committed whose report (the client tells its text after each one)
  // has not come yet, oldest first.
  std::deque<std::u16string> m_echoesDue;
  CaretLocation m_caret;
  CaretLocation m_wordStart;  // the caret when the shown word began
};

}  // namespace velmor::ime::ibus
