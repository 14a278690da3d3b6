/*
 * Supplies the key string for the user dictionary's database: the built-in bytes, unscrambled on
 * each call, serve as the fallback of the settings lookup.
 */
#include "userdict/DatabaseKey.h"

#include "platform/settings.h"
#include "shared/text/StringConvert.h"

namespace velmor::userdict {
namespace {

// The built-in key, kept scrambled with the one-byte scrambler.
constexpr unsigned char kScrambledKey[18] = {0x0C, 0x31, 0x79, 0x6D, 0x28, 0x0B, 0x7B, 0x37, 0x63,
                                             0x16, 0x2A, 0x68, 0x02, 0x2D, 0x1A, 0x3F, 0x6E, 0x0E};

}  // namespace

std::string databaseKey() {
  // The size is passed explicitly because the array has no terminator.
  const std::string builtIn =
      text::deobfuscate(std::string(reinterpret_cast<const char*>(kScrambledKey), sizeof(kScrambledKey)));
  return velmor::platform::SettingOr(kDatabaseKeySetting, builtIn);
}

}  // namespace velmor::userdict
