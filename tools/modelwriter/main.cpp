// velmor-modelwriter: writes a language-model file ("ZKWR" version 2) from
// word, pair, triple and shortcut lists and from counted Tamil text.
#include <charconv>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "shared/text/StringConvert.h"
#include "tools/modelwriter/ListFiles.h"
#include "tools/modelwriter/MoCatalog.h"
#include "tools/modelwriter/ModelContent.h"
#include "tools/modelwriter/ModelFileWriter.h"
#include "tools/modelwriter/SyntheticModel.h"

namespace mw = velmor::modelwriter;

namespace {

// Turns the command line into one model file. main passes the arguments to Run, which parses them
// all before opening an input, then feeds the lists and after them the counted text into one
// ModelContent. That content, or a generated model in its place, is serialised in memory and
// written out just before the summary is printed, so an earlier failure writes no output. Failures
// travel as exceptions: a UsageError ends with status 2 and the usage text, another std::exception
// with status 1.
constexpr const char* kUsage =
    "usage: velmor-modelwriter [inputs] --output FILE\n"
    "inputs (any number, in any order):\n"
    "  --words FILE      one word a line, optionally followed by its frequency (default 1)\n"
    "  --pairs FILE      lines: first second [frequency]\n"
    "  --triples FILE    lines: first second third [frequency]\n"
    "  --shortcuts FILE  lines: shortcut expansion [priority]\n"
    "  --text FILE       UTF-8 text whose Tamil words, pairs and triples are counted\n"
    "  --mo FILE         message catalog whose translations are counted as text\n"
    "  --text-weight N   frequency one counted word adds (default 10; a pair or triple adds 1)\n"
    "  --synthetic NODES,PAIRS,TRIPLES  a generated model of that size (for benchmarks)\n"
    "  --break KIND      write a deliberately damaged file (for the loader's tests)\n";

// Marks a wrong command line as opposed to a failing input. It derives from std::runtime_error, so
// main has to catch it ahead of std::exception or the status would be 1.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string ReadWhole(const std::string& path) {
  // Binary mode keeps the bytes as they are, which message catalogs need because their strings are
  // found by byte offset.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  // An empty file inserts nothing and sets failbit on s only, so the result is an empty string and
  // not an error.
  s << in.rdbuf();
  return s.str();
}

uint64_t Number(const std::string& text) {
  uint64_t value = 0;
  const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so the pointer test refuses trailing
  // text: "10x" parses 10 but stops at x. An empty string, a sign, a leading blank and a value
  // beyond 64 bits are refused too.
  if (error != std::errc() || ptr != text.data() + text.size()) throw UsageError("'" + text + "' is not a number");
  return value;
}

// Message texts count as running text; a message that is not valid UTF-8 is skipped.
void CountCatalog(const std::string& path, uint64_t weight, mw::ModelContent& content) {
  // Read outside the try below, so a damaged catalog ends the run, while a badly encoded message
  // costs only itself.
  const auto texts = mw::ReadMoTranslations(ReadWhole(path));
  for (const std::string& text : texts) {
    try {
      content.addText(velmor::text::utf8ToUtf16(text), weight);
    } catch (const std::range_error&) {
      std::cerr << "velmor-modelwriter: skipped a message of " << path << " that is not valid UTF-8\n";
    }
  }
}

int Run(const std::vector<std::string>& args) {
  mw::ModelContent content;
  mw::WriteOptions options;
  std::string output;
  std::optional<mw::SyntheticSize> synthetic;
  uint64_t textWeight = 10;
  // Text inputs are counted after the options, so --text-weight may come anywhere.
  std::vector<std::pair<std::string, std::string>> inputs;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    // Help is recognised before the value check, since it is the one option without a value. It
    // returns at once and writes nothing.
    if (option == "--help" || option == "-h") {
      std::cout << kUsage;
      return 0;
    }
    // Tested before the option is looked up, so an unknown option in last place is reported as
    // missing its value.
    if (i + 1 >= args.size()) throw UsageError("missing value after " + option);
    const std::string& value = args[++i];
    if (option == "--output") {
      output = value;
    } else if (option == "--text-weight") {
      textWeight = Number(value);
    } else if (option == "--break") {
      const auto breakage = mw::BreakageFromName(value);
      if (!breakage) throw UsageError("unknown damage '" + value + "'");
      options.breakage = *breakage;
    } else if (option == "--synthetic") {
      mw::SyntheticSize size;
      const auto first = value.find(',');
      // A missing first comma carries npos over into second, so the one test below covers both
      // commas. For "2000,500,600" first is 4 and second is 8, which gives 2000, then the 3
      // characters from 5, then the rest from 9. A further comma stays in the last part, where
      // Number refuses it.
      const auto second = first == std::string::npos ? first : value.find(',', first + 1);
      if (second == std::string::npos) throw UsageError("--synthetic wants NODES,PAIRS,TRIPLES");
      size.nodes = Number(value.substr(0, first));
      size.pairs = Number(value.substr(first + 1, second - first - 1));
      size.triples = Number(value.substr(second + 1));
      synthetic = size;
    } else if (option == "--words" || option == "--pairs" || option == "--triples" || option == "--shortcuts" ||
               option == "--text" || option == "--mo") {
      // Only the option and its path are kept here; the two loops below open the files, each kind
      // in command-line order.
      inputs.emplace_back(option, value);
    } else {
      throw UsageError("unknown option " + option);
    }
  }
  if (output.empty()) throw UsageError("no --output given");

  // The lists first: counted text keeps a word that begins with a dead
  // consonant only when a word list has it.
  for (const auto& [kind, path] : inputs) {
    if (kind == "--words") mw::ReadWordList(ReadWhole(path), 1, content);
    if (kind == "--pairs") mw::ReadPairList(ReadWhole(path), content);
    if (kind == "--triples") mw::ReadTripleList(ReadWhole(path), content);
    if (kind == "--shortcuts") mw::ReadShortcutList(ReadWhole(path), content);
  }
  for (const auto& [kind, path] : inputs) {
    if (kind == "--text") {
      std::u16string text;
      // Unlike a catalog message, a text file with bad UTF-8 is refused whole, and the error is
      // thrown anew to name its path.
      try {
        text = velmor::text::utf8ToUtf16(ReadWhole(path));
      } catch (const std::range_error&) {
        throw std::runtime_error(path + " is not valid UTF-8 text");
      }
      content.addText(text, textWeight);
    }
    if (kind == "--mo") CountCatalog(path, textWeight, content);
  }
  // The generated model replaces the collected content and is not merged with it. The inputs have
  // still been read above, so a bad one fails the run in either case.
  const mw::ModelInput input = synthetic ? mw::SyntheticModel(*synthetic) : content.toInput();
  // All bytes exist before the output is touched, so input that WriteModel refuses by throwing
  // leaves no new file.
  const std::string bytes = mw::WriteModel(input, options);
  mw::WriteFileAtomically(output, bytes);
  std::cout << "velmor-modelwriter: wrote " << output << " (" << input.words.size() << " words, " << input.pairs.size()
            << " pairs, " << input.triples.size() << " triples, " << input.shortcuts.size() << " shortcuts, "
            << bytes.size() << " bytes)\n";
  if (content.leftOut() > 0)
    std::cout << "velmor-modelwriter: left out " << content.leftOut()
              << " words that cannot be learned (not Tamil letters only, or a single letter)\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& error) {
    std::cerr << "velmor-modelwriter: " << error.what() << '\n' << kUsage;
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "velmor-modelwriter: " << error.what() << '\n';
    return 1;
  }
}
