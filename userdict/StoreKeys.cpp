#include "userdict/StoreKeys.h"

#include <openssl/crypto.h>
#include <sqlite3.h>

#include <array>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "shared/log/Log.h"
#include "userdict/DatabaseKey.h"
#include "userdict/KeyDerivation.h"
#include "userdict/StoreMessages.h"

namespace velmor::userdict {
namespace {

// The library's default settings for a passphrase (those the store is
// written with): PBKDF2-HMAC-SHA512, 256,000 rounds, a 32-byte key and the
// file's first 16 bytes as the salt.
constexpr int kDerivationRounds = 256000;
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kSaltBytes = 16;
constexpr char kPlainHeader[kSaltBytes] = "SQLite format 3";  // with its closing zero: 16 bytes

using Salt = std::array<unsigned char, kSaltBytes>;

// Derived keys by passphrase and salt, as "x'<key><salt>'" (empty when the
// derivation failed). Never destroyed: a connection may be keyed while the
// process ends.
struct Keys {
  std::mutex mutex;
  std::map<std::pair<std::string, Salt>, std::shared_future<std::string>> derived;
};

Keys& keys() {
  static Keys* const instance = new Keys;
  return *instance;
}

// The file's first bytes, read through a connection of the library's own.
// A file of the store must not be opened and closed here by other means:
// locks on a file belong to the whole process and all go with any close of
// it, and another process closing the store would then take this process's
// connections for gone and delete the write-ahead log they still write to.
// The library keeps its own handle open while another connection of this
// process holds a lock on the file.
std::optional<Salt> SaltOf(const std::string& path) {
  sqlite3* db = nullptr;
  std::optional<Salt> salt;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_file* file = nullptr;
    Salt bytes{};
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file != nullptr &&
        file->pMethods != nullptr &&
        file->pMethods->xRead(file, bytes.data(), static_cast<int>(bytes.size()), 0) == SQLITE_OK &&
        std::memcmp(bytes.data(), kPlainHeader, kSaltBytes) != 0) {
      salt = bytes;
    }
  }
  sqlite3_close(db);
  return salt;
}

bool IsRawKey(const std::string& passphrase) {
  return passphrase.size() > 3 && (passphrase[0] == 'x' || passphrase[0] == 'X') && passphrase[1] == '\'' &&
         passphrase.back() == '\'';
}

std::string Hex(const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xF];
  }
  return text;
}

std::string Derive(const std::string& passphrase, const Salt& salt) {
  std::array<unsigned char, kKeyBytes> key{};
  if (!DerivePbkdf2Sha512(passphrase, salt.data(), salt.size(), kDerivationRounds, key.data(), key.size())) return {};
  std::string raw = "x'" + Hex(key.data(), key.size()) + Hex(salt.data(), salt.size()) + "'";
  OPENSSL_cleanse(key.data(), key.size());
  return raw;
}

// The derived key for the passphrase and salt: found, awaited, or derived
// here.
std::string DerivedKey(const std::string& passphrase, const Salt& salt) {
  Keys& all = keys();
  std::promise<std::string> mine;
  std::shared_future<std::string> found;
  {
    std::lock_guard lock(all.mutex);
    auto [entry, inserted] = all.derived.try_emplace({passphrase, salt}, std::shared_future<std::string>());
    if (inserted)
      entry->second = mine.get_future().share();
    else
      found = entry->second;
  }
  if (found.valid()) return found.get();
  std::string raw = Derive(passphrase, salt);
  log::Debug(kStoreLog, raw.empty() ? "The store key could not be derived" : "Store key derived");
  mine.set_value(raw);
  if (raw.empty()) {
    std::lock_guard lock(all.mutex);
    all.derived.erase({passphrase, salt});  // tried again next time
  }
  return raw;
}

}  // namespace

std::string StoreKeyFor(const std::string& path, const std::string& passphrase) {
  if (passphrase.empty() || IsRawKey(passphrase)) return passphrase;
  const std::optional<Salt> salt = SaltOf(path);
  if (!salt) return passphrase;
  std::string raw = DerivedKey(passphrase, *salt);
  return raw.empty() ? passphrase : raw;
}

void PrepareStoreKey(const std::string& path) { StoreKeyFor(path, databaseKey()); }

int KeyConnection(sqlite3* db, const std::string& path, const std::string& passphrase) {
  const std::string key = StoreKeyFor(path, passphrase);
  return sqlite3_key(db, key.data(), static_cast<int>(key.size()));
}

int KeyStoreConnection(sqlite3* db, const std::string& path) { return KeyConnection(db, path, databaseKey()); }

}  // namespace velmor::userdict
