// Prepares one line of text for speech: cleans it, turns Tamil numerals,
// calendar and accounting signs, numbers, currency amounts, temperatures,
// percentages and dates into Tamil words, and cuts the line into segments
// that are either runs of Latin words (for the system voice) or runs of
// everything else (for the Tamil voice).
//
// All text work is done on wide strings of code points; lines come in and
// segments go out as UTF-8. An object holds only its word tables and the
// lakh flag; one object serves one thread at a time.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace velmor::tts {

class TarnelPreformatterCpp {
 public:
  // How one word of a spelled number behaves when words are joined.
  enum NumberTokenType : int {
    Other = 0,
    Unit = 1,
    Ten = 2,
    Hundred = 3,
    Thousand = 4,
    Lakh = 5,
    Crore = 6,
    Million = 7,
    Billion = 8,
  };

  // How a number string is grouped.
  enum NumberFormat : int {
    Plain = 0,           // read digit by digit
    IndianGrouped = 1,   // 1,00,000
    WesternGrouped = 2,  // 100,000
  };

  TarnelPreformatterCpp();

  // The whole line pipeline. Returns the segments in text order followed by
  // one element "END_OF_ARRAY"; `count` receives the number of segments.
  // Never throws: text that is not valid UTF-8 is read with each invalid
  // sequence dropped, and any other failure answers no segment.
  std::vector<std::string> splitLineForTTSEngine(std::string line, int& count);

  // After each piece of a line, "prev_is_tamil? 1" (non-Latin piece) or
  // "prev_is_tamil? 0" (Latin piece) is written here; while no stream is set,
  // it is a debug line of the log (category "tts").
  void setDiagnosticStream(std::ostream* stream) { m_diagnostics = stream; }

  // Line clean-up steps, in the order the pipeline runs them.
  std::wstring cleanupStringForTTS(std::string line);
  std::wstring dropCharsUnknownToTamilTTS(std::wstring text);
  std::wstring replaceTamilNumbers(std::wstring text);
  std::wstring evaluateTamilNumber(std::wstring run);
  std::wstring closeCurrencyNumberGap(std::wstring text);

  // Tokens: the Tamil reading of one number-like token, and the Tamil name of
  // a currency sign or code (a single blank when the text is none).
  std::wstring replaceNumbers(std::wstring token, bool digitReading);
  std::wstring getCurrencyName(std::wstring text);

  // Number words (UTF-8 in and out).
  std::string spellOutNumberInString(std::string number);
  int getNumberFormat(std::string number);
  std::string spellOutFractionInString(std::string number);
  std::string spellOut(int64_t value);
  std::string numberToString(int64_t value);
  void correctTokens(std::vector<std::string>& words);
  std::vector<std::string> mergeTokens(std::vector<std::string> words);
  int getTokenType(std::string word);
  std::string spellOutDigitsInString(std::string digits);
  std::string getNameOfChar(char c);

  bool useLakh = false;

  std::vector<std::string> unitWords;
  std::vector<std::string> tensWords;
  std::vector<std::string> tensJoinWords;
  std::vector<std::string> hundredPrefixes;
  std::vector<std::string> vowelLetters;
  std::vector<std::string> vowelSigns;

 private:
  std::vector<std::string> splitLine(const std::string& line, int& count);
  std::vector<std::wstring> walkTokens(const std::wstring& text);
  std::vector<std::string> joinSegments(const std::vector<std::wstring>& pieces, int& count);
  std::string spellOutWholePart(const std::string& text);
  std::string spellOutMagnitude(uint64_t magnitude);

  std::ostream* m_diagnostics;
};

}  // namespace velmor::tts
