// Creation, activation, deactivation and the settings reactions.
#include "ime/controller/InputController.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "ime/controller/ControllerLog.h"
#include "ime/controller/InputClient.h"
#include "ime/controller/InputMethodServer.h"
#include "ime/controller/UserDictionarySeeds.h"

namespace velmor::ime {

InputController::InputController(InputMethodServer& server, InputClient& client)
    : m_server(server),
      m_client(client),
      m_candidatesWindow(server.candidatesWindow()),
      m_preferencesManager(server.frontEnd().settings, server.preferenceChanges()) {
  // An unset openAppGroup and one that returns null end alike: the process stops here, because the
  // layout line below and handlePreferenceChange use the pointer without testing it.
  const FrontEnd& frontEnd = m_server.frontEnd();
  m_kivraUserDefaults = frontEnd.openAppGroup ? frontEnd.openAppGroup() : nullptr;
  if (!m_kivraUserDefaults) {
    log::Critical(kImeLog, "Failed to create KivraUserDefaults object");
    std::abort();
  }
  log::Debug(kImeLog, [&] { return "initWithServer: client " + m_client.description(); });

  const std::int32_t layoutId = m_preferencesManager.keyboardLayoutId();
  // The factory may return null, so each use of the translator in this file tests it first, then
  // asks respondsTo before calling an operation that not every translator offers.
  m_keyTranslator = m_server.options().createKeyTranslator(layoutId);
  m_kivraUserDefaults->SetUserDefaultInt(support::kKeyLastSetKeyboardId, layoutId);

  // On the engine thread, after the predictor's start (the first controller's
  // job starts it): typing does not wait for either.
  Shell& shell = frontEnd.shell;
  // The paths are looked up here and the job holds its own copy of the list, so on the engine
  // thread it touches neither the shell nor this controller, which may be gone by then.
  const std::vector<SeedFile> seeds =
      FindSeedFiles([&shell](std::string_view name) { return shell.resourcePath(name, "txt"); });
  m_server.predictors().post([seeds](PredictionEngine* predictor) { PrepareUserDictionary(predictor, seeds); });

  m_showSuggestionsForCurrentWord = setting(kAlwaysShowSuggestionsKey, kDefaultAlwaysShowSuggestions);
  m_candidatesWindow.showVertical = setting(kShowSuggestionsVerticallyKey, kDefaultShowSuggestionsVertically);
  if (m_keyTranslator && m_keyTranslator->respondsTo(keymap::KeyTranslator::Operation::DeleteInReverseTypingOrder))
    m_keyTranslator->wytiwygDeleteInReverseTypingOrder(
        setting(kDeleteInReverseTypingOrderKey, kDefaultDeleteInReverseTypingOrder));
  applyAutoPulliSetting();
  // Tamil is the fallback twice over: for a setting that is absent and for a stored name that is
  // not the Brahmi one.
  m_targetScript = ReadString(frontEnd.settings, kTargetScriptKey).value_or(kTamilScriptName) == kBrahmiScriptName
                       ? TARGET_SCRIPT_BRAHMI
                       : TARGET_SCRIPT_TAMIL;
  m_candidatesWindow.includeEmojis = setting(kIncludeEmojisKey, kDefaultIncludeEmojis);
  m_annotationDataType = annotationRule();
  // Subscribed last, so that a change reaches handlePreferenceChange only once the translator, the
  // app group defaults and the values derived from settings are in place.
  m_preferenceChangeObserver =
      m_server.preferenceChanges().subscribe([this](std::string_view key) { handlePreferenceChange(key); });
}

// Defined here because the header only forward-declares SettingsWindow, and unique_ptr needs the
// complete type to delete it.
InputController::~InputController() = default;

bool InputController::setting(std::string_view key, bool defaultValue) const {
  return ReadBool(m_server.frontEnd().settings, key, defaultValue);
}

// The setting is stored negated: "disableAutoPulli" true calls setAutoPulli(false).
void InputController::applyAutoPulliSetting() {
  if (m_keyTranslator && m_keyTranslator->respondsTo(keymap::KeyTranslator::Operation::AutoPulli))
    m_keyTranslator->setAutoPulli(!setting(kDisableAutoPulliKey, kDefaultDisableAutoPulli));
}

// The show setting wins over the type: with annotations off the type is not even read. A type
// other than transliteration counts as meaning.
AnnotationDataType InputController::annotationRule() const {
  if (!setting(kShowAnnotationsKey, kDefaultShowAnnotations)) return ANNOTATION_NONE;
  return m_preferencesManager.getAnnotationType() == AnnotationType::Transliteration ? ANNOTATION_TRANSLITERATION
                                                                                     : ANNOTATION_MEANING;
}

void InputController::activateServer() {
  log::Debug(kImeLog, [&] { return "activateServer: client " + m_client.description(); });
  m_globalMonitor = true;
  m_textBeforeCaret.forget();
  m_server.heartbeat().sendIfDue(m_kivraUserDefaults, "app_used", "Input method activated");
}

void InputController::deactivateServer() {
  log::Debug(kImeLog, [&] { return "deactivateServer: client " + m_client.description(); });
  if (m_windowController) m_windowController->close();
  // Commits before the waits below, so that the learning of this last word is among the work they
  // wait for.
  commitAsTyped();
  // Has to follow the commit, which notes the inserted word as the text before the caret;
  // forgetting first would carry that word into the next activation.
  m_textBeforeCaret.forget();
  m_globalMonitor = false;
  // What this client learned is in the store when another program (the
  // word-list editor) looks next, unless the store stays locked longer. The
  // learning reaches the queue through the engine thread; before the start
  // there is nothing written to wait for.
  PredictorManager& predictors = m_server.predictors();
  if (!predictors.started()) return;
  // One limit covers both waits. With a limit of 200 ms, an engine thread idle after 150 ms leaves
  // the queue 50 ms; a deadline already passed gives zero, not a negative time. If the engine
  // thread is still busy at the limit, the queue is not drained here at all.
  const auto limit = m_server.options().deactivationDrainLimit;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  if (!predictors.waitIdle(limit)) return;
  if (LearningQueue* learning = predictors.learning())
    learning->drain(std::chrono::duration_cast<std::chrono::milliseconds>(
        std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero())));
}

// Only the key arrives, so each branch reads the new value from the settings again. Keys without a
// branch are ignored; kAlwaysShowSuggestionsKey needs none for typing, since typedStringChanged
// reads it at each change of the composition.
void InputController::handlePreferenceChange(std::string_view key) {
  log::Debug(kImeLog,
             [&] { return "Handling prefernce change notification in InputController for key=" + std::string(key); });
  if (key == kKeyboardLayoutKey) {
    const std::int32_t layoutId = m_preferencesManager.keyboardLayoutId();
    // The existing translator is switched in place, not made anew. The layout id is published
    // below even when there is no translator or it cannot switch.
    if (m_keyTranslator && m_keyTranslator->respondsTo(keymap::KeyTranslator::Operation::SetLayout))
      m_keyTranslator->setLayout(layoutId);
    m_kivraUserDefaults->SetUserDefaultInt(support::kKeyLastSetKeyboardId, layoutId);
  } else if (key == kTargetScriptKey) {
    m_targetScript =
        ReadString(m_server.frontEnd().settings, kTargetScriptKey).value_or(kTamilScriptName) == kBrahmiScriptName
            ? TARGET_SCRIPT_BRAHMI
            : TARGET_SCRIPT_TAMIL;
  } else if (key == kShowSuggestionsVerticallyKey) {
    const bool vertical = setting(kShowSuggestionsVerticallyKey, kDefaultShowSuggestionsVertically);
    m_candidatesWindow.showVertical = vertical;
    m_kivraUserDefaults->SetUserDefaultInt(support::kKeyLastSetVCandidates, vertical ? 1 : 0);
  } else if (key == kIncludeEmojisKey) {
    m_candidatesWindow.includeEmojis = setting(kIncludeEmojisKey, kDefaultIncludeEmojis);
  } else if (key == kDeleteInReverseTypingOrderKey) {
    if (m_keyTranslator && m_keyTranslator->respondsTo(keymap::KeyTranslator::Operation::DeleteInReverseTypingOrder))
      m_keyTranslator->wytiwygDeleteInReverseTypingOrder(
          setting(kDeleteInReverseTypingOrderKey, kDefaultDeleteInReverseTypingOrder));
  } else if (key == kDisableAutoPulliKey) {
    applyAutoPulliSetting();
  } else if (key == kShowAnnotationsKey || key == kAnnotationTypeKey) {
    // Both keys run the same rule because the result depends on both: changing the type while
    // annotations are off leaves ANNOTATION_NONE.
    m_annotationDataType = annotationRule();
  }
}

}  // namespace velmor::ime
