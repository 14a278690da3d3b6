// velmor-unicode-names: writes the palette's names file from the Unicode
// Character Database.
//
//   velmor-unicode-names UnicodeData.txt unicode_names.dat.z
//
// Every named character of UnicodeData.txt becomes one record (see
// UnicodeDataNames.h). The output is written beside its final name and
// renamed into place, so a failed run leaves no half-written file.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/unicode-names/UnicodeDataNames.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Usage: " << argv[0] << " UnicodeData.txt OUTPUT\n";
    return 2;
  }
  const std::filesystem::path output = argv[2];
  const std::filesystem::path partial = output.string() + ".partial";
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot open ") + argv[1]);
    const auto characters = velmor::unicodenames::ReadUnicodeData(in);
    const std::string packed = velmor::unicodenames::CompressRecords(velmor::unicodenames::EncodeRecords(characters));
    if (!output.parent_path().empty()) std::filesystem::create_directories(output.parent_path());
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      out.write(packed.data(), static_cast<std::streamsize>(packed.size()));
      out.close();
      if (!out) throw std::runtime_error("cannot write " + partial.string());
    }
    std::filesystem::rename(partial, output);
    std::cout << "velmor-unicode-names: " << characters.size() << " names, " << packed.size() << " bytes\n";
    return 0;
  } catch (const std::exception& error) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    std::cerr << "velmor-unicode-names: " << error.what() << "\n";
    return 1;
  }
}
