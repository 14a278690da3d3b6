// The user dictionary database's key: 18 bytes built at run time from their
// scrambled form. The setting "USERDICT_KEY" (environment variable
// VELMOR_USERDICT_KEY or the settings file of that name) replaces it, for
// instance with a raw SQLCipher key "x'<64 hex digits>'". Never logged.
#pragma once

#include <string>

namespace velmor::userdict {

inline constexpr char kDatabaseKeySetting[] = "USERDICT_KEY";

// The key to give to the library's keying call (the built-in 18 bytes unless
// the setting holds another value).
std::string databaseKey();

}  // namespace velmor::userdict
