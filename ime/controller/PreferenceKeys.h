// The keys of the input method's settings, their enumerations and the
// keyboard layout names.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace velmor::ime {

inline constexpr char kKeyboardLayoutKey[] = "keyboardLayout";
inline constexpr char kTargetScriptKey[] = "targetScript";
inline constexpr char kAlwaysShowSuggestionsKey[] = "alwaysShowSuggestions";
inline constexpr char kShowSuggestionsVerticallyKey[] = "showSuggestionsVertically";
inline constexpr char kIncludeEmojisKey[] = "includeEmojisInSuggestions";
inline constexpr char kLearnWordsKey[] = "learnWordsAsIType";
inline constexpr char kSpaceCommitsBestWordKey[] = "spaceCommitsBestWord";
// Kept under its name, true switching the automatic pulli off: stored preferences use it.
inline constexpr char kDisableAutoPulliKey[] = "disableAutoPulli";
inline constexpr char kDeleteInReverseTypingOrderKey[] = "deleteInReverseTypingOrder";
inline constexpr char kShowAnnotationsKey[] = "showAnnotations";
inline constexpr char kShowUserWordsInColorKey[] = "showUserWordsInColor";
inline constexpr char kCandidateWindowSizeKey[] = "candidateWindowSize";
inline constexpr char kAnnotationTypeKey[] = "annotationType";
inline constexpr char kAppThemeKey[] = "AppTheme";

inline constexpr char kTamilScriptName[] = "Tamil";
inline constexpr char kBrahmiScriptName[] = "Tamili/Brahmi";

// Ordinals index the size tables of the candidate list.
enum class CandidateWindowSize { Regular = 0, Medium = 1, Large = 2 };
enum class AnnotationType { Meaning = 0, Transliteration = 1 };
enum class AppTheme { Light = 0, Dark = 1, System = 2 };

std::string_view RawText(CandidateWindowSize size);
std::string_view RawText(AnnotationType type);
std::string_view RawText(AppTheme theme);
// Exact matches of the raw texts; none for any other text.
std::optional<CandidateWindowSize> CandidateWindowSizeFromRaw(std::string_view text);
std::optional<AnnotationType> AnnotationTypeFromRaw(std::string_view text);
std::optional<AppTheme> AppThemeFromRaw(std::string_view text);

struct KeyboardLayoutName {
  std::string_view name;
  std::int32_t id;
};
// The nine layouts in the order the settings list them.
std::span<const KeyboardLayoutName> KeyboardLayoutNames();
// The id of a layout name (0 for any text outside the list).
std::int32_t KeyboardLayoutIdForName(std::string_view name);

}  // namespace velmor::ime
