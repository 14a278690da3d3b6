/*
 * Runs keys through a real controller in a headless session and reports what each one did. The
 * constructor wires the caller's translator in behind a recorder and derives the settings from it.
 * Type then clears the recorder, presses the key and gathers the recorder's notes, the
 * controller's composition and the client's text into one step. Because the recorder and session
 * carry over between calls, the result of a key depends on the keys before it.
 */
#include "ime/controller/headless/TypingSession.h"

#include "ime/controller/PreferenceKeys.h"
#include "ime/controller/headless/HeadlessSession.h"

namespace velmor::ime::headless {

// Forwards to the caller's translator and notes what it translated. The
// reverse-typing-order flag stays the caller's: the controller does not set it.
class TypingSession::RecordingTranslator final : public keymap::KeyTranslator {
 public:
  // Only a reference is kept, so the wrapped translator must outlive this object.
  explicit RecordingTranslator(keymap::KeyTranslator& inner) : m_inner(inner) {}
  RecordingTranslator(const RecordingTranslator&) = delete;
  RecordingTranslator& operator=(const RecordingTranslator&) = delete;

  bool respondsTo(Operation op) const override {
    return op != Operation::DeleteInReverseTypingOrder && m_inner.respondsTo(op);
  }
  std::u16string translateCompositionInString(std::u16string_view composition, std::int32_t key,
                                              bool shifted) override {
    return Note(m_inner.translateCompositionInString(composition, key, shifted));
  }
  // Calls that go straight through, such as the deletions, leave the notes alone; a key handled
  // only by these reports translated as false.
  void updateKeyStatesAfterDeleteForLastChar(char32_t c) override { m_inner.updateKeyStatesAfterDeleteForLastChar(c); }
  void terminateComposition() override { m_inner.terminateComposition(); }
  void setLayout(std::int32_t id) override { m_inner.setLayout(id); }
  std::int32_t getLayout() const override { return m_inner.getLayout(); }
  void setAutoPulli(bool enabled) override { m_inner.setAutoPulli(enabled); }
  bool autoPulli() const override { return m_inner.autoPulli(); }
  std::u16string deleteLastCharInString(std::u16string_view c) override { return m_inner.deleteLastCharInString(c); }
  std::u16string cleanupStrayVowelSign(std::u16string_view c) override { return m_inner.cleanupStrayVowelSign(c); }
  std::u16string getUnmappedCharFor(std::int32_t key, std::u16string_view composing, bool shifted) override {
    return Note(m_inner.getUnmappedCharFor(key, composing, shifted));
  }
  void setPrecedingText(std::u16string_view text) override { m_inner.setPrecedingText(text); }

  // Both fields describe the time since Type last cleared them. If one key causes several
  // translations, the result is that of the last.
  bool translated = false;
  std::u16string result;

 private:
  std::u16string Note(std::u16string text) {
    translated = true;
    result = text;
    return text;
  }
  keymap::KeyTranslator& m_inner;
};

namespace {

// A predictor without an engine: no candidates, nothing learned.
class NoEngine final : public PredictionEngine {};

// The setting naming the translator's layout. What matters to the controller
// is whether it is the phonetic layout; a slot no setting names counts as a
// layout of its own.
std::string LayoutSetting(std::int32_t layoutId) {
  for (const KeyboardLayoutName& layout : KeyboardLayoutNames())
    if (layout.id == layoutId) return std::string(layout.name);
  return "unnamed layout " + std::to_string(layoutId);
}

}  // namespace

TypingSession::TypingSession(keymap::KeyTranslator& translator)
    : m_recorder(std::make_unique<RecordingTranslator>(translator)) {
  // A translator that cannot report its layout is treated as layout 0.
  const std::int32_t layout =
      translator.respondsTo(keymap::KeyTranslator::Operation::GetLayout) ? translator.getLayout() : 0;
  HeadlessOptions options;
  // An unnamed slot reads as layout 0 by name: the phonetic layout's rules
  // must not apply there.
  options.settings = {{kKeyboardLayoutKey, layout == 0 ? std::string("Kivra") : LayoutSetting(layout)},
                      {kAlwaysShowSuggestionsKey, false},
                      {kLearnWordsKey, false},
                      {kDisableAutoPulliKey, !translator.autoPulli()}};
  options.server.predictors.create = [](bool) { return std::make_shared<NoEngine>(); };
  RecordingTranslator* recorder = m_recorder.get();
  // The session receives a second recorder wrapped around m_recorder, which it can own and destroy
  // without touching the first. Its calls pass through m_recorder, where Type reads them. The
  // captured raw pointer stays valid because m_recorder is declared before m_session and is
  // therefore destroyed after it.
  options.server.createKeyTranslator = [recorder](std::int32_t) -> std::unique_ptr<keymap::KeyTranslator> {
    // The cast selects the wrapping constructor; without it the argument would match the deleted
    // copy constructor.
    return std::make_unique<RecordingTranslator>(static_cast<keymap::KeyTranslator&>(*recorder));
  };
  m_session = std::make_unique<HeadlessSession>(std::move(options));
}

// Defined here because the header only forward-declares the two types held by unique_ptr, and
// deleting them needs their full definitions.
TypingSession::~TypingSession() = default;

TypingStep TypingSession::Type(const NotatedKey& key) {
  // Clearing must come before the press, or a key that is never translated would report the
  // previous key's result.
  m_recorder->translated = false;
  m_recorder->result.clear();
  m_session->press(key.event);
  TypingStep step;
  step.key = key.written;
  step.translated = m_recorder->translated;
  step.result = m_recorder->result;
  step.composition = Composition();
  // This is the client's whole text so far, not just what this key added.
  step.committed = Committed();
  return step;
}

std::vector<TypingStep> TypingSession::TypeAll(const std::vector<NotatedKey>& keys) {
  std::vector<TypingStep> steps;
  steps.reserve(keys.size());
  // Steps come back in key order, and whatever is still being composed at the end stays
  // uncommitted.
  for (const NotatedKey& key : keys) steps.push_back(Type(key));
  return steps;
}

void TypingSession::Commit() { m_session->controller().commitComposition(u"", u"", false); }

std::u16string TypingSession::Composition() const { return m_session->controller().typedString(); }

std::u16string TypingSession::Committed() const { return m_session->client().text(); }

// The reference follows the client's own list, so copy it to compare the state before and after
// further keys.
const std::vector<std::u16string>& TypingSession::Insertions() const { return m_session->client().insertions(); }

// Only the client is emptied; a composition in progress stays with the controller.
void TypingSession::ForgetCommitted() { m_session->client().clear(); }

void TypingSession::OfferSurroundingText(bool offer) { m_session->client().offerSurroundingText(offer); }

}  // namespace velmor::ime::headless
