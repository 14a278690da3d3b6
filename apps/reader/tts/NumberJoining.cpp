// Joining the words of a spelled number the way Tamil is spoken
// ("இரண்டு ஆயிரம்" is said "இரண்டாயிரம்"), and reading digits one by one.
#include <deque>
#include <string>
#include <vector>

#include "apps/reader/tts/PreformatterStrings.h"
#include "apps/reader/tts/TarnelPreformatterCpp.h"
#include "apps/reader/tts/Utf8Chars.h"

namespace velmor::tts {

using tts::begins_with;
using tts::DropFirstChars;
using tts::DropLastChar;
using tts::ends_with;

namespace {

// "நூற்று" before "பத்து" is said "நூற்றுப்", "ஆயிரத்து" before
// "தொள்ளாயிரம்" "ஆயிரத்துத்". Only these joining forms (ending in "த்து" or
// "ற்று") double the consonant that follows: "நூறு" before "பில்லியன்" stays
// "நூறு", so 900 billion is "தொள்ளாயிரம் பில்லியன்".
void DoubleBefore(std::string& word, const std::string& right) {
  if (!ends_with(word, "த்து") && !ends_with(word, "ற்று")) return;
  if (begins_with(right, "ப")) {
    word += "ப்";
  } else if (begins_with(right, "த")) {
    word += "த்";
  }
}

}  // namespace

// Visits the words from the last to the first, building the result from its
// front. A unit word is held back until the word to its left decides whether
// it joins that word or stands on its own.
std::vector<std::string> TarnelPreformatterCpp::mergeTokens(std::vector<std::string> words) {
  if (words.size() == 1) return words;
  std::deque<std::string> out;
  std::string right;      // the word visited in the previous step, as that step left it
  int rightType = Other;  // the type that step reported
  bool holding = false;   // `right` is a unit word not yet in `out`

  auto absorb = [&](const std::string& merged) {
    if (out.empty()) {
      out.push_front(merged);
    } else {
      out.front() = merged;
    }
  };
  auto vowelIndex = [&](const std::string& word) -> int {
    for (size_t v = 0; v < vowelLetters.size(); ++v) {
      if (begins_with(word, vowelLetters[v])) return static_cast<int>(v);
    }
    return -1;
  };
  auto releaseHeld = [&] {
    if (holding) out.push_front(right);
    holding = false;
  };

  for (size_t k = words.size(); k-- > 0;) {
    std::string w = words[k];
    const int type = getTokenType(w);
    int reported = type;
    const bool isLast = k + 1 == words.size();
    switch (type) {
      case Unit:
        if (isLast) {
          holding = true;
        } else if (rightType == Thousand) {
          // 1000 is just "ஆயிரம்"; 2000 "இரண்டாயிரம்".
          if (w != "ஒன்று") {
            if (ends_with(w, "ு")) {
              w = DropLastChar(w) + "ா" + DropFirstChars(right, 1);
              absorb(w);
            } else {
              out.push_front(w);
            }
          }
          reported = Thousand;
        } else if (rightType == Hundred) {
          if (w == "ஒரு") {
            // 100 is just "நூறு".
          } else if (w == "எண்") {
            w = "எண்ணூ" + DropFirstChars(right, 2);
            absorb(w);
          } else if (w == "தொள்") {
            if (right == "நூறு") {
              w = "தொள்ளாயிரம்";
            } else if (begins_with(right, "நூற்று")) {
              w = "தொள்ளாயிரத்து" + DropFirstChars(right, 6);
            } else if (begins_with(right, "நூறாயிர")) {
              w = "தொள்ளாயிரத்தாயிர" + DropFirstChars(right, 7);
            } else {
              w += right;
            }
            absorb(w);
          } else {
            w += right;
            absorb(w);
          }
          reported = Hundred;
        } else if (rightType == Lakh || rightType == Crore || rightType == Million || rightType == Billion) {
          if (w == "ஒன்று") w = "ஒரு";
          out.push_front(w);
          reported = Million;
        } else {
          // Two unit words side by side do not come from a spelled number;
          // keep the earlier one rather than lose it.
          releaseHeld();
          holding = true;
        }
        break;

      case Ten:
        if (rightType == Thousand) {
          int v;
          if (right == "ஒன்று" && !out.empty()) {
            w = DropLastChar(w) + "ோ" + "ரா" + DropFirstChars(out.front(), 1);
            absorb(w);
          } else if ((v = vowelIndex(right)) >= 0) {
            w = DropLastChar(w) + vowelSigns[v] + DropFirstChars(right, 1);
            absorb(w);
          } else {
            out.push_front(w);
          }
        } else if (rightType == Unit) {
          const int v = vowelIndex(right);
          if (v >= 0) {
            w = DropLastChar(w) + vowelSigns[v] + DropFirstChars(right, 1);
          } else {
            w += " " + right;
          }
          holding = false;
          out.push_front(w);
        } else {
          out.push_front(w);
        }
        reported = Ten;
        break;

      case Hundred:
      case Thousand:
      case Million:
      case Billion:
        if (rightType == Thousand && right == "ஒன்று" && !out.empty()) {
          out.front() = "ஓரா" + DropFirstChars(out.front(), 1);
          out.push_front(w);
        } else if (type == Hundred && w == "நூறு" && rightType == Thousand) {
          w = "நூறா" + DropFirstChars(right, 1);
          absorb(w);
        } else if (type == Hundred && w == "நூற்று" && rightType == Thousand) {
          DoubleBefore(w, right);
          out.push_front(w);
        } else if (rightType == Thousand || rightType == Other) {
          out.push_front(w);
        } else {
          if (rightType == Unit) releaseHeld();
          if (type == Hundred || type == Thousand) DoubleBefore(w, right);
          out.push_front(w);
        }
        break;

      case Lakh:
      case Crore:
        if (rightType != Other) {
          if (rightType == Unit) releaseHeld();
          if (type == Lakh) DoubleBefore(w, right);
        }
        out.push_front(w);
        break;

      default:
        if (rightType == Unit) releaseHeld();
        out.push_front(w);
        break;
    }
    right = w;
    rightType = reported;
  }
  releaseHeld();
  return std::vector<std::string>(out.begin(), out.end());
}

std::string TarnelPreformatterCpp::spellOutDigitsInString(std::string digits) {
  std::string out;
  for (char c : digits) {
    if (c == '0') {
      out += "சுழியம்";
    } else if (c >= '1' && c <= '9') {
      out += unitWords[c - '0'];
    } else {
      out += getNameOfChar(c);
    }
    out += ' ';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string TarnelPreformatterCpp::getNameOfChar(char c) {
  switch (c) {
    case ',':
      return "காற்புள்ளி";
    case '-':
      return "கோடு,";
    case '.':
      return "புள்ளி,";
    case '/':
      return "சாய்கோடு";
    case ':':
      return "முக்காற்புள்ளி,";
    case ';':
      return "அரைப்புள்ளி";
    default:
      return std::string();
  }
}

}  // namespace velmor::tts
