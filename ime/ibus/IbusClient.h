// One IBus input context as the controller's client: the marked text is the
// context's preedit, inserted text its commit text, and the caret the
// location IBus last reported for it.
//
// The preedit is shown in IBus's commit mode: when the context loses the
// focus, is reset (the user clicked into its text) or the engine is switched
// off, IBus or the toolkit puts the shown word into the text field it was
// typed in. The engine's own commit at that moment would come twice, or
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
// method. IBus offers two ways of handing it on, and the kind of client
// tells which one it takes:
// - IBus's XIM server (which tells neither the client's text nor the
//   capability below) takes keys the engine hands on itself (IBus's
//   forward-key-event): they travel with the texts committed, in one
//   stream, and reach the application in that order however busy the
//   machine is. Such a key is answered as taken. (A key answered as not
//   taken would overtake texts still on their way: the XIM server hands it
//   to the application at once, ahead of the texts committed for this key
//   and the one before.)
// - Qt's plugin hands a key answered as not taken back to the application
//   as the answer comes, as the toolkit's own (its shortcuts and menus see
//   it). A key it is forwarded it builds anew, past the shortcuts; with
//   Control and a key that is not a Latin-1 one (an arrow, Backspace) Qt 5
//   crashes there. It is answered, never forwarded. The plugin takes the
//   texts committed on its main thread, in the order they came, and the
//   answer there too, behind them; but it looks once for the answer right
//   as it sends the key, and where the answer is there already (its main
//   thread held up meanwhile, on a busy machine) it acts on the key at
//   once, ahead of the texts still waiting (a word ending with a selecting
//   key then took the selection's place). So where texts committed to it
//   are yet to be told back, the answer to a key passed on waits until the
//   plugin sends anything more for the context (it has looked by then, and
//   takes the answer behind the texts), at most kClientTakesTextsAtMost.
// - GTK's input modules declare IBUS_CAP_SYNC_PROCESS_KEY: a forwarded key
//   other than a character would never reach GTK 4's text. A key answered as not taken
//   they hand back to the application later, on their own main loop; keys
//   typed meanwhile reach the engine first. Texts committed for them would
//   overtake the key, and the application's reset of the input context once
//   it has acted on the key (GTK's text views reset after every edit) would
//   come while their word is shown. So after a key that edits the text or
//   moves the caret is passed on, the client is awaited: texts committed
//   meanwhile are held and shown ahead of the word, and the first reset is
//   taken as the client's for that key: no shown text went into the field
//   with it (neither GTK nor IBus commits on such a reset), so the word goes
//   on, and what was held is committed. What the client told of its text
//   meanwhile was told before it acted on the key, and is not used.
//   A client that offers its text (GTK's modules do, where the application
//   tells it) tells it after each text committed to it, and anew whenever it
//   changed before each key it sends or as a word begins (so a report can
//   come before a text committed has reached it; the one after it ends
//   with that text at the caret). Where the context has not reset after
//   such a key, a report that differs from its text before it acted on the
//   key, with the texts committed to it, says it has, with no reset (a
//   client that resets does it as it acts on the key).
//   The next key passed on acts on the text with what was held in it: that
//   goes into the field before it, and the client's answers are awaited in
//   the order of the keys.
//   Not every client resets after every such key (a terminal never does, a
//   one-line field not after Return, a text view not after a Return that
//   follows its last reset with nothing typed in between). The awaiting of a
//   key ends with its reset, or by time:
//   where the context reset after the last such kind of key, once
//   kPassedKeyWaitAtMost has passed since the key, however long the
//   application takes to come to it; elsewhere once the client has sent no
//   key for kPassedKeyWait (GTK 4 acts on a key passed on only once it has
//   the answers to the keys typed after it). A wait that runs out leaves
//   that kind of key unawaited in that context until a reset follows such a
//   key there again. What was held then goes with the client's next key,
//   before it, and stays shown until then: it reaches the field in the order
//   of the client's own messages, and never twice (the client puts the text
//   it shows into the field itself when it loses the focus).
//   A reset that comes after a key passed on without being awaited is the
//   client's late one for that key where the client never commits the shown
//   word on a reset (GTK 4): the word goes on, as the person typed it.
//   GTK's text views and fields move the caret for an arrow or a page key
//   from where they draw it, after the word shown there: a Left steps
//   inside that word and stays where it was, an Up or Down goes to the
//   word's end's place on the other line. While such a key is awaited in a
//   client that tells its text (and so resets after every move), nothing is
//   shown at its caret; the texts held and the word show once it has acted
//   on the key. Should the context lose the focus meanwhile, they are owed
//   to it (the client had nothing shown to put into its field).
//
// Until IBus names the client (it does not, in the window that has the focus
// as the engine starts), its kind comes from what it tells: the capability
// above (GTK's modules), and a caret as tall as a whole window (GTK 4 on
// X11).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ime/controller/InputClient.h"
#include "ime/ibus/ContextPort.h"

namespace velmor::ime::ibus {

// A caret location as IBus reports it: screen pixels, y downwards.
struct CaretLocation {
  int x = 0, y = 0, width = 0, height = 0;
};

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

// Whether the client reported no location (all zero).
bool IsNoCaret(const CaretLocation& caret);
// Whether the location is a baseline rather than a line.
bool IsBaseline(const CaretLocation& caret);
// Whether `now` is a caret on another line than `was` (both lines of text,
// not a baseline nor a whole window): more than half a line above or below.
bool OnAnotherLine(const CaretLocation& was, const CaretLocation& now);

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

// How long the engine awaits a client acting on a key passed on to it (see
// above): in a context not known to reset after such a key, until the
// client has sent no key for this long (longer than a busy desktop's
// application takes to act on a key); in all, at most this long after the
// key.
inline constexpr std::chrono::milliseconds kPassedKeyWait{2000};
inline constexpr std::chrono::milliseconds kPassedKeyWaitAtMost{10000};
// How soon after the client showed acting on a key its reset for that key
// comes (it makes both as it handles the key, one message after the other).
inline constexpr std::chrono::milliseconds kResetFollowsAction{100};
// How long the engine waits for an XIM client to show that it has taken a
// text committed or a key handed on (its spot moved) before it sends the
// next (see IbusClient).
inline constexpr std::chrono::milliseconds kXimTakesAtMost{250};
// How long the answer to a key passed on to Qt's plugin waits for the
// plugin to send anything more (see above): longer than a busy machine
// keeps an application's main thread from running, short enough not to be
// felt where the plugin sends nothing (its synchronous mode).
inline constexpr std::chrono::milliseconds kClientTakesTextsAtMost{250};
// How long a context keeps the focus before a word IBus dropped is given
// back to it (see IbusClient::giveBackOwedWord).
inline constexpr std::chrono::milliseconds kFocusSettles{500};

// The mark on the state of a key the engine hands on itself (a bit X's key
// events keep through IBus's XIM server, and no real key has). An XIM
// client sent several events at once can take one it was handed for a key
// typed and send it to the input method again: the engine hands such a key
// on once more, and never takes it for one typed.
inline constexpr std::uint32_t kHandedOnMark = 1u << 15;

// A key the engine passes on to its client, as IBus gave it.
struct PassedKey {
  std::uint32_t keyval = 0, keycode = 0, state = 0;
  // What a text field does with it: nothing (a modifier key's own press),
  // ends the line (Return), edits the text or moves the caret, which GTK's
  // text fields follow with a reset (Tab, Backspace, Delete, the arrows,
  // Home, End, the pages), or something else (a character typed in English
  // mode, Escape, function keys, Control shortcuts).
  enum class Kind { None, LineEnd, Edit, Other };
  Kind kind = Kind::None;
};

// The text before the selection, or before the caret when nothing is
// selected, of a client's surrounding text (UTF-8; the caret and the
// selection's anchor in characters): what a word typed now follows, as what
// is typed replaces the selection. None when the text is not valid UTF-8 or
// the selection begins past its end.
std::optional<std::u16string> TextBeforeSelection(std::string_view text, unsigned cursor, unsigned anchor);

class IbusClient final : public InputClient {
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
  void setCapabilities(unsigned capabilities) { m_capabilities = capabilities; }
  // Tells whether a reset is on its way to the engine, not yet handled: the
  // awaiting of a client ends with that reset rather than by time.
  void setResetOnItsWay(std::function<bool()> resetOnItsWay) { m_resetOnItsWay = std::move(resetOnItsWay); }
  // Whether the application leaves the shown word to IBus when the context
  // loses the focus (XIM, and any client other than GTK's and Qt's input
  // modules, which put it into the field themselves). A client IBus has not
  // named: one that offers neither its text nor the capability of GTK's
  // modules (as XIM's contexts).
  bool leavesTheWordToIbus() const;
  // Whether the client takes the keys the engine hands on itself, in their
  // place among the texts committed (see above).
  bool takesForwardedKeys() const;
  // What sends to the context's client while the engine serves it (none
  // while it has no focus).
  void attach(ContextPort* port) {
    sendAllOutgoing();
    stopAwaiting();
    stopGivingBack();
    m_passedSinceReset = PassedKey::Kind::None;
    m_port = port;
    m_handedOver = false;
    m_sentPreedit.reset();
    m_surrounding.reset();
    m_lastTold.reset();
    m_echoesDue.clear();
    m_actedOn.reset();
    m_shownTaken = false;
    m_lineChangesOwed = 0;
    m_resetsOwed.clear();
  }
  ContextPort* port() const { return m_port; }
  // Between these two calls IBus has taken the shown word (the context lost
  // the focus, was reset, or the engine was switched off): insertions and
  // preedit changes are not sent.
  void handOver() {
    // What waits to be sent goes before IBus takes the shown word.
    sendAllOutgoing();
    // Texts held for a client awaited are part of the preedit it takes;
    // where it was shown nothing (see above), they go to it with the word
    // once it has the focus again.
    if (caretMoveAwaited()) oweWord(held() + m_markedText);
    stopAwaiting();
    m_handedOver = true;
    m_handedOverText.clear();
    m_sentPreedit.reset();  // IBus takes the preedit and clears it
  }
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
  // was sent before; what the end of an awaiting left held goes first.
  void beginKey();
  void endKey();
  // The key being handled goes on to the application. True when the engine
  // hands it on itself, after what the key committed and showed: the key is
  // then answered as taken.
  bool passOn(const PassedKey& key);
  // Whether the answer to a key passed on, as not taken, waits for the
  // client's next call: Qt's plugin with texts committed yet to be told
  // back (see above).
  bool answerAwaitsClient() const;
  // Whether texts committed are held for the client acting on a key passed
  // on.
  bool awaitingClient() const { return !m_due.empty(); }
  // The client reset its context. True when the reset is the client's own
  // for a key passed on (awaited, or late where the client never commits
  // the shown word on a reset): the word goes on, and what was held is
  // committed.
  bool clientReset();
  // Whether a reset of the client's that is none of those drops the word
  // shown, so that the engine commits it: GTK 4's input module neither
  // commits it itself nor leaves it to IBus, even on a click.
  bool dropsShownWordOnReset() const;

  void setMarkedText(const std::u16string& text, TextRange selection, TextRange replacement) override;
  // The preedit IBus is given is the committable text: IBus inserts it by
  // itself when the context loses the focus or is reset.
  void setMarkedTextAndCommittable(const std::u16string& text, const std::u16string& committable, TextRange selection,
                                   TextRange replacement) override;
  void insertText(const std::u16string& text, TextRange replacement) override;
  std::optional<Rect> lineRectForCharacter(std::size_t index) override;
  // The text before the caret of the surrounding text IBus last gave for
  // this context since it gained the focus; none before that, when the
  // client does not offer surrounding text (XIM), or while texts are held
  // for it (it told its text before acting on the key passed on, or without
  // the texts held).
  std::optional<std::u16string> textBeforeCaret() override;
  std::string description() const override { return m_description; }

  // Tells IBus that the engine uses the surrounding text: a client that
  // offers it then sends it before each key.
  void askForSurroundingText();
  // The client's surrounding text (UTF-8), the caret and the selection's
  // anchor in characters.
  void setSurroundingText(std::string text, unsigned cursor, unsigned anchor);

 private:
  // What the client is shown: the texts held and the word (see above).
  std::u16string shown() const;
  // Shows it.
  void updatePreedit();
  void commit(const std::u16string& text);
  void sendPreedit(const std::u16string& text);
  void sendCommit(const std::u16string& text);
  // What goes to the client through the port, one after another: to an XIM
  // client (which takes the keys handed on) the next text or key goes once
  // it has shown taking the last (its spot moved), or after
  // kXimTakesAtMost; to others at once.
  struct Outgoing {
    enum class Kind { Preedit, Commit, Key };
    Kind kind;
    std::u16string text;
    std::uint32_t keyval = 0, keycode = 0, state = 0;
  };
  void send(Outgoing outgoing);
  void sendOutgoing();
  void sendAllOutgoing();
  void outgoingTaken();
  // Sends what the key has collected so far.
  void flushKey();
  // Ends the awaiting and drops what is held.
  void stopAwaiting();
  void restartAwaitTimer();
  // The texts held go to the client: the word shown alone, they committed.
  void awaitEnded();
  // The client has shown acting on the oldest key awaited.
  void clientActed(const char* how, bool byItsCaret = false);
  // The oldest key awaited is no longer awaited: what was held for it goes
  // into the field.
  void popDue(bool byItsCaret);
  // The texts held for the keys awaited, oldest first.
  std::u16string held() const;
  // Whether a key awaited moves the caret from where the client draws it
  // (nothing is shown at the caret meanwhile).
  bool caretMoveAwaited() const;
  // Whether a reset may be the client's for a key of this kind.
  bool mayResetAfter(PassedKey::Kind kind) const;
  void sendOwedWord();
  void stopGivingBack();
  static std::size_t Index(PassedKey::Kind kind) { return static_cast<std::size_t>(kind); }

  std::string m_description;
  std::function<double()> m_primaryHeight;
  std::function<DocumentLine(std::u16string_view)> m_documentLineOf;
  std::u16string m_markedText;  // the word shown, as IBus shows it
  EngineClock& m_clock;
  ContextPort* m_port = nullptr;
  bool m_handedOver = false;
  bool m_named = false;  // IBus has named the client
  // What IBus named it.
  enum class ClientKind { Other, Xim, Gtk, Gtk4, Qt };
  ClientKind m_clientKind = ClientKind::Other;
  bool m_leavesTheWordToIbus = false;
  bool m_dropsShownWordOnReset = false;
  unsigned m_capabilities = 0;
  // The kind of the last key passed on since the client's last reset.
  PassedKey::Kind m_passedSinceReset = PassedKey::Kind::None;
  // What the client was last seen to do after each kind of key (indexed by
  // Kind): nothing known, show acting on it (a reset, its caret, its text),
  // nothing within the wait.
  enum class AfterKey { Unknown, Shows, ShowsNothing };
  std::array<AfterKey, 4> m_afterKey{};
  // Whether the client was seen to reset after each kind of key.
  std::array<bool, 4> m_resetsAfter{};
  // When the client last showed acting on a key awaited other than by a
  // reset, until its next key: the reset it makes for that key may follow.
  std::optional<EngineClock::TimePoint> m_actedOn;
  // The client put what it was shown into its field itself: the reset that
  // follows is a click's.
  bool m_shownTaken = false;
  // Keys the client acted on that take the caret to another line (Return,
  // Up, Down, the pages) whose caret has not been seen on it yet: the next
  // line changes are theirs, not the key awaited now.
  int m_lineChangesOwed = 0;
  // When the keys were passed on that the client had by its next key, that
  // may still reset for them.
  std::deque<EngineClock::TimePoint> m_resetsOwed;
  // The keys passed on whose acting on is awaited, oldest first.
  struct SurroundingText {
    std::string text;
    unsigned cursor = 0, anchor = 0;
    bool operator==(const SurroundingText&) const = default;
  };
  struct DueKey {
    PassedKey::Kind kind;
    EngineClock::TimePoint passed;
    // The client's text as it was before it acted on the key, with what the
    // engine committed until then (none: not told yet).
    std::optional<SurroundingText> before;
    // Its caret as the key was passed on.
    CaretLocation caret;
    // Whether the key takes the caret to another line in a text of lines.
    bool changesLine = false;
    // Whether the client moves the caret for it from where it draws it.
    bool movesFromDrawnCaret = false;
    // The texts committed after it (before the next key passed on), held
    // until the client has acted on it.
    std::u16string heldAfter;
  };
  std::deque<DueKey> m_due;
  unsigned m_awaitTimer = 0;
  std::deque<Outgoing> m_outgoing;
  // Whether the client is to show taking the last text or key sent (XIM).
  bool m_outgoingTaking = false;
  unsigned m_takingTimer = 0;
  unsigned m_giveBackTimer = 0;
  EngineClock::TimePoint m_lastKey;  // the client's last key
  std::function<bool()> m_resetOnItsWay;
  std::u16string m_handedOverText;
  std::u16string m_owedWord;
  bool m_composing = false;
  bool m_batching = false;
  std::optional<std::u16string> m_pendingPreedit;  // during a key: to be shown before what follows
  std::u16string m_pendingCommit;                  // during a key: committed texts not yet sent
  std::optional<std::u16string> m_sentPreedit;     // what IBus shows (none: not known)
  std::optional<SurroundingText> m_surrounding;
  std::optional<SurroundingText> m_lastTold;  // the client's last report of its text
  // Texts committed whose report (the client tells its text after each one)
  // has not come yet, oldest first.
  std::deque<std::u16string> m_echoesDue;
  CaretLocation m_caret;
  CaretLocation m_wordStart;  // the caret when the shown word began
};

}  // namespace velmor::ime::ibus
