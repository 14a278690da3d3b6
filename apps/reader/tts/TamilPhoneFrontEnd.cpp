#include "apps/reader/tts/TamilPhoneFrontEnd.h"

#include <array>
#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

#include "apps/reader/tts/TtsLog.h"

namespace velmor::tts {

namespace {

constexpr char32_t kAytham = 0x0B83;  // ஃ
constexpr char32_t kPa = 0x0BAA;      // ப
constexpr char32_t kVirama = 0x0BCD;  // ்

// Vowels, consonants, vowel signs and the aytham, then the ASCII letters and
// digits, in this order; the kinds are told apart by position.
constexpr std::array<TamilTransliteration, kTamilTransliterationCount> kTable = {{
    // independent vowels
    {0x0B85, "a"},
    {0x0B86, "aa"},
    {0x0B87, "i"},
    {0x0B88, "ii"},
    {0x0B89, "u"},
    {0x0B8A, "uu"},
    {0x0B8E, "e"},
    {0x0B8F, "ee"},
    {0x0B90, "ai"},
    {0x0B92, "o"},
    {0x0B93, "oo"},
    {0x0B94, "au"},
    // consonants
    {0x0B95, "k"},
    {0x0B99, "ng"},
    {0x0B9A, "c"},
    {0x0B9C, "j"},
    {0x0B9E, "nj"},
    {0x0B9F, "tx"},
    {0x0BA3, "nx"},
    {0x0BA4, "t"},
    {0x0BA8, "nd"},
    {0x0BA9, "n"},
    {0x0BAA, "p"},
    {0x0BAE, "m"},
    {0x0BAF, "y"},
    {0x0BB0, "r"},
    {0x0BB1, "rx"},
    {0x0BB2, "l"},
    {0x0BB3, "lx"},
    {0x0BB4, "zh"},
    {0x0BB5, "w"},
    {0x0BB7, "sx"},
    {0x0BB8, "s"},
    {0x0BB9, "h"},
    // vowel signs
    {0x0BBE, "aa"},
    {0x0BBF, "i"},
    {0x0BC0, "ii"},
    {0x0BC1, "u"},
    {0x0BC2, "uu"},
    {0x0BC6, "e"},
    {0x0BC7, "ee"},
    {0x0BC8, "ai"},
    {0x0BCA, "o"},
    {0x0BCB, "oo"},
    {0x0BCC, "au"},
    // aytham
    {0x0B83, "g"},
    // Latin letters, small then capital
    {'a', "a"},
    {'b', "b"},
    {'c', "c"},
    {'d', "d"},
    {'e', "e"},
    {'f', "f"},
    {'g', "g"},
    {'h', "h"},
    {'i', "i"},
    {'j', "j"},
    {'k', "k"},
    {'l', "l"},
    {'m', "m"},
    {'n', "n"},
    {'o', "o"},
    {'p', "p"},
    {'q', "q"},
    {'r', "r"},
    {'s', "s"},
    {'t', "t"},
    {'u', "u"},
    {'v', "v"},
    {'w', "w"},
    {'x', "x"},
    {'y', "y"},
    {'z', "z"},
    {'A', "a"},
    {'B', "b"},
    {'C', "c"},
    {'D', "d"},
    {'E', "e"},
    {'F', "f"},
    {'G', "g"},
    {'H', "h"},
    {'I', "i"},
    {'J', "j"},
    {'K', "k"},
    {'L', "l"},
    {'M', "m"},
    {'N', "n"},
    {'O', "o"},
    {'P', "p"},
    {'Q', "q"},
    {'R', "r"},
    {'S', "s"},
    {'T', "t"},
    {'U', "u"},
    {'V', "v"},
    {'W', "w"},
    {'X', "x"},
    {'Y', "y"},
    {'Z', "z"},
    // digits, by their Tamil names
    {'0', "c*u*zh*i*y*a*m*"},
    {'1', "o*n*rx*eu*"},
    {'2', "i*r*a*nx*dx*eu*"},
    {'3', "m*uu*n*rx*eu*"},
    {'4', "nd*aa*n*k*eu*"},
    {'5', "ai*nd*d*eu*"},
    {'6', "aa*rx*eu*"},
    {'7', "ee*zh*eu*"},
    {'8', "e*tx*tx*eu*"},
    {'9', "o*n*b*a*d*eu*"},
}};

constexpr int kFirstConsonant = 12;
constexpr int kFirstVowelSign = 34;
constexpr int kAythamIndex = 45;

bool IsVowelIndex(int i) { return i >= 0 && i < kFirstConsonant; }
bool IsConsonantIndex(int i) { return i >= kFirstConsonant && i < kFirstVowelSign; }
bool IsVowelSignIndex(int i) { return i >= kFirstVowelSign && i < kAythamIndex; }

// Code points of a token. Four-byte characters are skipped whole; bytes that
// do not form a character are skipped one by one. Two-byte characters are
// decoded as such, so that a sign such as "°" cannot swallow the Tamil letter
// after it.
std::vector<char32_t> DecodeToken(std::string_view token) {
  std::vector<char32_t> out;
  out.reserve(token.size());
  const auto* p = reinterpret_cast<const unsigned char*>(token.data());
  const size_t n = token.size();
  for (size_t i = 0; i < n;) {
    const int len = numberOfBytesInChar(p[i]);
    if (len == 1) {
      if (p[i] < 0x80) out.push_back(p[i]);
      ++i;
      continue;
    }
    bool whole = i + len <= n;
    char32_t c = p[i] & (0x7F >> len);
    for (int k = 1; whole && k < len; ++k) {
      whole = (p[i + k] & 0xC0) == 0x80;
      c = (c << 6) | (p[i + k] & 0x3F);
    }
    if (!whole) {
      ++i;
      continue;
    }
    if (len < 4 && c >= 0x80) out.push_back(c);  // overlong forms are dropped too
    i += len;
  }
  return out;
}

// The vowels of the context rules.
constexpr std::string_view kRuleVowels[] = {"a", "aa", "i", "ii", "u", "eu", "uu", "e", "ee", "ai", "o", "oo", "au"};
constexpr std::string_view kNasals[] = {"ng", "nx", "nd", "m"};
constexpr std::string_view kLiquidsAndGlides[] = {"l", "r", "w", "y", "zh"};

// Whether `name` is one of `list`.
template <size_t N>
bool is_true(std::string_view name, const std::string_view (&list)[N]) {
  for (std::string_view entry : list) {
    if (entry == name) return true;
  }
  return false;
}

bool IsMark(std::string_view phone) { return phone == "," || phone == "."; }

std::string Transliterate(std::string_view token) {
  const std::vector<char32_t> chars = DecodeToken(token);
  std::string out = "SIL*";
  for (size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    const char32_t next = i + 1 < chars.size() ? chars[i + 1] : 0;
    const int index = indexof(c);
    if (c < 0x7B) {
      if (index >= 0) {
        out += kTable[index].phones;
      } else {
        out += c == '.' ? ".*" : ",*";
      }
    } else if (IsVowelIndex(index)) {
      out += kTable[index].phones;
      out += '*';
    } else if (c == kAytham) {
      if (next == kPa) {
        out += "f*";
        ++i;
      } else {
        out += "g*";
      }
    } else if (next == kVirama) {
      if (index >= 0) {
        out += kTable[index].phones;
        out += '*';
      }
      ++i;
    } else if (IsVowelSignIndex(index) || IsVowelSignIndex(indexof(next))) {
      if (index >= 0) {
        out += kTable[index].phones;
        out += '*';
      }
    } else if (IsConsonantIndex(index)) {
      out += kTable[index].phones;
      out += "*a*";
    }
  }
  return out;
}

// The phone names of a phone string; empty fields are skipped.
std::vector<std::string> SplitPhones(std::string_view phones) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= phones.size()) {
    size_t end = phones.find('*', start);
    if (end == std::string_view::npos) end = phones.size();
    if (end > start) out.emplace_back(phones.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Replaces the phone by the partner of the first pair that names it.
void Substitute(std::string& phone, std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
  for (const auto& [from, to] : pairs) {
    if (phone == from) {
      phone = to;
      return;
    }
  }
}

// k between vowels or after l, r, w, y, zh: h the first time in a word, g
// every later time.
void SoftenK(std::string& phone, bool& softened) {
  phone = softened ? "g" : "h";
  softened = true;
}

std::string ApplyRules(std::string_view phones) {
  std::vector<std::string> p = SplitPhones(phones);
  if (p.empty()) return std::string();
  auto at = [&](size_t i) -> std::string_view { return i < p.size() ? std::string_view(p[i]) : std::string_view(); };

  // Word start: initial ச is "s"; பிர is said "p r a".
  if (at(1) == "c") {
    p[1] = "s";
  } else if (at(1) == "p" && at(2) == "i" && at(3) == "r" && at(4) == "a") {
    p.erase(p.begin() + 2);
  }

  const size_t n = p.size();
  const bool endsWithMark = IsMark(p[n - 1]);
  bool softened = false;
  for (size_t i = 1; i < n; ++i) {
    const std::string_view prev = p[i - 1];
    const std::string_view next = at(i + 1);
    std::string& cur = p[i];
    if (is_true(prev, kRuleVowels) && is_true(next, kRuleVowels)) {
      if (cur == "k") {
        SoftenK(cur, softened);
      } else {
        Substitute(cur, {{"c", "s"}, {"p", "b"}, {"t", "d"}, {"tx", "dx"}});
      }
    } else if (is_true(prev, kNasals)) {
      Substitute(cur, {{"t", "d"}, {"tx", "dx"}, {"p", "b"}, {"k", "g"}});
    } else if (is_true(prev, kLiquidsAndGlides) && cur != next) {
      if (cur == "k") {
        SoftenK(cur, softened);
      } else {
        Substitute(cur, {{"t", "d"}, {"tx", "dx"}});
      }
    } else if (cur == "rx" && next == "rx") {
      cur = "tx";
    } else if (cur == "k" && next == "k" && prev == "u" && i >= 4) {
      p[i - 1] = "eu";
    } else if (cur == "c") {
      if (prev == "nj") {
        cur = "j";
      } else if (!(prev == "c" || prev == "tx" || next == "c" || i == n - 1 || (i == n - 2 && endsWithMark))) {
        cur = "s";
      }
    }
  }

  // Word end: a final u, or a u before a final c, k, p or t, is short (eu).
  // Before a trailing full stop or comma the same holds one place earlier.
  const size_t last = endsWithMark ? n - 2 : n - 1;
  if (!endsWithMark || n >= 2) {
    const std::string& lastPhone = p[last];
    if ((lastPhone == "c" || lastPhone == "k" || lastPhone == "p" || lastPhone == "t") && last >= 1 &&
        p[last - 1] == "u") {
      p[last - 1] = "eu";
    } else if (lastPhone == "u") {
      p[last] = "eu";
    }
  }

  std::string out;
  for (size_t i = 0; i + (endsWithMark ? 1 : 0) < n; ++i) {
    out += p[i];
    out += '*';
  }
  if (endsWithMark) {
    out += "SIL*";
    out += p[n - 1];
  }
  return out;
}

template <typename F>
std::string Guarded(F work) noexcept {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    log::Error(kTtsLog, "Memory allocation failed!");
  } catch (...) {
  }
  return std::string();
}

}  // namespace

int numberOfBytesInChar(unsigned char lead) {
  if (lead >= 0xC0 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  return 1;
}

int indexof(char32_t c) {
  for (size_t i = 0; i < kTable.size(); ++i) {
    if (kTable[i].code == c) return static_cast<int>(i);
  }
  return -1;
}

const TamilTransliteration& TamilTransliterationEntry(size_t index) { return kTable.at(index); }

std::string trans_tamil_unicode(std::string_view token) noexcept {
  return Guarded([&] { return Transliterate(token); });
}

std::string tamil_lts(std::string_view phones) noexcept {
  return Guarded([&] { return ApplyRules(phones); });
}

std::string TamilPhoneString(std::string_view token) noexcept {
  return Guarded([&] {
    std::string phones = Transliterate(token);
    if (!phones.empty() && phones.back() == '*') phones = ApplyRules(phones);
    return phones;
  });
}

}  // namespace velmor::tts
