/*
 * Gives key translators the function ReadStandardPreferenceBool, through which they can look up
 * boolean preferences by key.
 */
#include "ime/services/InputMethodPlatform.h"

#include "ime/services/InputMethodPreferences.h"

namespace velmor::ime {

std::unique_ptr<keymap::KeyTranslatorKivraWindows> CreateKeyTranslator(std::int32_t layoutId) {
  return std::make_unique<keymap::KeyTranslatorKivraWindows>(layoutId, ReadStandardPreferenceBool);
}

}  // namespace velmor::ime
