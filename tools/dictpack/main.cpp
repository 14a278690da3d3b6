// velmor-dictpack: the dictionary data packing tool.
//
//   velmor-dictpack glossary [--keep-case] <english-tamil.csv> <tamil-english.csv> <catalog.mo>...
//       An English-Tamil glossary of the catalogs' short, clean messages and
//       its Tamil-English reverse, as CSV files ("word,definition" a line).
//   velmor-dictpack import-csv <file.csv> <plain.db> <dictionary id> <description>
//       Adds the CSV's records to a plain dictionary database as one
//       dictionary (created with the dictionary store's table layout).
//   velmor-dictpack compress <plain.db> <packed.data>
//   velmor-dictpack uncompress <packed.data> <plain.db>
//       Packs a plain database into the shipped container, or back.
//   velmor-dictpack encrypt <plain.db> <encrypted.data>
//       Copies a plain database into a new encrypted one.
//
// The key is the dictionary key (setting DICTIONARY_KEY, else the built-in
// key); --built-in-key before the command ignores the setting, as the build
// does for the shipped data. The key is never printed.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "apps/dictionary/data/DictionaryPacking.h"
#include "apps/dictionary/data/DictionarySettings.h"
#include "tools/dictpack/Glossary.h"

namespace {

int usage() {
  std::cerr << "usage: velmor-dictpack [--built-in-key] glossary [--keep-case] <english-tamil.csv> "
               "<tamil-english.csv> <catalog.mo>...\n"
               "       velmor-dictpack [--built-in-key] import-csv <file.csv> <plain.db> <id> <description>\n"
               "       velmor-dictpack [--built-in-key] compress <plain.db> <packed.data>\n"
               "       velmor-dictpack [--built-in-key] uncompress <packed.data> <plain.db>\n"
               "       velmor-dictpack [--built-in-key] encrypt <plain.db> <encrypted.data>\n";
  return 2;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int glossary(std::vector<std::string> args) {
  bool keepCase = false;
  if (!args.empty() && args[0] == "--keep-case") {
    keepCase = true;
    args.erase(args.begin());
  }
  if (args.size() < 3) return usage();
  std::vector<velmor::dictpack::MoPair> messages;
  for (size_t i = 2; i < args.size(); ++i) {
    std::vector<velmor::dictpack::MoPair> more = velmor::dictpack::ReadMoPairs(readFile(args[i]));
    messages.insert(messages.end(), more.begin(), more.end());
  }
  const auto pairs = velmor::dictpack::MakeGlossary(messages, keepCase);
  std::set<std::pair<std::string, std::string>> reverse;
  for (const auto& [english, tamil] : pairs) reverse.emplace(tamil, english);
  std::ofstream forward(args[0], std::ios::binary | std::ios::trunc),
      backward(args[1], std::ios::binary | std::ios::trunc);
  for (const auto& [word, definition] : pairs) forward << velmor::dictpack::CsvRecord(word, definition) << '\n';
  for (const auto& [word, definition] : reverse) backward << velmor::dictpack::CsvRecord(word, definition) << '\n';
  forward.close();
  backward.close();
  if (!forward || !backward) throw std::runtime_error("cannot write the glossary files");
  std::cout << pairs.size() << " entries from " << messages.size() << " messages." << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool builtInKey = false;
  if (!args.empty() && args[0] == "--built-in-key") {
    builtInKey = true;
    args.erase(args.begin());
  }
  if (args.empty()) return usage();
  const std::string command = args[0];
  args.erase(args.begin());
  const std::string key = builtInKey ? velmor::dictdata::builtInDictionaryKey() : velmor::dictdata::dictionaryKey();
  try {
    if (command == "glossary") return glossary(args);
    if (command == "import-csv" && args.size() == 4) {
      return velmor::dictdata::importCSVToDB(args[0].c_str(), args[1].c_str(), std::stoi(args[2]), args[3].c_str()) ? 0
                                                                                                                    : 1;
    }
    if (command == "compress" && args.size() == 2) return velmor::dictdata::compressDB(args[0], args[1], key) ? 0 : 1;
    if (command == "uncompress" && args.size() == 2)
      return velmor::dictdata::uncompressDB(args[0], args[1], key) ? 0 : 1;
    if (command == "encrypt" && args.size() == 2)
      return velmor::dictdata::encryptDB(args[0].c_str(), args[1].c_str(), key.c_str()) ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << "velmor-dictpack: " << error.what() << std::endl;
    return 1;
  }
  return usage();
}
