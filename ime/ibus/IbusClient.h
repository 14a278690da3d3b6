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
// the texts the engine commits. Two kinds of client lose that order:
// - IBus's XIM server answers the application with a key passed on at once,
//   before it hands on the texts the engine committed while handling it:
//   Return after a word would arrive before the word. In XIM clients a key
//   passed on after a commit is handed on by the engine itself, after the
//   commit (IBus's forward-key-event), and answered as taken.
// - GTK's input modules hand a key passed on back to the application
//   later, on their own main loop. Keys typed meanwhile reach
//   the engine first; texts committed for them would overtake the key, and
//   the application's reset of the input context once it has acted on the
//   key (GTK's text views reset after every edit) comes after them. So after
//   a key that edits the text or moves the caret is passed on, the client is
//   awaited: texts committed meanwhile are held and shown ahead of the word,
//   and the first reset is taken as the client's for that key: no shown text
//   went into the field with it (neither GTK nor IBus commits on such a
//   reset), so the word goes on, and what was held is committed. (The
//   controller ends the word before such a key, but for the page keys that
//   turn the candidates' page: that word goes on where the client's caret
//   went.) What the client told of its text meanwhile was told before it
//   acted on the key, and is not used. The awaiting ends also with the next
//   key passed on (the held texts go before it), or once the client has sent
//   no key for kPassedKeyWait (GTK 4 acts on a key passed on only once it
//   has the answers to the keys typed after it), kPassedKeyWaitAtMost after
//   the key at the latest.
//   Not every client resets after every such key (a terminal never does, a
//   one-line field not after Return): a kind of key after which the client
//   let that time pass without a reset is not awaited in that context again,
//   until a reset follows such a key there. (A click meanwhile, which GTK 3
//   answers by committing the text shown itself, would otherwise be taken
//   for the client's reset, and the held text come twice.)
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ime/controller/InputClient.h"

typedef struct _IBusEngine IBusEngine;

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
// above) once the client sends no more keys: longer than a busy desktop's
// application takes to act on a key; and the longest in all. A client that
// never resets (a terminal) shows the texts committed meanwhile as part of
// the shown word for that long, the first time.
inline constexpr std::chrono::milliseconds kPassedKeyWait{2000};
inline constexpr std::chrono::milliseconds kPassedKeyWaitAtMost{10000};
// How long a context keeps the focus before a word IBus dropped is given
// back to it (see IbusClient::giveBackOwedWord).
inline constexpr std::chrono::milliseconds kFocusSettles{500};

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
             std::function<DocumentLine(std::u16string_view)> documentLineOf = {});

  ~IbusClient() override;
  IbusClient(const IbusClient&) = delete;
  IbusClient& operator=(const IbusClient&) = delete;

  // `clientName` is the name IBus gives the application's side of the
  // context ("xim", "gtk3-im:<program>", ...), when it tells.
  void setClientName(const std::string& clientName);
  // Tells whether a reset is on its way to the engine, not yet handled: the
  // awaiting of a client ends with that reset rather than by time.
  void setResetOnItsWay(std::function<bool()> resetOnItsWay) { m_resetOnItsWay = std::move(resetOnItsWay); }
  // Whether the application is known to leave the shown word to IBus when
  // the context loses the focus (XIM, and any client other than GTK's and
  // Qt's input modules, which put it into the field themselves); false while
  // IBus has not named the client.
  bool leavesTheWordToIbus() const { return m_leavesTheWordToIbus; }
  // The engine that now serves this context (none while it has no focus).
  void attach(IBusEngine* engine) {
    stopAwaiting();
    stopGivingBack();
    m_held.clear();
    m_passedSinceReset = PassedKey::Kind::None;
    m_engine = engine;
    m_handedOver = false;
    m_sentPreedit.reset();
    m_surrounding.reset();
  }
  IBusEngine* engine() const { return m_engine; }
  // Between these two calls IBus has taken the shown word (the context lost
  // the focus, was reset, or the engine was switched off): insertions and
  // preedit changes are not sent.
  void handOver() {
    // Texts held for a client awaited are part of the preedit it takes.
    stopAwaiting();
    m_held.clear();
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
  void beginKey() {
    // A key from the client: the focus is with it.
    if (!m_owedWord.empty()) sendOwedWord();
    m_lastKey = std::chrono::steady_clock::now();
    m_batching = true;
    m_committedThisKey = false;
  }
  void endKey();
  // The key being handled goes on to the application. True when the engine
  // has taken it to hand on itself (in an XIM client, after what the key
  // committed): the key is then answered as taken.
  bool passOn(const PassedKey& key);
  // Whether the engine awaits the client acting on a key passed on.
  bool awaitingClient() const { return m_awaitingClient; }
  // The client reset its context. True when it was awaited: it has acted on
  // the key passed on; the word goes on, and what was held is committed.
  bool clientReset();
  // Whether a reset of the client's (one that is not the awaited client's)
  // drops the word shown, so that the engine commits it: GTK 4's input
  // module neither commits it itself nor leaves it to IBus, even on a click.
  bool dropsShownWordOnReset() const { return m_dropsShownWordOnReset; }

  void setMarkedText(const std::u16string& text, TextRange selection, TextRange replacement) override;
  // The preedit IBus is given is the committable text: IBus inserts it by
  // itself when the context loses the focus or is reset.
  void setMarkedTextAndCommittable(const std::u16string& text, const std::u16string& committable, TextRange selection,
                                   TextRange replacement) override;
  void insertText(const std::u16string& text, TextRange replacement) override;
  std::optional<Rect> lineRectForCharacter(std::size_t index) override;
  // The text before the caret of the surrounding text IBus last gave for
  // this context since it gained the focus; none before that, when the
  // client does not offer surrounding text (XIM), or while the client is
  // awaited (it told its text before acting on the key passed on).
  std::optional<std::u16string> textBeforeCaret() override;
  std::string description() const override { return m_description; }

  // Tells IBus that the engine uses the surrounding text: a client that
  // offers it then sends it before each key.
  void askForSurroundingText();
  // The client's surrounding text (UTF-8), the caret and the selection's
  // anchor in characters.
  void setSurroundingText(std::string text, unsigned cursor, unsigned anchor);

 private:
  void updatePreedit(const std::u16string& word);
  void commit(const std::u16string& text);
  void sendPreedit(const std::u16string& text);
  void sendCommit(const std::u16string& text);
  // Sends what the key has collected so far.
  void flushKey();
  void awaitClient(PassedKey::Kind kind);
  void stopAwaiting();
  // Ends the awaiting: the word shown alone, the held texts committed.
  void releaseHeld();
  static int AwaitEnded(void* self);
  void sendOwedWord();
  void stopGivingBack();

  std::string m_description;
  std::function<double()> m_primaryHeight;
  std::function<DocumentLine(std::u16string_view)> m_documentLineOf;
  std::u16string m_markedText;  // the word shown, as IBus shows it
  IBusEngine* m_engine = nullptr;
  bool m_handedOver = false;
  bool m_leavesTheWordToIbus = false;
  bool m_forwardsPassedKeys = false;   // XIM
  bool m_reinjectsPassedKeys = false;  // GTK's input modules
  bool m_dropsShownWordOnReset = false;
  bool m_committedThisKey = false;
  bool m_awaitingClient = false;
  PassedKey::Kind m_awaited = PassedKey::Kind::None;
  // The kind of the last key passed on since the client's last reset.
  PassedKey::Kind m_passedSinceReset = PassedKey::Kind::None;
  // The kinds of key after which the client was seen not to reset (indexed
  // by Kind).
  std::array<bool, 4> m_noResetAfter{};
  std::u16string m_held;  // committed while the client is awaited, not sent yet
  unsigned m_awaitTimer = 0;
  unsigned m_giveBackTimer = 0;
  std::chrono::steady_clock::time_point m_awaitStart;
  std::chrono::steady_clock::time_point m_lastKey;  // the client's last key
  std::function<bool()> m_resetOnItsWay;
  std::u16string m_handedOverText;
  std::u16string m_owedWord;
  bool m_composing = false;
  bool m_batching = false;
  std::optional<std::u16string> m_pendingPreedit;  // during a key: to be shown before what follows
  std::u16string m_pendingCommit;                  // during a key: committed texts not yet sent
  std::optional<std::u16string> m_sentPreedit;     // what IBus shows (none: not known)
  struct SurroundingText {
    std::string text;
    unsigned cursor = 0, anchor = 0;
  };
  std::optional<SurroundingText> m_surrounding;
  CaretLocation m_caret;
  CaretLocation m_wordStart;  // the caret when the shown word began
};

}  // namespace velmor::ime::ibus
