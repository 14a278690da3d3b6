/*
 * Finds currency amounts, temperatures, percentages, dates and general tokens in wide text by
 * hand-written scanning, and reports them as half-open positions without changing the text. The
 * searches answer the first match or nullopt, while the whole-text tests accept only a match that
 * reaches the end. Both currency functions share one prefix matcher, and temperatures and
 * percentages share one number scan that differs only in the closing mark. The token walk calls
 * FindToken repeatedly from the previous end, then classifies each token with the whole-text
 * tests.
 */
#include "apps/reader/tts/TextScanners.h"

namespace velmor::tts {
namespace {

bool IsAmountChar(wchar_t c) { return IsAsciiDigit(c) || c == L'.' || c == L','; }
// Unlike an amount, a number has no commas, so in "1,234%" the percentage match begins at "234".
bool IsNumberChar(wchar_t c) { return IsAsciiDigit(c) || c == L'.'; }
bool IsAsciiAlnum(wchar_t c) { return IsAsciiLetter(c) || IsAsciiDigit(c); }
bool IsDateSeparator(wchar_t c) { return c == L'.' || c == L'/' || c == L'-'; }

size_t AmountRun(std::wstring_view text, size_t at) {
  size_t i = at;
  while (i < text.size() && IsAmountChar(text[i])) ++i;
  return i - at;
}

// The currency pattern anchored at `p`: calls try_amount(amountBegin) for
// every way its sign-or-code part can match, in the regex's order of
// preference, until try_amount answers true.
template <typename F>
bool ForEachCurrencyPrefix(std::wstring_view text, size_t p, F try_amount) {
  const size_t n = text.size();
  // Reading past the end gives NUL, which fits no sign, letter or blank, so the prefix tests need
  // no length checks.
  auto at = [&](size_t i) { return i < n ? text[i] : L'\0'; };
  // Each optional part prefers to take its character when it is there.
  auto with_blank = [&](size_t after) {
    if (at(after) == L' ' && try_amount(after + 1)) return true;
    return try_amount(after);
  };
  if (IsCurrencySign(at(p))) return with_blank(p + 1);
  if (at(p) == L'R' && at(p + 1) == L'M') return with_blank(p + 2);
  if (at(p) == L'R' && at(p + 1) == L's') {
    // Taking the full stop first makes the amount of "Rs.50" begin at "50"; the line below retries
    // with the full stop as part of the amount.
    if (at(p + 2) == L'.' && with_blank(p + 3)) return true;
    return with_blank(p + 2);
  }
  return false;
}

// The marks that may follow the first letter or digit of a token.
constexpr std::wstring_view kTokenMarks = L",./<>?;:[]{}!#$%^&*()_+-@'\"\x00B0";

bool IsTokenBodyChar(wchar_t c) { return IsAsciiAlnum(c) || kTokenMarks.find(c) != std::wstring_view::npos; }

// A character that may stand before the first letter or digit of a token.
bool IsTokenLeadChar(wchar_t c) {
  return IsCurrencySign(c) || IsAsciiLetter(c) || c == L'\'' || c == L'"' || c == L'[' || c == L'{' || c == L'(';
}

std::optional<QuantityMatch> FindNumberBefore(std::wstring_view text, wchar_t mark) {
  const size_t n = text.size();
  size_t p = 0;
  while (p < n) {
    if (!IsNumberChar(text[p])) {
      ++p;
      continue;
    }
    // Every start inside this run reaches the same end, so one test per run.
    size_t q = p;
    while (q < n && IsNumberChar(text[q])) ++q;
    // The end lies just past the mark, and the unit stays 0 unless FindTemperature fills it in.
    if (q < n && text[q] == mark) return QuantityMatch{p, q, q + 1, 0};
    p = q;
  }
  return std::nullopt;
}

// Date form shapes: 'Y' a digit of a year that starts "20", 'd' any digit,
// 's' a separator.
bool FitsShape(std::wstring_view text, size_t p, std::wstring_view shape) {
  // Needs `p` within the text, or the unsigned subtraction wraps; the loop in FindDate guarantees
  // this.
  if (text.size() - p < shape.size()) return false;
  for (size_t k = 0; k < shape.size(); ++k) {
    const wchar_t c = text[p + k];
    switch (shape[k]) {
      case L'2':
      case L'0':
        if (c != shape[k]) return false;
        break;
      case L'd':
        if (!IsAsciiDigit(c)) return false;
        break;
      case L's':
        // Each separator is tested alone, so the two in a date may differ, as in "01.02/2023".
        if (!IsDateSeparator(c)) return false;
        break;
    }
  }
  return true;
}

}  // namespace

bool IsCurrencySign(wchar_t c) { return c != L'\0' && kCurrencySigns.find(c) != std::wstring_view::npos; }

std::optional<CurrencyMatch> FindCurrency(std::wstring_view text, size_t from) {
  for (size_t p = from; p < text.size(); ++p) {
    std::optional<CurrencyMatch> found;
    ForEachCurrencyPrefix(text, p, [&](size_t amountBegin) {
      const size_t run = AmountRun(text, amountBegin);
      // Answering false sends the matcher on to its next way of reading the prefix.
      if (run == 0) return false;
      found = CurrencyMatch{p, amountBegin, amountBegin + run};
      return true;
    });
    if (found) return found;
  }
  return std::nullopt;
}

bool IsWholeCurrency(std::wstring_view text) {
  return ForEachCurrencyPrefix(text, 0, [&](size_t amountBegin) {
    const size_t run = AmountRun(text, amountBegin);
    // The amount must also reach the end of the text, so "Rs.50" passes but "Rs.50a" does not.
    return run > 0 && amountBegin + run == text.size();
  });
}

bool IsWholeTemperature(std::wstring_view text) {
  size_t i = 0;
  while (i < text.size() && (IsNumberChar(text[i]) || text[i] == L'+' || text[i] == L'-')) ++i;
  if (i == 0 || i >= text.size() || text[i] != 0x00B0) return false;
  ++i;
  // A small "f" or "c" is not consumed and so fails the final test, although FindTemperature takes
  // it as a unit.
  if (i < text.size() && (text[i] == L'F' || text[i] == L'C')) ++i;
  return i == text.size();
}

std::optional<QuantityMatch> FindTemperature(std::wstring_view text) {
  auto m = FindNumberBefore(text, 0x00B0);
  if (m && m->end < text.size()) {
    const wchar_t c = text[m->end];
    if (c == L'F' || c == L'C' || c == L'f' || c == L'c') {
      m->unit = c;
      ++m->end;
    }
  }
  return m;
}

std::optional<QuantityMatch> FindPercentage(std::wstring_view text) { return FindNumberBefore(text, L'%'); }

std::optional<DateMatch> FindDate(std::wstring_view text) {
  struct Form {
    std::wstring_view shape;
    size_t lengths[3];
  };
  static constexpr Form kForms[] = {
      {L"20ddsddsdd", {4, 2, 2}},
      {L"ddsdds20dd", {2, 2, 4}},
      {L"ddsddsdd", {2, 2, 2}},
  };
  // Each form is tried over the whole text before the next, so the order decides. With the short
  // form first, "2023-01-02" would match from its third character as "23-01-02".
  for (const Form& form : kForms) {
    // Written as a sum so that a text shorter than the form skips the loop instead of wrapping.
    for (size_t p = 0; p + form.shape.size() <= text.size(); ++p) {
      if (!FitsShape(text, p, form.shape)) continue;
      DateMatch m{p, p + form.shape.size(), {}};
      size_t at = p;
      for (int k = 0; k < 3; ++k) {
        m.parts[k] = text.substr(at, form.lengths[k]);
        // The extra one steps over the separator: the parts of "2023-01-02" start at 0, 5 and 8.
        at += form.lengths[k] + 1;
      }
      return m;
    }
  }
  return std::nullopt;
}

std::optional<TokenMatch> FindToken(std::wstring_view text, size_t from) {
  const size_t n = text.size();
  for (size_t p = from; p < n; ++p) {
    size_t bodyStart;
    if (IsAsciiAlnum(text[p])) {
      // A lead character counts only directly before a letter or digit, so the token in "((a"
      // begins at the second bracket.
      bodyStart = p;
    } else if (IsTokenLeadChar(text[p]) && p + 1 < n && IsAsciiAlnum(text[p + 1])) {
      bodyStart = p + 1;
    } else {
      continue;
    }
    size_t e = bodyStart;
    while (e < n && IsTokenBodyChar(text[e])) ++e;
    // The body holds at least one character, so a caller resuming at the end always advances.
    // Marks after the body stay in the token: "12.5%," is one token, while a blank or a Tamil
    // letter ends it.
    return TokenMatch{p, e};
  }
  return std::nullopt;
}

}  // namespace velmor::tts
