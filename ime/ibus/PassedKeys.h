// What becomes of a key the engine passes on to the application, for one
// kind of client. The key must reach the application in its place among the
// texts the engine commits, and do there what it does without an input
// method; how IBus lets the engine make sure of that depends on the input
// module the application has, so each kind of client has its own rules, in
// one unit each:
// - XimPassedKeys: IBus's XIM server (xterm, urxvt, other X programs).
// - QtPassedKeys: Qt's own IBus plugin (Qt 5 and Qt 6).
// - Gtk3PassedKeys: GTK 3's module in a widget that tells its text.
// - Gtk4PassedKeys: GTK 4's module.
// - SilentPassedKeys: GTK's module in a widget that tells nothing of its
//   text (a browser's page, a terminal).
// IbusClient keeps what is common to them (the word shown, the texts
// committed, the caret, the client's text) and asks its unit, chosen from
// what the client tells of itself (KindOfClient), what to do with each key
// passed on, each reset and each report of the caret and the text.
//
// What every unit keeps to:
// - A key passed on acts after every text committed before it: a text held
//   for an earlier key goes in before the key is answered.
// - A word typed is always in sight: in the text, or shown underlined at the
//   caret (the texts held ahead of the word).
// - A text held goes in once the client shows acting on the key it waits
//   for, and at the latest kPassedKeyWait after that key; a key the client
//   was seen never to act on holds nothing.
// - A reset is the client's own for a key only where the client makes one
//   for such keys; any other is a click, and the word ends where it was
//   typed, once.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ime/ibus/ContextPort.h"

namespace velmor::ime::ibus {

// A caret location as IBus reports it: screen pixels, y downwards.
struct CaretLocation {
  int x = 0, y = 0, width = 0, height = 0;
};

// A key the engine passes on to its client, as IBus gave it.
struct PassedKey {
  std::uint32_t keyval = 0, keycode = 0, state = 0;
  // What a text field does with it: nothing (a modifier key's own press),
  // ends the line (Return), edits the text or moves the caret (Tab,
  // Backspace, Delete, the arrows, Home, End, the pages, alone or with
  // Shift or Control), or something else (a character typed in English
  // mode, Escape, function keys, Control shortcuts, and any key with Alt or
  // Super held, which GTK's and Qt's text fields do not bind).
  enum class Kind { None, LineEnd, Edit, Other };
  Kind kind = Kind::None;
};

// The client's text as it tells it (UTF-8; the caret and the selection's
// anchor in characters).
struct SurroundingText {
  std::string text;
  unsigned cursor = 0, anchor = 0;
  bool operator==(const SurroundingText&) const = default;
};

// What the engine sends the client, in the order it goes.
struct Outgoing {
  enum class Kind { Preedit, Commit, Key };
  Kind kind;
  std::u16string text;
  std::uint32_t keyval = 0, keycode = 0, state = 0;
};

// How long a text held for a key passed on waits, at most, for the client
// to show acting on that key: longer than a busy desktop's application takes
// to act on a key, short enough that a word reaches the text while the
// person still looks at it.
inline constexpr std::chrono::milliseconds kPassedKeyWait{2000};

// The kinds of client, by the input module that talks to IBus.
enum class ClientKind { Xim, Qt, Gtk3, Gtk4, Silent };
const char* NameOf(ClientKind kind);

// What a client tells of itself: the name IBus gives it (none in the window
// that had the focus as the engine started), its capabilities (IBus's
// IBUS_CAP_ flags) and whether its caret is a whole window (GTK 4 on X11).
struct ClientTraits {
  std::optional<std::string> name;
  unsigned capabilities = 0;
  bool wholeWindowCaret = false;
};
ClientKind KindOfClient(const ClientTraits& traits);

// What a unit does to its client, through IbusClient.
class ClientSide {
 public:
  virtual ~ClientSide() = default;
  virtual EngineClock& clock() const = 0;
  // Sends to the client now, through IBus.
  virtual void deliver(const Outgoing& outgoing) = 0;
  // Sends what the key being handled has committed and shown so far.
  virtual void flush() = 0;
  // Texts held go into the field: the word alone shown, then they are
  // committed.
  virtual void commitHeld(const std::u16string& text) = 0;
  // What is to be shown (the texts held and the word) changed: it is shown.
  virtual void refreshShown() = 0;
  // What the client is shown (the texts held and the word), and whether
  // IBus has it as shown.
  virtual std::u16string shown() const = 0;
  virtual bool shownSent() const = 0;
  // The client's text as it last told it, when that holds every text
  // committed to it (none: texts on their way, or never told).
  virtual std::optional<SurroundingText> currentText() const = 0;
  // The caret the client last told.
  virtual CaretLocation caret() const = 0;
  // Whether the client offers its text (IBUS_CAP_SURROUNDING_TEXT).
  virtual bool tellsItsText() const = 0;
  // Whether a reset from the client has reached the engine's connection and
  // is still to be handled (its main loop is behind).
  virtual bool resetOnItsWay() const = 0;
  // The answer to the key being passed on is held, with the answers to the
  // keys after it, until releaseAnswer (one for each hold, in order): the
  // client acts on a key as its answer reaches it.
  virtual void holdAnswer() = 0;
  virtual void releaseAnswer() = 0;
};

// What a reset from the client means.
enum class ResetMeaning {
  // The client's own, made as it acted on a key passed on: IBus dropped its
  // copy of the word shown, which is shown anew and goes on.
  ForAKey,
  // A click: the client (or IBus) has put the shown word into the field
  // where it was typed; the word ends there, and is not committed again.
  WordTaken,
  // A click in a client that drops the shown word on a reset: the engine
  // commits it, and the word ends.
  WordDropped,
};

class PassedKeys {
 public:
  explicit PassedKeys(ClientSide& side) : m_side(side) {}
  virtual ~PassedKeys() = default;
  PassedKeys(const PassedKeys&) = delete;
  PassedKeys& operator=(const PassedKeys&) = delete;

  virtual ClientKind kind() const = 0;
  // Whether the engine hands the keys it passes on to the client itself
  // (answered as taken; the client then gets no release from IBus).
  virtual bool handsKeysOn() const { return false; }
  // Whether the client leaves the shown word to IBus when the context loses
  // the focus (IBus may drop it when another context took the focus first).
  virtual bool leavesTheWordToIbus() const { return false; }
  // Whether the client puts its own copy of the shown word into the field
  // whenever it lets the word go (a click, the focus moving): IBus is then
  // shown the word as one to clear, never to commit.
  virtual bool commitsShownWordItself() const { return false; }

  // The focus came to the context: nothing is awaited from before.
  virtual void attach() {}
  // The context loses the focus, or IBus takes the shown word: what is held
  // is part of what is shown, and goes with it.
  virtual void handOver() {}
  // A key from the client begins: it has acted on what it was sent before.
  virtual void clientKey() {}
  // The key being handled goes on to the application; true when the engine
  // hands it on itself, after what the key committed and showed.
  virtual bool passOn(const PassedKey& key) = 0;
  // The engine took the key being handled (the application never sees its
  // press).
  virtual void taken(const PassedKey& key) { (void)key; }
  // Whether the answer to a key passed on, as not taken, waits for the
  // client's next call (`textsUntold`: texts committed to it that it has not
  // told back yet).
  virtual bool answerAwaitsClient(bool textsUntold) const {
    (void)textsUntold;
    return false;
  }
  // Holding a text committed while a key is awaited (see awaiting).
  virtual void hold(const std::u16string& text) { (void)text; }
  // The texts held, oldest first.
  virtual std::u16string held() const { return {}; }
  // Whether nothing is to be shown at the client's caret for now (the texts
  // held and the word wait out of sight).
  virtual bool hidesShown() const { return false; }
  // Whether a key passed on is awaited: texts committed now are held, and
  // the client's text as told may be from before it acts on that key.
  virtual bool awaiting() const { return false; }
  virtual ResetMeaning reset() = 0;
  // The client told its caret (`was`: the one before).
  virtual void caretMoved(const CaretLocation& was, const CaretLocation& now) {
    (void)was;
    (void)now;
  }
  // The client told its text; `previous` is the report before it, when it
  // too held every text committed.
  // The client told its text: `complete` when it holds every text
  // committed to it; `previous` is the last complete report before it.
  virtual void textTold(const SurroundingText& told, bool complete, const std::optional<SurroundingText>& previous) {
    (void)told;
    (void)complete;
    (void)previous;
  }
  // A key the engine handed on came back from the client, which took it for
  // one typed: it goes on to the application again, untouched (answered as
  // not taken).
  virtual void keyCameBack() {}
  // Sends to the client, in order; a unit may pace what goes.
  virtual void send(const Outgoing& outgoing) { m_side.deliver(outgoing); }
  // Sends everything still waiting, at once (the focus is about to go).
  virtual void sendAll() {}

 protected:
  ClientSide& side() { return m_side; }
  const ClientSide& side() const { return m_side; }

 private:
  ClientSide& m_side;
};

// The unit for a kind of client; `leavesTheWordToIbus` for a client that
// takes the keys handed on (IBus's XIM server does, GTK's module in its
// synchronous mode does not).
std::unique_ptr<PassedKeys> MakePassedKeys(ClientKind kind, ClientSide& side, bool leavesTheWordToIbus);

// Geometry the units share: whether a location is no caret (all zero), a
// baseline (an XIM spot), and how many lines the caret went across (none
// where either report is no line).
bool IsNoCaret(const CaretLocation& caret);
bool IsBaseline(const CaretLocation& caret);
int LinesMoved(const CaretLocation& was, const CaretLocation& now);

}  // namespace velmor::ime::ibus
