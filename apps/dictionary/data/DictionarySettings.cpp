/*
 * Supplies the dictionary's key, service address and service key by asking the settings on every
 * call and handing over the built-in value as the fallback, so no result is kept here between
 * calls.
 */
#include "apps/dictionary/data/DictionarySettings.h"

#include "platform/settings.h"
#include "shared/text/StringConvert.h"

namespace velmor::dictdata {
namespace {

// The built-in dictionary key, kept scrambled with the one-byte scrambler.
constexpr unsigned char kScrambledKey[15] = {0x0E, 0x37, 0x63, 0x79, 0x28, 0x2C, 0x0B, 0x6E,
                                             0x2D, 0x7B, 0x16, 0x31, 0x68, 0x0A, 0x20};

constexpr char kBuiltInServiceUrl[] = "https://dictionary.velmor.com/ptvr_dictionary";
constexpr char kBuiltInServiceKey[] = "velbinGlossaryArc4827PlumeTok";

}  // namespace

std::string builtInDictionaryKey() {
  // The length is passed explicitly because the array has no closing NUL for the string
  // constructor to stop at.
  return text::deobfuscate(std::string(reinterpret_cast<const char*>(kScrambledKey), sizeof(kScrambledKey)));
}

std::string dictionaryKey() { return velmor::platform::SettingOr(kDictionaryKeySetting, builtInDictionaryKey()); }

std::string dictionaryServiceUrl() { return velmor::platform::SettingOr(kServiceUrlSetting, kBuiltInServiceUrl); }

std::string dictionaryServiceKey() { return velmor::platform::SettingOr(kServiceKeySetting, kBuiltInServiceKey); }

}  // namespace velmor::dictdata
