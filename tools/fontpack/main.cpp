// velmor-fontpack-writer: makes a font-pack container from font files.
//
//   velmor-fontpack-writer --output PACK --name NAME [--version VERSION]
//                          FONT[=STORED_NAME]...
//
// Each font is stored under its file name (or STORED_NAME, at most 32
// bytes), in the order given. The pack is written beside PACK and renamed
// over it once complete.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/fontpack/FontPackWriter.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
  std::cerr << "usage: velmor-fontpack-writer --output PACK --name NAME [--version VERSION] FONT[=STORED_NAME]...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string output;
  velmor::fonts::PackHeader header{velmor::fonts::kDefaultHeader, "", ""};
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--output" || arg == "--name" || arg == "--version") && i + 1 < argc) {
      const std::string value = argv[++i];
      (arg == "--output" ? output : arg == "--name" ? header.name : header.version) = value;
    } else if (arg.rfind("--", 0) == 0) {
      return Usage();
    } else {
      const auto eq = arg.find('=');
      const std::string path = arg.substr(0, eq);
      files.emplace_back(eq == std::string::npos ? fs::path(path).filename().string() : arg.substr(eq + 1), path);
    }
  }
  if (output.empty() || header.name.empty() || files.empty()) return Usage();

  const std::string temp = output + ".part";
  try {
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      if (!out) throw std::runtime_error("cannot create " + temp);
      velmor::fonts::WritePack(out, header, files);
    }
    fs::rename(temp, output);
  } catch (const std::exception& e) {
    std::error_code ec;
    fs::remove(temp, ec);
    std::cerr << "velmor-fontpack-writer: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
