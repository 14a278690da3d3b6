// Typing a written key sequence through the input controller with a given
// key translator and no prediction engine, as the layouts' tests and the
// layouts' typing tool do: each key goes through the controller's handlers,
// the keys the layout translates change the composition, other keys commit
// it and reach the client (HeadlessClient: printable keys are typed, Return
// starts a line, Backspace deletes in the committed text), and an
// Option-layer key gives its character and commits.
//
// The key notation is KeyNotation.h's ("n a n d r i", <BS>, <SPACE>, <TAB>,
// <RET>, <OPT:k>, <OPT-SHIFT:k>, ...).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ime/controller/headless/KeyNotation.h"
#include "ime/keymap/KeyTranslator.h"

namespace velmor::ime::headless {

class HeadlessSession;

struct TypingStep {
  std::string key;             // as written
  bool translated = false;     // the translator was asked for the key
  std::u16string result;       // the translator's result (marker included)
  std::u16string composition;  // after the key
  std::u16string committed;    // the client's text after the key
};

class TypingSession {
 public:
  // The controller takes `translator` as it is: its layout, and its
  // reverse-typing-order flag; the key map's automatic pulli stays as set.
  explicit TypingSession(keymap::KeyTranslator& translator);
  ~TypingSession();

  TypingStep Type(const NotatedKey& key);
  std::vector<TypingStep> TypeAll(const std::vector<NotatedKey>& keys);
  // Commits the composition (a trailing waiting left sign is dropped first).
  void Commit();

  std::u16string Composition() const;
  std::u16string Committed() const;
  // Every text the controller inserted into the client, in order, since the
  // session began or ForgetCommitted().
  const std::vector<std::u16string>& Insertions() const;
  // Empties the client's text and its list of insertions.
  void ForgetCommitted();
  // Whether the client tells the controller its text (surrounding text, as
  // by default) or not (as an XIM client).
  void OfferSurroundingText(bool offer);
  std::u16string Text() const { return Committed() + Composition(); }

 private:
  class RecordingTranslator;
  std::unique_ptr<RecordingTranslator> m_recorder;
  std::unique_ptr<HeadlessSession> m_session;
};

}  // namespace velmor::ime::headless
