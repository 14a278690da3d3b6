// Built-in values of the dictionary, each read from a setting (platform/
// settings.h: environment variable VELMOR_<NAME> or the settings file) whose
// default is the built-in value. None of them is ever logged.
#pragma once

#include <string>

namespace velmor::dictdata {

// The dictionary key: it keys the encrypted dictionary database and
// unscrambles the shipped dictionary data. Built-in: 15 bytes, none zero,
// kept scrambled. Setting "DICTIONARY_KEY" (for instance a raw SQLCipher key
// "x'<64 hex digits>'", which opens without key derivation).
inline constexpr char kDictionaryKeySetting[] = "DICTIONARY_KEY";
std::string dictionaryKey();
// The built-in value alone, whatever the setting says: the build packs the
// shipped data with it.
std::string builtInDictionaryKey();

// Base address of the dictionary web service ("https://", the host and the
// path "/ptvr_dictionary"). Setting "DICTIONARY_SERVICE_URL".
inline constexpr char kServiceUrlSetting[] = "DICTIONARY_SERVICE_URL";
std::string dictionaryServiceUrl();

// The web service's key, sent with every request. Setting
// "DICTIONARY_SERVICE_KEY".
inline constexpr char kServiceKeySetting[] = "DICTIONARY_SERVICE_KEY";
std::string dictionaryServiceKey();

}  // namespace velmor::dictdata
