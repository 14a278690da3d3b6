// The line pipeline: clean-up, the token walk that turns number-like tokens
// into Tamil words, and the joining of pieces into segments.
#include "apps/reader/tts/TarnelPreformatterCpp.h"

#include <exception>
#include <string_view>

#include "apps/reader/tts/PreformatterStrings.h"
#include "apps/reader/tts/TextScanners.h"
#include "apps/reader/tts/TtsLog.h"
#include "shared/log/Join.h"
#include "shared/text/StringConvert.h"

namespace velmor::tts {

using tts::trim;

namespace {

const std::wstring kWhiteSpace = L" \t\n\r\f\v";
const char kEndOfArray[] = "END_OF_ARRAY";

// Words that make a line's plain digit runs read one digit at a time: number,
// WhatsApp, its Tamil name, mobile phone, telephone, bank.
constexpr std::wstring_view kDigitReadingWords[] = {
    L"எண்", L"வாட்சாப்", L"புலனம்", L"கைப்பேசி", L"தொலைபேசி", L"வங்கி",
};

bool HasAsciiLetter(std::wstring_view text) {
  for (wchar_t c : text) {
    if (tts::IsAsciiLetter(c)) return true;
  }
  return false;
}

bool WantsDigitReading(std::wstring_view text) {
  for (std::wstring_view word : kDigitReadingWords) {
    if (text.find(word) != std::wstring_view::npos) return true;
  }
  return false;
}

}  // namespace

TarnelPreformatterCpp::TarnelPreformatterCpp()
    : unitWords{"",         "ஒன்று",     "இரண்டு",   "மூன்று",   "நான்கு",    "ஐந்து",     "ஆறு",
                "ஏழு",      "எட்டு",     "ஒன்பது",   "பத்து",    "பதினொன்று", "பன்னிரண்டு", "பதின்மூன்று",
                "பதிநான்கு", "பதினைந்து", "பதினாறு", "பதினேழு", "பதினெட்டு", "பத்தொன்பது"},
      tensWords{"", "", "இருபது", "முப்பது", "நாற்பது", "ஐம்பது", "அறுபது", "எழுபது", "எண்பது", "தொண்ணூறு"},
      tensJoinWords{"", "", "இருபத்து", "முப்பத்து", "நாற்பத்து", "ஐம்பத்து", "அறுபத்து", "எழுபத்து", "எண்பத்து", "தொண்ணூற்று"},
      hundredPrefixes{"", "ஒரு", "இரு", "முந்", "நா", "ஐ", "அறு", "எழு", "எண்", "தொள்"},
      vowelLetters{"ஆ", "இ", "எ", "ஏ", "ஐ", "ஒ"},
      vowelSigns{"ா", "ி", "ெ", "ே", "ை", "ொ"},
      m_diagnostics(nullptr) {}

std::vector<std::string> TarnelPreformatterCpp::splitLineForTTSEngine(std::string line, int& count) {
  try {
    return splitLine(line, count);
  } catch (const std::exception& e) {
    log::Error(kTtsLog, log::Join("Could not prepare a line for speech: ", e.what()));
  } catch (...) {
    log::Error(kTtsLog, "Could not prepare a line for speech.");
  }
  count = 0;
  return {kEndOfArray};
}

std::vector<std::string> TarnelPreformatterCpp::splitLine(const std::string& line, int& count) {
  std::wstring w = cleanupStringForTTS(line);
  w = dropCharsUnknownToTamilTTS(std::move(w));
  w = replaceTamilNumbers(std::move(w));
  w = closeCurrencyNumberGap(std::move(w));
  return joinSegments(walkTokens(w), count);
}

// Cuts the cleaned line into pieces: the text between tokens, Latin words
// (neighbouring ones joined by one blank), currency codes by their Tamil
// names, and the Tamil readings of number-like tokens.
std::vector<std::wstring> TarnelPreformatterCpp::walkTokens(const std::wstring& text) {
  const bool digitReading = WantsDigitReading(text);
  std::vector<std::wstring> pieces;
  size_t previousEnd = 0;
  bool lastIsLatinWords = false;
  while (auto match = tts::FindToken(text, previousEnd)) {
    const std::wstring token = trim(text.substr(match->begin, match->end - match->begin), kWhiteSpace);
    const bool isCurrency = tts::IsWholeCurrency(token);
    const bool isTemperature = tts::IsWholeTemperature(token);
    if (match->begin > previousEnd) {
      std::wstring between = trim(text.substr(previousEnd, match->begin - previousEnd), kWhiteSpace);
      if (!between.empty()) {
        pieces.push_back(std::move(between));
        lastIsLatinWords = false;
      }
    }
    if (HasAsciiLetter(token) && !isCurrency && !isTemperature) {
      std::wstring name = getCurrencyName(token);
      if (name == L" ") {
        if (lastIsLatinWords) {
          pieces.back() += L' ';
          pieces.back() += token;
        } else {
          pieces.push_back(token);
        }
        lastIsLatinWords = true;
      } else {
        pieces.push_back(std::move(name));
        lastIsLatinWords = false;
      }
    } else {
      pieces.push_back(replaceNumbers(token, digitReading));
      lastIsLatinWords = false;
    }
    previousEnd = match->end;
  }
  if (previousEnd < text.size()) pieces.push_back(text.substr(previousEnd));
  return pieces;
}

// A Latin piece starts a segment of its own; a non-Latin piece joins a
// non-Latin segment before it with one blank.
std::vector<std::string> TarnelPreformatterCpp::joinSegments(const std::vector<std::wstring>& pieces, int& count) {
  std::vector<std::string> segments;
  segments.reserve(pieces.size() + 1);
  bool previousIsTamil = false;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const bool isTamil = !HasAsciiLetter(pieces[i]);
    std::string piece = text::wstring_to_string(pieces[i]);
    if (i > 0 && isTamil && previousIsTamil) {
      segments.back() += ' ';
      segments.back() += piece;
    } else {
      segments.push_back(std::move(piece));
    }
    previousIsTamil = isTamil;
    if (m_diagnostics) {
      *m_diagnostics << "prev_is_tamil? " << (isTamil ? 1 : 0) << '\n';
    } else {
      log::Debug(kTtsLog, isTamil ? "prev_is_tamil? 1" : "prev_is_tamil? 0");
    }
  }
  count = static_cast<int>(segments.size());
  segments.emplace_back(kEndOfArray);
  // One element per piece and the end marker; the unused tail stays empty.
  segments.resize(pieces.size() + 1);
  return segments;
}

}  // namespace velmor::tts
