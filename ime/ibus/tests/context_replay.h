// Replays what IBus told the engine for one input context, as recorded from
// a real application, against the engine's handling of a context
// (ContextSession: IbusClient and a controller over a stand-in prediction
// engine), on a clock the replay moves itself; and keeps the application's
// text as the application makes it from what the engine sends.
//
// A sequence is a text of lines ('#' starts a comment):
//   client <name>        the name IBus gives the client (none: not named)
//   caps <n>             its capabilities (IBus's IBUS_CAP_ flags)
//   kind gtk3|gtk4|qt|xim  how the application acts (below)
//   field single|multi|terminal  a one-line field (Return activates it), a
//                        text, or a terminal's line (the keys move its caret
//                        whatever it shows at the caret)
//   expect "<text>"      the application's text at the end (C escapes)
//   then one event a line, at its time in milliseconds from the start:
//   <ms> focus-in | focus-out | reset | caps <n> | caret <x> <y> <w> <h>
//   <ms> key <name>      a key press by its keysym's name, with
//                        modifiers before it ("ctrl+Left", "shift+Tab")
//   <ms> text "<text>" <cursor> <anchor>   the client tells its text
//   <ms> acts            the application acts on the oldest key it was
//                        answered as not taken for and has not acted on
//                        (where the engine holds that answer, once it
//                        goes)
//   <ms> takes           the shown word goes into the text where the caret
//                        is, by the toolkit's or IBus's hand (GTK's modules
//                        as the field loses the focus, GTK 3's on a click;
//                        IBus for XIM and Qt as the focus leaves)
//   <ms> click <index>   a click puts the caret before that character
//   <ms> comes-back      the client sends the last key handed on to it
//                        (forwarded) back to the engine as if typed, with
//                        the state it was handed on with as X's key events
//                        keep it (its low 16 bits), as Xlib's XIM client
//                        does with an event the input method sent it: it
//                        had not acted on that key, and the text is as if
//                        it had never come
//   <ms> check "<text>"  the application's text is this at that time
//   <ms> shows "<text>"  the word it shows (underlined) is this then
// While it runs, what the application shows is watched every few
// milliseconds, as a person looks at it: the word being typed is always in
// sight (at the caret, underlined; out of sight only while a key that moves
// the caret is awaited, for kHiddenWhileMovingAtMost), and no text typed
// stays underlined ahead of it, out of the text, for longer than the engine
// waits for a key passed on. What is seen otherwise is a mismatch.
// How the application acts: a key answered as not taken reaches GTK's text
// later, at the "acts" the sequence names (it was seen there: the
// application's reset, its caret, its text); Qt's at once, unless the
// sequence names when (it has "acts" steps); XIM's at once, ahead of the
// texts committed while the key was handled. A forwarded key reaches the
// text at once (until it comes back).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ime/controller/headless/HeadlessSession.h"
#include "ime/ibus/ContextPort.h"
#include "ime/ibus/ContextSession.h"

namespace velmor::ime::ibus::testing {

// A clock the test moves: timers run as it passes their time.
class ManualClock final : public EngineClock {
 public:
  TimePoint now() const override { return m_now; }
  unsigned schedule(std::chrono::milliseconds after, std::function<void()> task) override;
  void cancel(unsigned id) override { m_tasks.erase(id); }
  // Runs every timer due until `time`, in the order of their times.
  void advanceTo(TimePoint time);
  void advance(std::chrono::milliseconds by) { advanceTo(m_now + by); }

 private:
  struct Task {
    TimePoint due;
    std::function<void()> task;
  };
  TimePoint m_now{};
  unsigned m_next = 1;
  std::map<unsigned, Task> m_tasks;
};

// The application's text, as it makes it.
class ApplicationText {
 public:
  enum class Kind { Gtk3, Gtk4, Qt, Xim };
  // `terminal`: a terminal's line, whose caret the keys move whatever the
  // terminal shows at it.
  ApplicationText(Kind kind, bool singleLine, bool terminal = false)
      : m_kind(kind), m_singleLine(singleLine), m_terminal(terminal) {}

  Kind kind() const { return m_kind; }
  void commit(const std::u32string& text);
  void showPreedit(const std::u32string& text) { m_preedit = text; }
  // A key acts on the text (its keysym and modifiers): as a GTK or Qt text
  // does, where Alt and Super bind nothing, Control+A selects the whole
  // text, and the other keys act as with no modifier.
  void act(std::uint32_t keyval, std::uint32_t state);
  // The shown word goes into the text where the caret is.
  void takeShownWord();
  void placeCaret(std::size_t index);
  const std::u32string& text() const { return m_text; }
  const std::u32string& preedit() const { return m_preedit; }

 private:
  Kind m_kind;
  bool m_singleLine;
  bool m_terminal;
  std::u32string m_text;
  std::size_t m_caret = 0;
  // The whole text is selected (Control+A): what is typed or deleted next
  // replaces it.
  bool m_allSelected = false;
  void replaceSelection();
  std::u32string m_preedit;
};

class ContextReplay final : public ContextPort {
 public:
  struct Step {
    std::chrono::milliseconds at;
    std::string what;
    std::vector<std::string> arguments;
  };
  struct Sequence {
    std::string name;
    std::string clientName;
    unsigned capabilities = 0;
    ApplicationText::Kind kind = ApplicationText::Kind::Gtk3;
    bool singleLine = false;
    bool terminal = false;
    std::string expected;
    std::vector<Step> steps;
  };
  // Reads a sequence; throws std::runtime_error with the line at fault.
  static Sequence Read(const std::filesystem::path& file);
  static Sequence Parse(const std::string& text, const std::string& name = "sequence");

  explicit ContextReplay(const Sequence& sequence);
  ~ContextReplay() override;

  // Runs every step, then lets `settle` pass (timers run).
  void run(std::chrono::milliseconds settle = std::chrono::seconds(15));
  // Runs the steps not run yet up to `at` from the start; what the engine
  // sent so far (the transcript).
  const std::string& runUntil(std::chrono::milliseconds at);
  // Lets `time` pass after the steps taken (timers run).
  void settle(std::chrono::milliseconds time);
  // The application's text (UTF-8).
  std::string text() const;
  // What the engine sent, one line each ("commit <text>", "preedit
  // <text>", "forward <keyval>", "answer <keyval> taken|not taken"), with
  // the steps between them: for failure messages.
  const std::string& transcript() const { return m_transcript; }
  // The checks of the application's text that failed, one line each.
  const std::string& mismatches() const { return m_mismatches; }
  ContextSession& session() { return *m_session; }
  ManualClock& clock() { return m_clock; }
  void step(const Step& step);

  // ContextPort
  void showPreedit(const std::u16string& text, bool ibusCommitsIt) override;
  void commitText(const std::u16string& text) override;
  void forwardKey(std::uint32_t keyval, std::uint32_t keycode, std::uint32_t state) override;
  void requireSurroundingText() override {}

 private:
  const Sequence& m_sequence;
  ManualClock m_clock;
  std::unique_ptr<headless::HeadlessSession> m_headless;
  std::unique_ptr<ContextSession> m_session;
  ApplicationText m_application;
  // Keys answered as not taken that the application has yet to act on.
  struct Key {
    std::uint32_t keyval, state;
  };
  std::vector<Key> m_unacted;
  // A key from the client (a key typed, or one that came back).
  void clientKey(std::uint32_t keyval, std::uint32_t keycode, std::uint32_t state);
  // Applies a change to the application's text, and to the text as it is
  // without the last key forwarded.
  void apply(const std::function<void(ApplicationText&)>& change);
  // The last key forwarded, and the application's text without it (none
  // once it came back).
  struct Forwarded {
    std::uint32_t keyval, keycode, state;
  };
  std::optional<Forwarded> m_lastForwarded;
  std::optional<ApplicationText> m_withoutLastForwarded;
  // Keys whose answers the engine holds, by hold, oldest first; and the
  // application's acts recorded before the answer went here.
  std::vector<std::vector<Key>> m_heldAnswers;
  int m_actsDue = 0;
  // The sequence tells when the application acts on each key (a Qt
  // application whose keys an accessibility client holds up).
  bool m_actsRecorded = false;
  void answerReleased();
  void actOnOldest();
  // Looks at what the application shows, and looks again a moment later.
  void watch();
  bool m_focused = false;
  // Since when the word being typed is out of sight (none: in sight).
  std::optional<EngineClock::TimePoint> m_wordOutOfSight;
  // The oldest text underlined ahead of the word, and since when.
  std::u32string m_heldSeen;
  EngineClock::TimePoint m_heldSince{};
  bool m_outOfSightTold = false, m_heldTooLongTold = false;
  // Texts committed while the current key is handled (XIM's key reaches
  // the application before them).
  bool m_inKey = false;
  std::vector<std::u32string> m_keyCommits;
  EngineClock::TimePoint m_start;
  std::size_t m_nextStep = 0;  // the first step runUntil has not run
  std::string m_transcript;
  std::string m_mismatches;
};

}  // namespace velmor::ime::ibus::testing
