/*
 * Turns single fields of a JSON row into optional C++ values, refusing what does not fit. The
 * public readers clear their output, let find settle absent and null fields, then check the type
 * and range of what is left. A true result with an empty optional therefore means an allowed gap,
 * while false means that fail has written the reason to the shared error string.
 */
#include "userdict/DataFileFields.h"

#include <cmath>
#include <limits>

#include "shared/text/StringConvert.h"

namespace velmor::userdict {
namespace {

// The JSON number as an integer in [low, high] (fractions cut toward zero).
bool numberInRange(const nlohmann::json& value, std::int64_t low, std::int64_t high, std::int64_t& out) {
  // Must come before the signed test, which also accepts unsigned numbers: 2^63 read as signed
  // would turn negative. The low bound is not checked here, so callers must pass one that is not
  // above zero.
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(high)) return false;
    out = static_cast<std::int64_t>(u);
    return true;
  }
  if (value.is_number_integer()) {
    out = value.get<std::int64_t>();
    return out >= low && out <= high;
  }
  if (value.is_number_float()) {
    // Cutting comes before the range check, so 2147483647.9 still fits a 32-bit field as
    // 2147483647.
    const double d = std::trunc(value.get<double>());
    // 2^63 is the first double above every 64-bit integer.
    if (!std::isfinite(d) || d < static_cast<double>(low) || d >= 9223372036854775808.0 ||
        d > static_cast<double>(high)) {
      return false;
    }
    out = static_cast<std::int64_t>(d);
    return out >= low && out <= high;
  }
  return false;
}

size_t codePoints(const std::u16string& text) {
  size_t count = 0;
  // Skips the second half of each surrogate pair, so a character outside the basic plane counts
  // once though it takes two units.
  for (char16_t unit : text) count += (unit < 0xDC00 || unit > 0xDFFF);
  return count;
}

}  // namespace

bool RowFields::fail(const char* key, const std::string& what) {
  *m_error = std::string("field '") + key + "' " + what;
  return false;
}

bool RowFields::find(const char* key, Presence presence, bool nullAllowed, const nlohmann::json*& value) {
  value = nullptr;
  const auto it = m_row.find(key);
  // nullAllowed does not excuse a required key that is absent, only one that is present with null.
  if (it == m_row.end()) return presence == Presence::Optional || fail(key, "is missing");
  if (it->is_null()) return presence == Presence::Optional || nullAllowed || fail(key, "is null");
  value = &*it;
  return true;
}

bool RowFields::text(const char* key, Presence presence, std::optional<std::u16string>& value, bool nullAllowed) {
  value.reset();
  const nlohmann::json* field = nullptr;
  if (!find(key, presence, nullAllowed, field)) return false;
  if (field == nullptr) return true;
  if (!field->is_string()) return fail(key, "is not text");
  try {
    value = text::utf8ToUtf16(field->get_ref<const std::string&>());
  } catch (const std::exception&) {
    return fail(key, "is not valid UTF-8 text");
  }
  return true;
}

bool RowFields::shortText(const char* key, Presence presence, size_t maxCharacters,
                          std::optional<std::u16string>& value) {
  if (!text(key, presence, value)) return false;
  // On this failure the value keeps the long text, so callers must go by the result.
  if (value && codePoints(*value) > maxCharacters) {
    return fail(key, "is longer than " + std::to_string(maxCharacters) + " characters");
  }
  return true;
}

bool RowFields::int64(const char* key, Presence presence, std::optional<std::int64_t>& value, bool nullAllowed) {
  value.reset();
  const nlohmann::json* field = nullptr;
  if (!find(key, presence, nullAllowed, field)) return false;
  if (field == nullptr) return true;
  std::int64_t number = 0;
  if (!numberInRange(*field, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                     number)) {
    return fail(key, "is not a 64-bit number");
  }
  value = number;
  return true;
}

bool RowFields::int32(const char* key, Presence presence, std::optional<int>& value) {
  value.reset();
  const nlohmann::json* field = nullptr;
  if (!find(key, presence, false, field)) return false;
  if (field == nullptr) return true;
  // JSON booleans are not numbers, so numberInRange would refuse them; int64 does.
  if (field->is_boolean()) {
    value = field->get<bool>() ? 1 : 0;
    return true;
  }
  std::int64_t number = 0;
  if (!numberInRange(*field, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), number)) {
    return fail(key, "is not a 32-bit number");
  }
  value = static_cast<int>(number);
  return true;
}

}  // namespace velmor::userdict
