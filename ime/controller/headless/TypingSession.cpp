#include "ime/controller/headless/TypingSession.h"

#include "ime/controller/PreferenceKeys.h"
#include "ime/controller/headless/HeadlessSession.h"
#include "ime/keymap/KivraKeyMap.h"

namespace velmor::ime::headless {

// Forwards to the caller's translator and notes what it translated. The
// reverse-typing-order flag stays the caller's: the controller does not set it.
class TypingSession::RecordingTranslator final : public keymap::KeyTranslator {
 public:
  explicit RecordingTranslator(keymap::KeyTranslator& inner) : inner_(inner) {}
  RecordingTranslator(const RecordingTranslator&) = delete;
  RecordingTranslator& operator=(const RecordingTranslator&) = delete;

  bool respondsTo(Operation op) const override {
    return op != Operation::DeleteInReverseTypingOrder && inner_.respondsTo(op);
  }
  std::u16string translateCompositionInString(std::u16string_view composition, std::int32_t key,
                                              bool shifted) override {
    return Note(inner_.translateCompositionInString(composition, key, shifted));
  }
  void updateKeyStatesAfterDeleteForLastChar(char32_t c) override { inner_.updateKeyStatesAfterDeleteForLastChar(c); }
  void terminateComposition() override { inner_.terminateComposition(); }
  void setLayout(std::int32_t id) override { inner_.setLayout(id); }
  std::int32_t getLayout() const override { return inner_.getLayout(); }
  std::u16string deleteLastCharInString(std::u16string_view c) override { return inner_.deleteLastCharInString(c); }
  std::u16string cleanupStrayVowelSign(std::u16string_view c) override { return inner_.cleanupStrayVowelSign(c); }
  std::u16string getUnmappedCharFor(std::int32_t key, std::u16string_view composing, bool shifted) override {
    return Note(inner_.getUnmappedCharFor(key, composing, shifted));
  }

  bool translated = false;
  std::u16string result;

 private:
  std::u16string Note(std::u16string text) {
    translated = true;
    result = text;
    return text;
  }
  keymap::KeyTranslator& inner_;
};

namespace {

// A predictor without an engine: no candidates, nothing learned.
class NoEngine final : public Predictor {};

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
    : recorder_(std::make_unique<RecordingTranslator>(translator)) {
  const std::int32_t layout =
      translator.respondsTo(keymap::KeyTranslator::Operation::GetLayout) ? translator.getLayout() : 0;
  HeadlessOptions options;
  // An unnamed slot reads as layout 0 by name: the phonetic layout's rules
  // must not apply there.
  options.settings = {{kKeyboardLayoutKey, layout == 0 ? std::string("Kivra") : LayoutSetting(layout)},
                      {kAlwaysShowSuggestionsKey, false},
                      {kLearnWordsKey, false},
                      {kDisableAutoPulliKey, keymap::KeyMapState().autoPulliEnabled != 0}};
  options.server.predictors.create = [](bool) { return std::make_shared<NoEngine>(); };
  RecordingTranslator* recorder = recorder_.get();
  options.server.createKeyTranslator = [recorder](std::int32_t) -> std::unique_ptr<keymap::KeyTranslator> {
    return std::make_unique<RecordingTranslator>(static_cast<keymap::KeyTranslator&>(*recorder));
  };
  session_ = std::make_unique<HeadlessSession>(std::move(options));
}

TypingSession::~TypingSession() = default;

TypingStep TypingSession::Type(const NotatedKey& key) {
  recorder_->translated = false;
  recorder_->result.clear();
  session_->press(key.event);
  TypingStep step;
  step.key = key.written;
  step.translated = recorder_->translated;
  step.result = recorder_->result;
  step.composition = Composition();
  step.committed = Committed();
  return step;
}

std::vector<TypingStep> TypingSession::TypeAll(const std::vector<NotatedKey>& keys) {
  std::vector<TypingStep> steps;
  steps.reserve(keys.size());
  for (const NotatedKey& key : keys) steps.push_back(Type(key));
  return steps;
}

void TypingSession::Commit() { session_->controller().commitComposition(u"", u"", false); }

std::u16string TypingSession::Composition() const { return session_->controller().typedString(); }

std::u16string TypingSession::Committed() const { return session_->client().text(); }

}  // namespace velmor::ime::headless
