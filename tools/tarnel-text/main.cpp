// tarnel-text: shows what the reader's Tamil speech makes of a text.
//
//   tarnel-text segments [--trace] [LINE...]
//       prints the segments of each line, one per output line, as
//       "<index> [<segment>]", followed by an empty line. With --trace the
//       preformatter's "prev_is_tamil? " lines are shown too.
//   tarnel-text phones [WORD...]
//       prints "<word><TAB><phone string>" for every word (text is split at
//       white space, as the speech tokenizer does).
//
// Without LINE or WORD arguments the text is read from standard input, one
// line at a time.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "apps/reader/tts/PreformatterStrings.h"
#include "apps/reader/tts/TamilPhoneFrontEnd.h"
#include "apps/reader/tts/TarnelPreformatterCpp.h"

namespace {

int Usage() {
  std::cerr << "usage: tarnel-text segments [--trace] [LINE...]\n"
               "       tarnel-text phones [WORD...]\n";
  return 2;
}

void PrintSegments(const std::string& line, bool trace) {
  velmor::tts::TarnelPreformatterCpp preformatter;
  preformatter.setDiagnosticStream(trace ? &std::cout : nullptr);
  int count = 0;
  const std::vector<std::string> segments = preformatter.splitLineForTTSEngine(line, count);
  for (int i = 0; i < count; ++i) std::cout << i << " [" << segments[i] << "]\n";
  std::cout << '\n';
}

void PrintPhones(const std::string& text) {
  std::vector<std::string> words;
  velmor::tts::explode_string(text, words);
  for (const std::string& word : words) std::cout << word << '\t' << velmor::tts::TamilPhoneString(word) << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    const std::string command = args.front();
    args.erase(args.begin());
    bool trace = false;
    if (command == "segments" && !args.empty() && args.front() == "--trace") {
      trace = true;
      args.erase(args.begin());
    }
    auto each = [&](auto print) {
      if (args.empty()) {
        for (std::string line; std::getline(std::cin, line);) print(line);
      } else {
        for (const std::string& arg : args) print(arg);
      }
    };
    if (command == "segments") {
      each([&](const std::string& line) { PrintSegments(line, trace); });
    } else if (command == "phones") {
      each(PrintPhones);
    } else {
      return Usage();
    }
    return std::cout.good() ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "tarnel-text: " << e.what() << '\n';
    return 1;
  }
}
