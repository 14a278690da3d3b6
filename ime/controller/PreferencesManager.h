// The input method's settings as an observable object: one property per
// setting, loaded from the standard preferences at construction. Assigning a
// property tells the object's observers (the settings form, the candidate
// views) every time; when the value differs, it also writes the preference
// and posts the change broadcast (synchronously) on the process's
// PreferenceChanges, which the controllers follow.
//
// The controller's key path reads the preferences themselves at each use
// (ReadBool and the readers here), not these properties.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ime/controller/Observers.h"
#include "ime/controller/PreferenceKeys.h"
#include "ime/controller/SettingsStorage.h"

namespace velmor::ime {

// The process-wide change broadcast ("PreferenceChangedNotification" with
// the changed key).
using PreferenceChanges = Observers<std::string_view>;

class PreferencesManager {
 public:
  PreferencesManager(SettingsStorage& storage, PreferenceChanges& changes);

  const std::string& keyboardLayout() const { return m_keyboardLayout; }
  const std::string& targetScript() const { return m_targetScript; }
  bool alwaysShowSuggestions() const { return m_alwaysShowSuggestions; }
  bool showSuggestionsVertically() const { return m_showSuggestionsVertically; }
  bool includeEmojisInSuggestions() const { return m_includeEmojisInSuggestions; }
  bool learnWordsAsIType() const { return m_learnWordsAsIType; }
  bool spaceCommitsBestWord() const { return m_spaceCommitsBestWord; }
  bool disableAutoPulli() const { return m_disableAutoPulli; }
  bool deleteInReverseTypingOrder() const { return m_deleteInReverseTypingOrder; }
  bool showAnnotations() const { return m_showAnnotations; }
  bool showUserWordsInColor() const { return m_showUserWordsInColor; }
  CandidateWindowSize candidateWindowSize() const { return m_candidateWindowSize; }
  AnnotationType annotationType() const { return m_annotationType; }

  void setKeyboardLayout(std::string value);
  void setTargetScript(std::string value);
  void setAlwaysShowSuggestions(bool value);
  void setShowSuggestionsVertically(bool value);
  void setIncludeEmojisInSuggestions(bool value);
  void setLearnWordsAsIType(bool value);
  void setSpaceCommitsBestWord(bool value);
  void setDisableAutoPulli(bool value);
  void setDeleteInReverseTypingOrder(bool value);
  void setShowAnnotations(bool value);
  void setShowUserWordsInColor(bool value);
  void setCandidateWindowSize(CandidateWindowSize value);
  void setAnnotationType(AnnotationType value);

  // Observers of every assignment (the changed property's key).
  Subscription observe(std::function<void(std::string_view key)> observer) {
    return m_observers.subscribe(std::move(observer));
  }

  // Read from the preferences at each call, not from the properties.
  std::int32_t keyboardLayoutId() const;
  AnnotationType getAnnotationType() const;
  // "AppTheme": absent or unknown text reads as System.
  AppTheme appTheme() const;
  // The theme control writes "AppTheme" directly, with no broadcast.
  void setAppTheme(AppTheme theme);

  SettingsStorage& storage() const { return m_storage; }

 private:
  template <typename T>
  void assign(T& field, T value, std::string_view key);
  void notifyPreferenceChanged(std::string_view key);

  SettingsStorage& m_storage;
  PreferenceChanges& m_changes;
  Observers<std::string_view> m_observers;

  std::string m_keyboardLayout;
  std::string m_targetScript;
  bool m_alwaysShowSuggestions = true;
  bool m_showSuggestionsVertically = false;
  bool m_includeEmojisInSuggestions = true;
  bool m_learnWordsAsIType = true;
  bool m_spaceCommitsBestWord = false;
  bool m_disableAutoPulli = false;
  bool m_deleteInReverseTypingOrder = true;
  bool m_showAnnotations = false;
  bool m_showUserWordsInColor = true;
  CandidateWindowSize m_candidateWindowSize = CandidateWindowSize::Regular;
  AnnotationType m_annotationType = AnnotationType::Meaning;
};

// Defaults of the settings where the key is absent; one value for each
// setting everywhere it is read.
inline constexpr bool kDefaultAlwaysShowSuggestions = true;
inline constexpr bool kDefaultShowSuggestionsVertically = false;
inline constexpr bool kDefaultIncludeEmojis = true;
inline constexpr bool kDefaultLearnWords = true;
// A fresh installation commits what was typed on space: the best word is
// taken only once the person asks for it.
inline constexpr bool kDefaultSpaceCommitsBestWord = false;
inline constexpr bool kDefaultDisableAutoPulli = false;
inline constexpr bool kDefaultDeleteInReverseTypingOrder = true;
inline constexpr bool kDefaultShowAnnotations = false;
inline constexpr bool kDefaultShowUserWordsInColor = true;

}  // namespace velmor::ime
