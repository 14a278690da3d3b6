/*
 * Picks the voice file: a non-empty setting is returned without checking that the file exists,
 * before resources are searched.
 */
#include "apps/reader/tts/engine/TamilVoicePath.h"

#include "platform/resources_dir.h"
#include "platform/settings.h"

namespace velmor::tts {

std::string TamilVoiceFilePath() {
  if (auto setting = velmor::platform::ReadSetting("TAMIL_VOICE"); setting && !setting->empty()) return *setting;
  return velmor::platform::FindResource(kTamilVoiceResource).string();
}

}  // namespace velmor::tts
