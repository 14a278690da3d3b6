// Creation, activation, deactivation and the settings reactions.
#include "ime/controller/InputController.h"

#include <cstdlib>

#include "ime/controller/ControllerLog.h"
#include "ime/controller/InputClient.h"
#include "ime/controller/InputMethodServer.h"
#include "ime/keymap/KivraKeyMap.h"

namespace velmor::ime {

InputController::InputController(InputMethodServer& server, InputClient& client)
    : server_(server),
      client_(client),
      candidatesWindow_(server.candidatesWindow()),
      preferencesManager_(server.frontEnd().settings, server.preferenceChanges()) {
  const FrontEnd& frontEnd = server_.frontEnd();
  kivraUserDefaults_ = frontEnd.openAppGroup ? frontEnd.openAppGroup() : nullptr;
  if (!kivraUserDefaults_) {
    Log("Failed to create KivraUserDefaults object", {}, LogType::Fault);
    std::abort();
  }
  LogDebug([&] { return "initWithServer: client " + client_.description(); });

  const std::int32_t layoutId = preferencesManager_.keyboardLayoutId();
  keyTranslator_ = server_.options().createKeyTranslator(layoutId);
  kivraUserDefaults_->setInt(kKeyLastSetKeyboardIdKey, layoutId);

  if (std::shared_ptr<Predictor> predictor = server_.predictors().getPredictor()) {
    try {
      if (predictor->getAnnotationsCount() == 0) seedUserDictionary();
    } catch (const std::exception& error) {
      LogDebug([&] { return std::string("Error loading : ") + error.what(); });
    }
  }
  LogDebug("Deleting blank word to reload blacklist");
  if (std::shared_ptr<Predictor> predictor = server_.predictors().getPredictor()) {
    try {
      predictor->remove(u"");
    } catch (const std::exception&) {
    }
  }

  showSuggestionsForCurrentWord_ = setting(kAlwaysShowSuggestionsKey, kDefaultAlwaysShowSuggestions);
  candidatesWindow_.showVertical = setting(kShowSuggestionsVerticallyKey, kDefaultShowSuggestionsVertically);
  if (keyTranslator_ && keyTranslator_->respondsTo(keymap::KeyTranslator::Operation::DeleteInReverseTypingOrder))
    keyTranslator_->wytiwygDeleteInReverseTypingOrder(
        setting(kDeleteInReverseTypingOrderKey, kDefaultDeleteInReverseTypingOrder));
  keymap::EnableAutoPulli();
  if (setting(kDisableAutoPulliKey, kDefaultDisableAutoPulli)) keymap::DisableAutoPulli();
  targetScript_ = ReadString(frontEnd.settings, kTargetScriptKey).value_or(kTamilScriptName) == kBrahmiScriptName
                      ? TARGET_SCRIPT_BRAHMI
                      : TARGET_SCRIPT_TAMIL;
  candidatesWindow_.includeEmojis = setting(kIncludeEmojisKey, kDefaultIncludeEmojis);
  annotationDataType_ = annotationRule();
  preferenceChangeObserver_ =
      server_.preferenceChanges().subscribe([this](std::string_view key) { handlePreferenceChange(key); });
}

InputController::~InputController() = default;

bool InputController::setting(std::string_view key, bool defaultValue) const {
  return ReadBool(server_.frontEnd().settings, key, defaultValue);
}

AnnotationDataType InputController::annotationRule() const {
  if (!setting(kShowAnnotationsKey, kDefaultShowAnnotations)) return ANNOTATION_NONE;
  return preferencesManager_.getAnnotationType() == AnnotationType::Transliteration ? ANNOTATION_TRANSLITERATION
                                                                                    : ANNOTATION_MEANING;
}

void InputController::seedUserDictionary() {
  struct SeedFile {
    const char* resource;
    const char* what;      // for "Loading ..." and "Error loading ..."
    const char* loaded;    // " shortcuts loaded", ...
    const char* fromFile;  // the line before the import
    bool reportMissing;
    std::int64_t (Predictor::*import)(const std::string&);
  };
  static const SeedFile kSeeds[] = {
      {"sys_shortcuts", "Shortcuts", " shortcuts loaded", "   Loading shortcuts from file: ", true,
       &Predictor::importShortcuts},
      {"sys_annotations", "Annotations", " annotations loaded", "   Loading from file: ", false,
       &Predictor::importAnnotations},
      {"sys_blacklist", "Blacklist", " blacklist words loaded", "   Loading from file: ", false,
       &Predictor::importBlacklist},
  };
  for (const SeedFile& seed : kSeeds) {
    std::string lower = seed.what;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    LogDebug("Loading " + lower);
    const std::optional<std::string> path = server_.frontEnd().shell.resourcePath(seed.resource, "txt");
    if (!path) {
      if (seed.reportMissing) LogDebug(lower + " file not found");
      continue;
    }
    LogDebug(seed.fromFile + *path);
    try {
      std::shared_ptr<Predictor> predictor = server_.predictors().getPredictor();
      const std::int64_t count = predictor ? ((*predictor).*seed.import)(*path) : 0;
      LogDebug(std::to_string(count) + seed.loaded);
    } catch (const std::exception& error) {
      LogDebug(std::string("Error loading ") + seed.what + ": " + error.what());
      return;
    }
  }
}

void InputController::activateServer() {
  LogDebug([&] { return "activateServer: client " + client_.description(); });
  globalMonitor_ = true;
  server_.heartbeat().sendIfDue(kivraUserDefaults_, "app_used", "Input method activated");
}

void InputController::deactivateServer() {
  LogDebug([&] { return "deactivateServer: client " + client_.description(); });
  if (windowController_) windowController_->close();
  commitAsTyped();
  globalMonitor_ = false;
  // What this client learned is in the store when another program (the
  // word-list editor) looks next, unless the store stays locked longer.
  if (LearningQueue* learning = server_.predictors().learning())
    learning->drain(server_.options().deactivationDrainLimit);
}

void InputController::handlePreferenceChange(std::string_view key) {
  LogDebug([&] { return "Handling prefernce change notification in InputController for key=" + std::string(key); });
  if (key == kKeyboardLayoutKey) {
    const std::int32_t layoutId = preferencesManager_.keyboardLayoutId();
    if (keyTranslator_ && keyTranslator_->respondsTo(keymap::KeyTranslator::Operation::SetLayout))
      keyTranslator_->setLayout(layoutId);
    kivraUserDefaults_->setInt(kKeyLastSetKeyboardIdKey, layoutId);
  } else if (key == kTargetScriptKey) {
    targetScript_ =
        ReadString(server_.frontEnd().settings, kTargetScriptKey).value_or(kTamilScriptName) == kBrahmiScriptName
            ? TARGET_SCRIPT_BRAHMI
            : TARGET_SCRIPT_TAMIL;
  } else if (key == kShowSuggestionsVerticallyKey) {
    const bool vertical = setting(kShowSuggestionsVerticallyKey, kDefaultShowSuggestionsVertically);
    candidatesWindow_.showVertical = vertical;
    kivraUserDefaults_->setInt(kKeyLastSetVCandidatesKey, vertical ? 1 : 0);
  } else if (key == kIncludeEmojisKey) {
    candidatesWindow_.includeEmojis = setting(kIncludeEmojisKey, kDefaultIncludeEmojis);
  } else if (key == kDeleteInReverseTypingOrderKey) {
    if (keyTranslator_ && keyTranslator_->respondsTo(keymap::KeyTranslator::Operation::DeleteInReverseTypingOrder))
      keyTranslator_->wytiwygDeleteInReverseTypingOrder(
          setting(kDeleteInReverseTypingOrderKey, kDefaultDeleteInReverseTypingOrder));
  } else if (key == kDisableAutoPulliKey) {
    keymap::EnableAutoPulli();
    if (setting(kDisableAutoPulliKey, kDefaultDisableAutoPulli)) keymap::DisableAutoPulli();
  } else if (key == kShowAnnotationsKey || key == kAnnotationTypeKey) {
    annotationDataType_ = annotationRule();
  }
}

}  // namespace velmor::ime
