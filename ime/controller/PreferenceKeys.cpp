/*
 * Converts preference values between their enum or id form and the text kept in settings, and
 * reads typed settings. Text that matches no enum value gives none, an unknown layout name gives
 * id 0, and a setting of the wrong type counts as absent.
 */
#include "ime/controller/PreferenceKeys.h"

#include "ime/controller/SettingsStorage.h"

namespace velmor::ime {
namespace {

// The ids are not positions: "Velmor-6" stands fourth but has id 7, and 3 and 6 are unused. Look
// entries up by name, not by index.
constexpr KeyboardLayoutName kLayouts[] = {
    {"Kivra", 0},          {"Tamil99", 1},       {"Velmor-7", 2},      {"Velmor-6", 7},        {"Old Typewriter", 5},
    {"New Typewriter", 4}, {"Velmor Bamini", 8}, {"TN Typewriter", 9}, {"Inscript Tamil", 10},
};

}  // namespace

std::string_view RawText(CandidateWindowSize size) {
  switch (size) {
    case CandidateWindowSize::Medium:
      return "medium";
    case CandidateWindowSize::Large:
      return "large";
    case CandidateWindowSize::Regular:
      break;
  }
  return "regular";
}

std::string_view RawText(AnnotationType type) {
  return type == AnnotationType::Transliteration ? "transliteration" : "meaning";
}

std::string_view RawText(AppTheme theme) {
  switch (theme) {
    case AppTheme::Light:
      return "light";
    case AppTheme::Dark:
      return "dark";
    case AppTheme::System:
      break;
  }
  return "system";
}

// Compares against RawText, so both directions share one spelling; the match is exact, and "Large"
// gives none. A new size must join this list, or its text will not read back.
std::optional<CandidateWindowSize> CandidateWindowSizeFromRaw(std::string_view text) {
  for (auto size : {CandidateWindowSize::Regular, CandidateWindowSize::Medium, CandidateWindowSize::Large})
    if (RawText(size) == text) return size;
  return std::nullopt;
}

std::optional<AnnotationType> AnnotationTypeFromRaw(std::string_view text) {
  for (auto type : {AnnotationType::Meaning, AnnotationType::Transliteration})
    if (RawText(type) == text) return type;
  return std::nullopt;
}

std::optional<AppTheme> AppThemeFromRaw(std::string_view text) {
  for (auto theme : {AppTheme::Light, AppTheme::Dark, AppTheme::System})
    if (RawText(theme) == text) return theme;
  return std::nullopt;
}

std::span<const KeyboardLayoutName> KeyboardLayoutNames() { return kLayouts; }

// The fallback 0 is also the id of "Kivra", so a caller cannot tell an unknown name from that
// layout.
std::int32_t KeyboardLayoutIdForName(std::string_view name) {
  for (const auto& layout : kLayouts)
    if (layout.name == name) return layout.id;
  return 0;
}

bool ReadBool(const SettingsStorage& storage, std::string_view key, bool defaultValue) {
  const std::optional<SettingValue> value = storage.get(key);
  if (!value) return defaultValue;
  // Nothing is converted: a stored text "true" gives the default.
  if (const bool* b = std::get_if<bool>(&*value)) return *b;
  return defaultValue;
}

std::optional<std::string> ReadString(const SettingsStorage& storage, std::string_view key) {
  std::optional<SettingValue> value = storage.get(key);
  if (!value) return std::nullopt;
  // Moved out of the local optional, which is why that is not const. A stored empty text comes
  // back as a present, empty string, distinct from none.
  if (std::string* text = std::get_if<std::string>(&*value)) return std::move(*text);
  return std::nullopt;
}

}  // namespace velmor::ime
