/*
 * Loads the settings from the storage once, with a fallback for each, and sends the setters of
 * those loaded properties through one template, which fixes the order of field update, observers,
 * write and broadcast. Enumerations are stored as their raw texts and parsed again on loading. The
 * readers at the end go back to the storage at each call, so they also see a value written there
 * by other code, which the loaded properties don't pick up.
 */
#include "ime/controller/PreferencesManager.h"

#include <type_traits>

namespace velmor::ime {
namespace {

// One overload for each field type that assign handles; a property of a new type needs its own
// here.
SettingValue Stored(const std::string& text) { return text; }
SettingValue Stored(bool value) { return value; }
// RawText gives a view, which the variant has no alternative for, so the text is copied into a
// string.
SettingValue Stored(CandidateWindowSize size) { return std::string(RawText(size)); }
SettingValue Stored(AnnotationType type) { return std::string(RawText(type)); }

}  // namespace

PreferencesManager::PreferencesManager(SettingsStorage& storage, PreferenceChanges& changes)
    : m_storage(storage), m_changes(changes) {
  // The text is taken as stored, without a check against the known layout names.
  m_keyboardLayout = ReadString(storage, kKeyboardLayoutKey).value_or("Kivra");
  m_targetScript = ReadString(storage, kTargetScriptKey).value_or(kTamilScriptName);
  m_alwaysShowSuggestions = ReadBool(storage, kAlwaysShowSuggestionsKey, kDefaultAlwaysShowSuggestions);
  m_showSuggestionsVertically = ReadBool(storage, kShowSuggestionsVerticallyKey, kDefaultShowSuggestionsVertically);
  m_includeEmojisInSuggestions = ReadBool(storage, kIncludeEmojisKey, kDefaultIncludeEmojis);
  m_learnWordsAsIType = ReadBool(storage, kLearnWordsKey, kDefaultLearnWords);
  m_deleteInReverseTypingOrder = ReadBool(storage, kDeleteInReverseTypingOrderKey, kDefaultDeleteInReverseTypingOrder);
  m_showAnnotations = ReadBool(storage, kShowAnnotationsKey, kDefaultShowAnnotations);
  m_showUserWordsInColor = ReadBool(storage, kShowUserWordsInColorKey, kDefaultShowUserWordsInColor);
  m_spaceCommitsBestWord = ReadBool(storage, kSpaceCommitsBestWordKey, kDefaultSpaceCommitsBestWord);
  m_disableAutoPulli = ReadBool(storage, kDisableAutoPulliKey, kDefaultDisableAutoPulli);
  // Two fallbacks: an absent or non-text value is read as "regular", and a text the parser doesn't
  // know becomes Regular. The stored text itself is left as it is.
  m_candidateWindowSize = CandidateWindowSizeFromRaw(ReadString(storage, kCandidateWindowSizeKey).value_or("regular"))
                              .value_or(CandidateWindowSize::Regular);
  m_annotationType = AnnotationTypeFromRaw(ReadString(storage, kAnnotationTypeKey).value_or("meaning"))
                         .value_or(AnnotationType::Meaning);
}

// Observers hear of every assignment, but an equal value ends there, with no write and no
// broadcast. They run before the write, so one that reads the storage for this key still finds the
// old value.
template <typename T>
void PreferencesManager::assign(T& field, T value, std::string_view key) {
  // Must come before the move, after which the field already holds the new value.
  const bool changed = !(field == value);
  field = std::move(value);
  m_observers.notify(key);
  if (!changed) return;
  // Written before the broadcast, so that a follower reading the preference in its handler gets
  // the new value.
  m_storage.set(key, Stored(field));
  notifyPreferenceChanged(key);
}

void PreferencesManager::notifyPreferenceChanged(std::string_view key) { m_changes.notify(key); }

void PreferencesManager::setKeyboardLayout(std::string value) {
  assign(m_keyboardLayout, std::move(value), kKeyboardLayoutKey);
}
void PreferencesManager::setTargetScript(std::string value) {
  assign(m_targetScript, std::move(value), kTargetScriptKey);
}
void PreferencesManager::setAlwaysShowSuggestions(bool value) {
  assign(m_alwaysShowSuggestions, value, kAlwaysShowSuggestionsKey);
}
void PreferencesManager::setShowSuggestionsVertically(bool value) {
  assign(m_showSuggestionsVertically, value, kShowSuggestionsVerticallyKey);
}
void PreferencesManager::setIncludeEmojisInSuggestions(bool value) {
  assign(m_includeEmojisInSuggestions, value, kIncludeEmojisKey);
}
void PreferencesManager::setLearnWordsAsIType(bool value) { assign(m_learnWordsAsIType, value, kLearnWordsKey); }
void PreferencesManager::setSpaceCommitsBestWord(bool value) {
  assign(m_spaceCommitsBestWord, value, kSpaceCommitsBestWordKey);
}
void PreferencesManager::setDisableAutoPulli(bool value) { assign(m_disableAutoPulli, value, kDisableAutoPulliKey); }
void PreferencesManager::setDeleteInReverseTypingOrder(bool value) {
  assign(m_deleteInReverseTypingOrder, value, kDeleteInReverseTypingOrderKey);
}
void PreferencesManager::setShowAnnotations(bool value) { assign(m_showAnnotations, value, kShowAnnotationsKey); }
void PreferencesManager::setShowUserWordsInColor(bool value) {
  assign(m_showUserWordsInColor, value, kShowUserWordsInColorKey);
}
void PreferencesManager::setCandidateWindowSize(CandidateWindowSize value) {
  assign(m_candidateWindowSize, value, kCandidateWindowSizeKey);
}
void PreferencesManager::setAnnotationType(AnnotationType value) {
  assign(m_annotationType, value, kAnnotationTypeKey);
}

// An absent key gives the id of "Kivra", while a stored name outside the list gives 0.
std::int32_t PreferencesManager::keyboardLayoutId() const {
  return KeyboardLayoutIdForName(ReadString(m_storage, kKeyboardLayoutKey).value_or("Kivra"));
}

// Compares the exact text, so "Transliteration" with a capital reads as Meaning, like any other
// unknown text.
AnnotationType PreferencesManager::getAnnotationType() const {
  return ReadString(m_storage, kAnnotationTypeKey).value_or("meaning") == "transliteration"
             ? AnnotationType::Transliteration
             : AnnotationType::Meaning;
}

AppTheme PreferencesManager::appTheme() const {
  return AppThemeFromRaw(ReadString(m_storage, kAppThemeKey).value_or("")).value_or(AppTheme::System);
}

// Writes even when the theme is unchanged, and doesn't tell this object's observers either.
void PreferencesManager::setAppTheme(AppTheme theme) { m_storage.set(kAppThemeKey, std::string(RawText(theme))); }

}  // namespace velmor::ime
