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

  const std::string& keyboardLayout() const { return keyboardLayout_; }
  const std::string& targetScript() const { return targetScript_; }
  bool alwaysShowSuggestions() const { return alwaysShowSuggestions_; }
  bool showSuggestionsVertically() const { return showSuggestionsVertically_; }
  bool includeEmojisInSuggestions() const { return includeEmojisInSuggestions_; }
  bool learnWordsAsIType() const { return learnWordsAsIType_; }
  bool spaceCommitsBestWord() const { return spaceCommitsBestWord_; }
  bool disableAutoPulli() const { return disableAutoPulli_; }
  bool deleteInReverseTypingOrder() const { return deleteInReverseTypingOrder_; }
  bool showAnnotations() const { return showAnnotations_; }
  bool showUserWordsInColor() const { return showUserWordsInColor_; }
  CandidateWindowSize candidateWindowSize() const { return candidateWindowSize_; }
  AnnotationType annotationType() const { return annotationType_; }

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
    return observers_.subscribe(std::move(observer));
  }

  // Read from the preferences at each call, not from the properties.
  std::int32_t keyboardLayoutId() const;
  AnnotationType getAnnotationType() const;
  // "AppTheme": absent or unknown text reads as System.
  AppTheme appTheme() const;
  // The theme control writes "AppTheme" directly, with no broadcast.
  void setAppTheme(AppTheme theme);

  SettingsStorage& storage() const { return storage_; }

 private:
  template <typename T>
  void assign(T& field, T value, std::string_view key);
  void notifyPreferenceChanged(std::string_view key);

  SettingsStorage& storage_;
  PreferenceChanges& changes_;
  Observers<std::string_view> observers_;

  std::string keyboardLayout_;
  std::string targetScript_;
  bool alwaysShowSuggestions_ = true;
  bool showSuggestionsVertically_ = false;
  bool includeEmojisInSuggestions_ = true;
  bool learnWordsAsIType_ = true;
  bool spaceCommitsBestWord_ = true;
  bool disableAutoPulli_ = false;
  bool deleteInReverseTypingOrder_ = true;
  bool showAnnotations_ = false;
  bool showUserWordsInColor_ = true;
  CandidateWindowSize candidateWindowSize_ = CandidateWindowSize::Regular;
  AnnotationType annotationType_ = AnnotationType::Meaning;
};

// Defaults of the settings where the key is absent; one value for each
// setting everywhere it is read.
inline constexpr bool kDefaultAlwaysShowSuggestions = true;
inline constexpr bool kDefaultShowSuggestionsVertically = false;
inline constexpr bool kDefaultIncludeEmojis = true;
inline constexpr bool kDefaultLearnWords = true;
inline constexpr bool kDefaultSpaceCommitsBestWord = true;
inline constexpr bool kDefaultDisableAutoPulli = false;
inline constexpr bool kDefaultDeleteInReverseTypingOrder = true;
inline constexpr bool kDefaultShowAnnotations = false;
inline constexpr bool kDefaultShowUserWordsInColor = true;

}  // namespace velmor::ime
