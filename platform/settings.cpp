/*
 * Looks a setting up in the environment, then in a file under the configuration folder, and
 * decodes the text it finds. SettingOr and SettingOn both go through ReadSetting and supply their
 * own answer when it has no value; DebugEnabled is SettingOn for one name. Nothing is cached, so
 * each call looks again.
 */
#include "platform/settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/user_folders.h"

namespace velmor::platform {
namespace {

std::string Lower(std::string s) {
  // Changes ASCII letters only, whatever the locale.
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "hex:..." stands for the bytes it spells; anything else is taken as it is.
std::string DecodeValue(std::string value) {
  if (value.rfind("hex:", 0) != 0) return value;
  std::string bytes;
  const std::string digits = value.substr(4);
  // A malformed value comes back whole, prefix included: hex:4 stays hex:4.
  if (digits.size() % 2 != 0) return value;
  for (size_t i = 0; i < digits.size(); i += 2) {
    int hi = HexDigit(digits[i]), lo = HexDigit(digits[i + 1]);
    if (hi < 0 || lo < 0) return value;
    // The digits 4a give 4 * 16 + 10 = 74, the letter J.
    bytes.push_back(static_cast<char>(hi * 16 + lo));
  }
  return bytes;
}

bool ValidName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string ConfigDir() {
  const std::filesystem::path config = UserConfigHome();
  return config.empty() ? std::string() : (config / "velmor").string();
}

std::optional<std::string> ReadSetting(std::string_view name) {
  // The name becomes part of a file path below, so a slash or a dot must not get through.
  if (!ValidName(name)) return std::nullopt;
  const std::string var = "VELMOR_" + std::string(name);
  // A variable that is set but empty still wins over the file.
  if (const char* v = getenv(var.c_str())) return DecodeValue(v);
  const std::string dir = ConfigDir();
  if (dir.empty()) return std::nullopt;
  std::ifstream in(dir + "/settings/" + std::string(name), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  std::string value = s.str();
  // The line feed goes first, then a carriage return before it, so a Windows line end is dropped
  // whole.
  if (!value.empty() && value.back() == '\n') value.pop_back();
  if (!value.empty() && value.back() == '\r') value.pop_back();
  return DecodeValue(value);
}

std::string SettingOr(std::string_view name, std::string_view defaultValue) {
  auto v = ReadSetting(name);
  return v ? *v : std::string(defaultValue);
}

bool SettingOn(std::string_view name) {
  auto v = ReadSetting(name);
  if (!v) return false;
  const std::string s = Lower(*v);
  return s == "1" || s == "true" || s == "yes" || s == "on";
}

bool DebugEnabled() { return SettingOn("DEBUG"); }

}  // namespace velmor::platform
