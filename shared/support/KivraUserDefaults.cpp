#include "shared/support/KivraUserDefaults.h"

#include <cstdlib>
#include <variant>

#include "platform/preferences_suite.h"

namespace velmor::support {

class KivraUserDefaults::Implementation {
 public:
  explicit Implementation(const std::string& suiteName) : suite(velmor::platform::PreferencesSuite::Open(suiteName)) {}
  std::unique_ptr<velmor::platform::PreferencesSuite> suite;  // null when the suite failed to open
};

namespace {

// The integer reading of a stored value: integers truncated to 32 bits,
// booleans as 0 or 1, strings by their leading decimal number (0 when none).
std::int32_t AsInt(const velmor::platform::PreferenceValue& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<std::int32_t>(*i);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  const auto& s = std::get<std::string>(v);
  return static_cast<std::int32_t>(std::strtoll(s.c_str(), nullptr, 10));
}

// The string reading of a stored value: numbers as their decimal text, as the
// preferences system gives them.
std::string AsString(const velmor::platform::PreferenceValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  return std::get<bool>(v) ? "1" : "0";
}

}  // namespace

KivraUserDefaults::KivraUserDefaults(const std::string& suiteName) : m_impl(new Implementation(suiteName)) {}

KivraUserDefaults::~KivraUserDefaults() { delete m_impl; }

std::string KivraUserDefaults::GetUserDefaultString(const std::string& key, const std::string& defaultValue) const {
  if (!m_impl->suite) return defaultValue;
  const auto value = m_impl->suite->Get(key);
  return value ? AsString(*value) : defaultValue;
}

void KivraUserDefaults::SetUserDefaultString(const std::string& key, const std::string& value) {
  if (m_impl->suite) m_impl->suite->Set(key, value);
}

std::int32_t KivraUserDefaults::GetUserDefaultInt(const std::string& key, std::int32_t defaultValue) const {
  if (!m_impl->suite) return defaultValue;
  const auto value = m_impl->suite->Get(key);
  return value ? AsInt(*value) : 0;
}

void KivraUserDefaults::SetUserDefaultInt(const std::string& key, std::int32_t value) {
  if (m_impl->suite) m_impl->suite->Set(key, static_cast<std::int64_t>(value));
}

bool KivraUserDefaults::UpdateUserDefaultString(const std::string& key, const std::string& defaultValue,
                                                const std::function<std::string(const std::string&)>& change) {
  if (!m_impl->suite) return false;
  return m_impl->suite->Update([&](velmor::platform::PreferencesSuite::Transaction& t) {
    const auto value = t.Get(key);
    t.Set(key, change(value ? AsString(*value) : defaultValue));
  });
}

}  // namespace velmor::support
