// Hand-written matchers for the few fixed patterns the preformatter looks for
// in a line or a token. Each gives exactly the match that an ECMAScript
// regular expression search (leftmost match, greedy, alternatives in order)
// gives for the pattern named above it, without a regex engine's cost.
// Positions are indexes into the wide string (one element per code point);
// every range is [begin, end).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace velmor::tts {

// The nine currency signs, in the order of their names:
// ௹ $ € £ ₨ ﷼ ₹ ¥ ৳
inline constexpr std::wstring_view kCurrencySigns = L"\x0BF9$\x20AC\xA3\x20A8\xFDFC\x20B9\xA5\x09F3";

bool IsCurrencySign(wchar_t c);
inline bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
inline bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// "(([௹$€£₨﷼₹¥৳] ?)|(RM ?)|(Rs\.? ?))([0-9.,]+)"
// The sign or code with its optional blank is [begin, amountBegin); the
// amount is [amountBegin, end).
struct CurrencyMatch {
  size_t begin;
  size_t amountBegin;
  size_t end;
};
std::optional<CurrencyMatch> FindCurrency(std::wstring_view text, size_t from = 0);
// True when the pattern can cover the whole text.
bool IsWholeCurrency(std::wstring_view text);

// "[0-9.+-]+°([FC])?" covering the whole text.
bool IsWholeTemperature(std::wstring_view text);

// "([0-9.]+)(°)([FCfc])?" and "([0-9.]+)(%)": the number is
// [begin, numberEnd); `unit` is the letter after the degree sign, or 0.
struct QuantityMatch {
  size_t begin;
  size_t numberEnd;
  size_t end;
  wchar_t unit;
};
std::optional<QuantityMatch> FindTemperature(std::wstring_view text);
std::optional<QuantityMatch> FindPercentage(std::wstring_view text);

// The first of the three date forms found, tried in this order:
// "(20[0-9]{2})[./-]([0-9]{2})[./-]([0-9]{2})",
// "([0-9]{2})[./-]([0-9]{2})[./-](20[0-9]{2})",
// "([0-9]{2})[./-]([0-9]{2})[./-]([0-9]{2})".
// The three numbers in written order.
struct DateMatch {
  size_t begin;
  size_t end;
  std::wstring_view parts[3];
};
std::optional<DateMatch> FindDate(std::wstring_view text);

// The token pattern of the line walk:
// "[$€¥£₨௹﷼₹৳A-Za-z'\"[{(]?([A-Za-z0-9]+)([A-Za-z0-9,./<>?;:[\]{}!#$%^&*()_+\-@'\"°]+)*[A-Za-z'\"\]})]?"
// searched from `from`. A token always holds an ASCII letter or digit and
// never a blank.
struct TokenMatch {
  size_t begin;
  size_t end;
};
std::optional<TokenMatch> FindToken(std::wstring_view text, size_t from);

}  // namespace velmor::tts
