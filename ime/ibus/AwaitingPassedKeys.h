// What GTK's input modules (GTK 3's, GTK 4's, and either in a widget that
// tells nothing of its text) and Qt's plugin have in common: a key answered
// as not taken is handed back to the application later, on the toolkit's
// own main loop (Qt's, after an accessibility client has seen it), while
// keys typed meanwhile reach the engine first. A text committed for
// them could reach the text before the key acts. So after a key that edits
// the text, moves the caret or ends the line is passed on, the client is
// awaited: texts committed meanwhile are held, shown underlined ahead of the
// word, until the client shows acting on the key (the unit tells what shows
// it), and at the latest kPassedKeyWait after the key.
//
// - A key passed on acts after every text typed before it: where texts are
//   held for an earlier key, its answer is held too (the client acts on a
//   key as its answer comes), until they have gone in. The texts typed
//   after it wait for it in turn: until it shows acting on it where it is
//   awaited, else kAnswerActedOnWithin after its answer went (keys typed at
//   once reach the client before it has come to the first of them).
// - A key awaited that edits or moves the caret may have changed nothing
//   (Left at the start of the text, End at the end of a line) and shown
//   nothing: by the client's next key passed on it has had it, and it is
//   awaited no longer (a reset of its that comes late, within
//   kPassedKeyWait, is still its own). A line end always shows.
// - A key of a kind the client was seen not to act on within the wait is not
//   awaited in this context, until the client shows acting on such a key
//   again.
// - GTK's text views and fields move the caret for an arrow or a page key
//   from where they draw it, after the word shown there: a Left steps
//   inside that word and stays where it was, an Up or Down goes to the
//   word's end's place on the other line. While such a key is awaited in a
//   client that tells its text (and so resets after every move), nothing is
//   shown at its caret, for kHiddenWhileMovingAtMost at most (the client
//   mostly acts on the key well within it): then the texts held and the
//   word show, whatever the client does.
// - A client that tells its text tells it with what it was shown at the
//   caret once it has put that into its field itself (GTK's modules as the
//   field loses the focus, GTK 3's on a click, Qt's plugin): that is no
//   sign of a key acted on, the texts held are in the field with the word,
//   and a reset right after it is the click's. A widget that tells the
//   shown word as part of its text always (LibreOffice, KWrite) tells such a
//   report before its next key too: learned so, a report tells nothing of
//   the kind there.
// - What shows the client acting on a key: its reset (GTK's text fields
//   reset after an edit or a caret move: the oldest key awaited that it may
//   reset for, and every key before it), its caret gone to another line
//   (the oldest key that takes it there), or its text told changed (the
//   oldest key).
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>

#include "ime/ibus/PassedKeys.h"

namespace velmor::ime::ibus {

// How soon after the client showed acting on a key its reset for that key
// comes (it makes both as it handles the key, one message after the other).
inline constexpr std::chrono::milliseconds kResetFollowsAction{100};
// How soon a client acts on a key whose answer has reached it (its next
// turn of its main loop).
inline constexpr std::chrono::milliseconds kAnswerActedOnWithin{100};
// How long the texts held and the word stay out of sight while a key that
// moves the caret from where the client draws it is awaited.
inline constexpr std::chrono::milliseconds kHiddenWhileMovingAtMost{200};

class AwaitingPassedKeys : public PassedKeys {
 public:
  using PassedKeys::PassedKeys;
  ~AwaitingPassedKeys() override;

  void attach() override;
  void handOver() override;
  void clientKey() override;
  bool passOn(const PassedKey& key) override;
  void hold(const std::u16string& text) override { m_due.back().heldAfter += text; }
  std::u16string held() const override;
  bool hidesShown() const override;
  bool awaiting() const override { return !m_due.empty(); }
  void caretMoved(const CaretLocation& was, const CaretLocation& now) override;
  void textTold(const SurroundingText& told, bool complete, const std::optional<SurroundingText>& previous) override;

 protected:
  // Whether a reset may be the client's for a key of this kind.
  virtual bool mayResetAfter(PassedKey::Kind kind) const = 0;
  // Whether the client can show acting on the key (else it is not
  // awaited): by default, a key of a kind it was not seen to ignore.
  virtual bool showsActingOn(const PassedKey& key, bool changesLine) const;
  // Whether the client moves the caret for an arrow or a page key from where
  // it draws it, after the word shown (GTK's texts).
  virtual bool movesFromDrawnCaret() const { return true; }
  // Whether the client resets once for line ends typed one after another
  // with nothing between them, once it has acted on them all (GTK 4, whose
  // caret cannot tell how many lines it went down).
  virtual bool resetCoversLineEndsTogether() const { return false; }
  // Whether the client was seen to reset after a key of this kind.
  bool resetsSeenAfter(PassedKey::Kind kind) const { return m_resetsAfter[Index(kind)]; }

  // A reset right after the client told it put what it was shown into its
  // field: a click's (the word ends there; none otherwise).
  std::optional<ResetMeaning> resetAfterTheWordTaken();
  // Whether the widget tells the shown word as part of its text.
  bool tellsShownWordAsText() const { return m_tellsShownAsText; }
  // What a reset that is the client's for a key passed on does: none when
  // it is none of those (the unit tells what it is then). It learns, too,
  // that the client resets after the last kind of key passed before it.
  std::optional<ResetMeaning> resetForAKey();
  // Ends the awaiting: what is held is in what the client takes or was
  // shown (dropped here); answers held go.
  void stopAwaiting();

 private:
  struct DueKey {
    PassedKey::Kind kind;
    EngineClock::TimePoint passed;
    // The client's text as it was before it acted on the key (none: not
    // known yet).
    std::optional<SurroundingText> before;
    // Its caret as the key was passed on.
    CaretLocation caret;
    // Whether the key takes the caret to another line in a text of lines.
    bool changesLine = false;
    // Whether the client moves the caret for it from where it draws it.
    bool movesFromDrawnCaret = false;
    // Whether the client is awaited to show acting on it (else the texts
    // after it wait a moment after its answer goes).
    bool awaited = false;
    // Whether its answer is held until the texts before it have gone in.
    bool answerHeld = false;
    // When its held answer went (none: not held, or not yet).
    std::optional<EngineClock::TimePoint> answered;
    // The texts committed after it, before the next key passed on.
    std::u16string heldAfter;
  };
  // What the client was last seen to do after each kind of key (indexed by
  // PassedKey::Kind): nothing known, show acting on it, nothing within the
  // wait.
  enum class AfterKey { Unknown, Shows, ShowsNothing };
  static std::size_t Index(PassedKey::Kind kind) { return static_cast<std::size_t>(kind); }

  // The client has shown acting on the oldest key awaited.
  void actedOn(const char* how, bool byItsCaret = false);
  // The oldest key is no longer awaited: the texts held after it go into the
  // field, and the answer of a key whose turn it is now goes.
  void popDue(bool byItsCaret);
  // When the oldest key is awaited no longer.
  std::optional<EngineClock::TimePoint> deadline() const;
  void scheduleExpiry();
  void expired();

  std::deque<DueKey> m_due;
  std::array<AfterKey, 4> m_afterKey{};
  // Whether the client was seen to reset after each kind of key.
  std::array<bool, 4> m_resetsAfter{};
  // The kind of the last key passed on since the client's last reset.
  PassedKey::Kind m_passedSinceReset = PassedKey::Kind::None;
  // When the client last showed acting on a key other than by a reset,
  // until its next key: the reset it makes for that key may follow.
  std::optional<EngineClock::TimePoint> m_actedOn;
  // Keys the client acted on that take the caret to another line whose
  // caret has not been seen there yet: the next line changes are theirs.
  int m_lineChangesOwed = 0;
  // When the keys were passed on that the client had without a reset shown
  // for them, that may still reset for them.
  std::deque<EngineClock::TimePoint> m_resetsOwed;
  unsigned m_expiryTimer = 0;
  unsigned m_showTimer = 0;  // shows what was out of sight
  // The client told its text with what it was shown in it at the caret; it
  // tells the shown word as its text always.
  bool m_shownInItsText = false;
  bool m_tellsShownAsText = false;
};

}  // namespace velmor::ime::ibus
