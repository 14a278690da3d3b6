// Reading a container and writing the fonts it holds into the private folder.
#include "apps/manager/fonts/FontInstaller.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iomanip>

#include "apps/manager/fonts/FontPackFormat.h"
#include "apps/manager/fonts/FontsLog.h"
#include "shared/log/Join.h"

namespace velmor::fonts {

namespace fs = std::filesystem;

const std::vector<std::string> FontInstaller::eightBitFontNames = {
    "Brelquine.ttf",     "TAB_Dostavine.ttf", "TAB_Brelquine.ttf", "TAM_Dostavine.ttf",
    "TAM_Brelquine.ttf", "TSC_Dostavine.ttf", "TSC_Brelquine.ttf"};

// What one pack has written so far: the files it created (removed again when
// the pack fails) and the take-overs of earlier packs' files, which replace
// those files only once the whole pack has been read.
struct FontInstaller::PackWrite {
  struct TakeOver {
    std::string tempPath;   // where this pack wrote the bytes
    std::string tempName;   // its file name
    std::string finalPath;  // the earlier pack's file
    std::size_t fontIndex;  // the font in this pack's list
  };
  std::string directory;
  std::vector<std::string> created;
  std::vector<TakeOver> takeOvers;
  std::string problem;  // why a font could not be written

  void Discard() {
    for (const auto& file : created) {
      std::error_code ec;
      fs::remove(file, ec);
    }
    created.clear();
    takeOvers.clear();
  }
};

namespace {

bool IsLegacyPack(const std::string& path) {
  const std::string last = fs::path(path).filename().string();
  for (const char* legacy : FontInstaller::kLegacyPackNames)
    if (last == legacy) return true;
  return false;
}

bool ReadExactly(std::istream& in, std::string& field, std::size_t size) {
  field.assign(size, '\0');
  in.read(field.data(), static_cast<std::streamsize>(size));
  return static_cast<std::size_t>(in.gcount()) == size;
}

// Prints why a decimal field cannot be used; true when it can.
bool UsableDecimal(const fonts::DecimalField& field, const char* what) {
  using Status = fonts::DecimalField::Status;
  if (field.status == Status::NoDigits) {
    log::Error(kFontsLog, log::Join("Bad font pack: the ", what, " is not a number"));
    return false;
  }
  if (field.status == Status::OutOfRange) {
    log::Error(kFontsLog, log::Join("Bad font pack: the ", what, " is out of range"));
    return false;
  }
  if (field.value < 0) {
    log::Error(kFontsLog, log::Join("Bad font pack: the ", what, " is negative"));
    return false;
  }
  return true;
}

std::string ExtensionOf(const std::string& fontName) {
  const std::size_t dot = fontName.rfind('.');
  std::string extension;
  if (dot == std::string::npos) return extension;
  for (std::size_t i = dot + 1; i < fontName.size() && extension.size() < 10; ++i) {
    const char c = fontName[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) extension += c;
  }
  return extension;
}

// The system's text for a failed file operation; the streams keep no error of
// their own, so `error` is errno right after the failure.
std::string SystemReason(int error) { return error != 0 ? std::strerror(error) : "the font file could not be written"; }

}  // namespace

std::int32_t FontInstaller::AddFontPack(const std::string& path, bool extract, bool replaceEarlier) {
  if (IsLegacyPack(path) && !installOldFonts) return 0;
  PackWrite write;
  if (extract) write.directory = GetApplicationSupportFontDirectoryUrl();
  std::int32_t result = -1;
  try {
    result = ReadPack(path, extract, replaceEarlier, write);
  } catch (const std::exception& e) {
    log::Error(kFontsLog, log::Join("Bad font pack: ", e.what()));
    result = -1;
  }
  if (result < 0) write.Discard();
  return result;
}

std::int32_t FontInstaller::ReadPack(const std::string& path, bool extract, bool replaceEarlier, PackWrite& write) {
  std::ifstream in(path, std::ios::binary);
  const int openError = errno;
  log::Debug(kFontsLog, [&] { return "Attempting to open file: " + path; });
  std::error_code ec;
  if (!fs::exists(path, ec) && !ec) {
    log::Error(kFontsLog, "File does not exist");
    return -1;
  }
  // A folder opens as a stream on this system but is no file to read.
  const bool folder = fs::is_directory(path, ec);
  if (!in.is_open() || folder) {
    log::Error(kFontsLog, log::Join("Can't open FPK file: ", path));
    log::Error(kFontsLog, log::Join("System error: ", std::strerror(folder ? EISDIR : openError)));
    return -1;
  }
  const std::uintmax_t fileSize = fs::file_size(path, ec);
  const bool sizeKnown = !ec;

  std::string field;
  in.ignore(static_cast<std::streamsize>(fonts::kHeaderSize));
  if (!ReadExactly(in, field, fonts::kPackNameSize)) {
    log::Error(kFontsLog, "Velmor Font Error: FCT0002");
    return -1;
  }
  PackInfo pack;
  pack.name = fonts::UntilZero(field);
  if (!ReadExactly(in, field, fonts::kVersionSize)) {
    log::Error(kFontsLog, "Velmor Font Error: FCT0003");
    return -1;
  }
  pack.version = fonts::DecodeVersion(field);
  if (!ReadExactly(in, field, fonts::kFontCountSize)) {
    log::Error(kFontsLog, "Velmor Font Error: FCT0004");
    return -1;
  }
  const fonts::DecimalField count = fonts::ParseDecimal(field);
  if (!UsableDecimal(count, "font count")) return -1;
  pack.fontCount = count.value;

  for (std::int32_t i = 0; i < pack.fontCount; ++i) {
    if (!ReadExactly(in, field, fonts::kDataLengthSize)) {
      log::Error(kFontsLog, "Velmor Font Error: FCT0005");
      return -1;
    }
    const fonts::DecimalField length = fonts::ParseDecimal(field);
    if (!UsableDecimal(length, "data length")) return -1;
    if (!ReadExactly(in, field, fonts::kNameFieldSize)) {
      log::Error(kFontsLog, "Velmor Font Error: FCT0006");
      return -1;
    }
    FontInfo font;
    font.name = fonts::DecodeName(field);
    font.size = length.value;
    // A length beyond the end of the file is refused before any memory is
    // set aside for it.
    const auto position = static_cast<std::uintmax_t>(in.tellg());
    if (sizeKnown && (position > fileSize || static_cast<std::uintmax_t>(font.size) > fileSize - position)) {
      log::Error(kFontsLog, "Velmor Font Error: FCT009");
      return -1;
    }
    const bool taken =
        std::find(eightBitFontNames.begin(), eightBitFontNames.end(), font.name) == eightBitFontNames.end() &&
        (installOldFonts || font.name != kLegacyFontName);
    if (!taken) {
      in.ignore(font.size);
      if (in.gcount() != font.size) {
        log::Error(kFontsLog, "Velmor Font Error: FCT009");
        return -1;
      }
      continue;
    }
    std::string data;
    if (!ReadExactly(in, data, static_cast<std::size_t>(font.size))) {
      log::Error(kFontsLog, "Velmor Font Error: FCT009");
      return -1;
    }
    if (extract && !WriteFont(font, data, replaceEarlier, pack.fonts.size(), write)) {
      failures.push_back({pack.name.empty() ? fs::path(path).filename().string() : pack.name, write.problem});
      return -1;
    }
    pack.fonts.push_back(std::move(font));
  }

  // The whole pack is written: its take-overs now replace the earlier files.
  for (const auto& takeOver : write.takeOvers) {
    fs::rename(takeOver.tempPath, takeOver.finalPath, ec);
    if (ec) {
      log::Warning(kFontsLog, "Could not delete old font file: " + ec.message());
      pack.fonts[takeOver.fontIndex].extractedName = takeOver.tempName;
    }
  }
  packs.push_back(std::move(pack));
  return packs.back().fontCount;
}

bool FontInstaller::WriteFont(FontInfo& font, const std::string& data, bool replaceEarlier, std::size_t fontIndex,
                              PackWrite& write) {
  font.directory = write.directory;
  const FontInfo* earlier = nullptr;
  if (replaceEarlier) {
    for (const auto& pack : packs) {
      for (const auto& other : pack.fonts) {
        if (other.name == font.name && !other.extractedName.empty()) {
          earlier = &other;
          break;
        }
      }
      if (earlier) break;
    }
  }
  // A second record of the same name in this pack gets a file of its own:
  // two fonts taking over one file would leave one of them lost and the
  // file listed twice.
  if (earlier) {
    const std::string earlierPath = (fs::path(earlier->directory) / earlier->extractedName).string();
    for (const auto& takeOver : write.takeOvers)
      if (takeOver.finalPath == earlierPath) earlier = nullptr;
  }
  const std::string fileName = NewFileName(write.directory, font.name);
  const std::string filePath = (fs::path(write.directory) / fileName).string();
  errno = 0;
  std::ofstream out(filePath, std::ios::binary | std::ios::trunc);
  if (!out.is_open()) {
    write.problem = SystemReason(errno);
    log::Error(kFontsLog, log::Join("Cannot open '", std::quoted(filePath), "' for writing"));
    log::Error(kFontsLog, "Velmor Font Error: FCT010");
    return false;
  }
  write.created.push_back(filePath);
  errno = 0;
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.close();
  if (out.fail()) {
    write.problem = SystemReason(errno);
    log::Error(kFontsLog, log::Join("Error writing file: ", std::quoted(filePath)));
    log::Error(kFontsLog, "Velmor Font Error: FCT011");
    return false;
  }
  if (earlier) {
    font.extractedName = earlier->extractedName;
    write.takeOvers.push_back(
        {filePath, fileName, (fs::path(earlier->directory) / earlier->extractedName).string(), fontIndex});
  } else {
    font.extractedName = fileName;
  }
  return true;
}

std::string FontInstaller::NewFileName(const std::string& directory, const std::string& fontName) {
  const std::string extension = ExtensionOf(fontName);
  for (;;) {
    std::string name = "kf-" + std::to_string(m_nextFileNumber++);
    if (!extension.empty()) name += "." + extension;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(fs::path(directory) / name, ec))) return name;
  }
}

}  // namespace velmor::fonts
