#include "ime/controller/PreferencesManager.h"

#include <type_traits>

namespace velmor::ime {
namespace {

SettingValue Stored(const std::string& text) { return text; }
SettingValue Stored(bool value) { return value; }
SettingValue Stored(CandidateWindowSize size) { return std::string(RawText(size)); }
SettingValue Stored(AnnotationType type) { return std::string(RawText(type)); }

}  // namespace

PreferencesManager::PreferencesManager(SettingsStorage& storage, PreferenceChanges& changes)
    : storage_(storage), changes_(changes) {
  keyboardLayout_ = ReadString(storage, kKeyboardLayoutKey).value_or("Kivra");
  targetScript_ = ReadString(storage, kTargetScriptKey).value_or(kTamilScriptName);
  alwaysShowSuggestions_ = ReadBool(storage, kAlwaysShowSuggestionsKey, kDefaultAlwaysShowSuggestions);
  showSuggestionsVertically_ = ReadBool(storage, kShowSuggestionsVerticallyKey, kDefaultShowSuggestionsVertically);
  includeEmojisInSuggestions_ = ReadBool(storage, kIncludeEmojisKey, kDefaultIncludeEmojis);
  learnWordsAsIType_ = ReadBool(storage, kLearnWordsKey, kDefaultLearnWords);
  deleteInReverseTypingOrder_ = ReadBool(storage, kDeleteInReverseTypingOrderKey, kDefaultDeleteInReverseTypingOrder);
  showAnnotations_ = ReadBool(storage, kShowAnnotationsKey, kDefaultShowAnnotations);
  showUserWordsInColor_ = ReadBool(storage, kShowUserWordsInColorKey, kDefaultShowUserWordsInColor);
  spaceCommitsBestWord_ = ReadBool(storage, kSpaceCommitsBestWordKey, kDefaultSpaceCommitsBestWord);
  disableAutoPulli_ = ReadBool(storage, kDisableAutoPulliKey, kDefaultDisableAutoPulli);
  candidateWindowSize_ = CandidateWindowSizeFromRaw(ReadString(storage, kCandidateWindowSizeKey).value_or("regular"))
                             .value_or(CandidateWindowSize::Regular);
  annotationType_ = AnnotationTypeFromRaw(ReadString(storage, kAnnotationTypeKey).value_or("meaning"))
                        .value_or(AnnotationType::Meaning);
}

template <typename T>
void PreferencesManager::assign(T& field, T value, std::string_view key) {
  const bool changed = !(field == value);
  field = std::move(value);
  observers_.notify(key);
  if (!changed) return;
  storage_.set(key, Stored(field));
  notifyPreferenceChanged(key);
}

void PreferencesManager::notifyPreferenceChanged(std::string_view key) { changes_.notify(key); }

void PreferencesManager::setKeyboardLayout(std::string value) {
  assign(keyboardLayout_, std::move(value), kKeyboardLayoutKey);
}
void PreferencesManager::setTargetScript(std::string value) {
  assign(targetScript_, std::move(value), kTargetScriptKey);
}
void PreferencesManager::setAlwaysShowSuggestions(bool value) {
  assign(alwaysShowSuggestions_, value, kAlwaysShowSuggestionsKey);
}
void PreferencesManager::setShowSuggestionsVertically(bool value) {
  assign(showSuggestionsVertically_, value, kShowSuggestionsVerticallyKey);
}
void PreferencesManager::setIncludeEmojisInSuggestions(bool value) {
  assign(includeEmojisInSuggestions_, value, kIncludeEmojisKey);
}
void PreferencesManager::setLearnWordsAsIType(bool value) { assign(learnWordsAsIType_, value, kLearnWordsKey); }
void PreferencesManager::setSpaceCommitsBestWord(bool value) {
  assign(spaceCommitsBestWord_, value, kSpaceCommitsBestWordKey);
}
void PreferencesManager::setDisableAutoPulli(bool value) { assign(disableAutoPulli_, value, kDisableAutoPulliKey); }
void PreferencesManager::setDeleteInReverseTypingOrder(bool value) {
  assign(deleteInReverseTypingOrder_, value, kDeleteInReverseTypingOrderKey);
}
void PreferencesManager::setShowAnnotations(bool value) { assign(showAnnotations_, value, kShowAnnotationsKey); }
void PreferencesManager::setShowUserWordsInColor(bool value) {
  assign(showUserWordsInColor_, value, kShowUserWordsInColorKey);
}
void PreferencesManager::setCandidateWindowSize(CandidateWindowSize value) {
  assign(candidateWindowSize_, value, kCandidateWindowSizeKey);
}
void PreferencesManager::setAnnotationType(AnnotationType value) { assign(annotationType_, value, kAnnotationTypeKey); }

std::int32_t PreferencesManager::keyboardLayoutId() const {
  return KeyboardLayoutIdForName(ReadString(storage_, kKeyboardLayoutKey).value_or("Kivra"));
}

AnnotationType PreferencesManager::getAnnotationType() const {
  return ReadString(storage_, kAnnotationTypeKey).value_or("meaning") == "transliteration"
             ? AnnotationType::Transliteration
             : AnnotationType::Meaning;
}

AppTheme PreferencesManager::appTheme() const {
  return AppThemeFromRaw(ReadString(storage_, kAppThemeKey).value_or("")).value_or(AppTheme::System);
}

void PreferencesManager::setAppTheme(AppTheme theme) { storage_.set(kAppThemeKey, std::string(RawText(theme))); }

}  // namespace velmor::ime
