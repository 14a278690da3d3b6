// Turns the suite's font-pack containers into installed fonts: reads a
// container, writes the fonts it takes into the private font folder and
// registers them for the user (a per-user fontconfig file listing the folder);
// on uninstall unregisters and deletes them. Nothing else writes, registers or
// deletes these files.
//
// A fonts refresh makes one installer: set installOldFonts; UninstallFonts
// when a reinstall is due; when IsPrivateFontDirectoryEmpty(), AddFontPack
// every resource pack (extract, no take-over) and then every downloaded pack
// (extract, take-over); InstallFonts. Runs on the caller's thread and reports
// on standard error and standard output.
//
// The installation survives being killed at any point: the marker of a
// finished installation is written last (listing the fonts it installed) and
// removed first, and an installation counts only while its marker and every
// font it lists are there, not empty and readable. A pack that could not be
// written or registered for a reason that may pass (a full disk) is listed in
// `failures` and keeps the marker away, so the next refresh installs every
// font again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmor::fonts {

class FontInstaller {
 public:
  struct FontInfo {
    std::string name;           // file name as the container gives it
    std::string extractedName;  // file name in the private folder; empty when not written
    std::int32_t size = 0;      // data length
    std::string directory;      // the private folder; empty when not written
  };

  struct PackInfo {
    std::string name;
    std::string version;
    std::int32_t fontCount = 0;
    std::vector<FontInfo> fonts;  // the fonts taken, in container order
  };

  // The font files that are never taken from any pack.
  static const std::vector<std::string> eightBitFontNames;
  // The legacy font and packs, taken and read only while installOldFonts is on.
  static constexpr const char* kLegacyFontName = "Kivra_Brelquine_SchoolBook.ttf";
  static constexpr const char* kLegacyPackNames[] = {"kivra10zed.fpk", "kivra10pro.fpk"};
  // Written into the private folder, one installed file name a line, once
  // every pack has been written and registered: the fonts count as installed
  // while it and every file it lists are there.
  static constexpr const char* kInstalledMarker = ".installed";

  // A pack that could not be installed although it could be read: its fonts
  // could not be written, or the folder not registered.
  struct Failure {
    std::string pack;     // the pack's name (its file's name when it has none)
    std::string problem;  // the system's reason, for the person
  };

  std::vector<PackInfo> packs;    // every pack read without error, in read order
  std::vector<Failure> failures;  // in the order they happened
  bool installOldFonts = false;

  // Reads the container at `path`. Returns its font count (recorded in
  // `packs`), 0 for a legacy pack skipped while installOldFonts is off, and
  // -1 for a container that cannot be read or written out: then nothing is
  // recorded and every file this pack wrote is removed again. Throws only
  // when the private folder cannot be located or created.
  std::int32_t AddFontPack(const std::string& path, bool extract, bool replaceEarlier);

  // Registers the written files of every recorded pack, pack by pack; returns
  // the number of files in the registrations that succeeded. Writes the
  // marker when some file was registered and nothing is in `failures`.
  std::int32_t InstallFonts();

  // Removes the marker, then unregisters and deletes everything in the
  // private folder; 1 when the folder could be listed, 0 when not.
  std::int32_t UninstallFonts();

  // True when the fonts are not installed: no marker, a font the marker
  // lists is missing, empty or unreadable, or no font is left. Left-overs of
  // an installation that did not finish are removed, so that the reads that
  // follow start from an empty folder.
  bool IsPrivateFontDirectoryEmpty();

  // Nothing at `path`: true; not a folder: false; a folder: true when it has
  // no entry at all. A file-system error is printed and answers false.
  static bool IsDirectoryEmpty(const std::string& path);

  // "<user data folder>/com.velmor.kivra/.appdata", created when missing;
  // throws std::runtime_error when it cannot be located or created.
  static std::string GetApplicationSupportFontDirectoryUrl();

  // Registers the font files, which must lie in the private folder. False
  // with a description in `errorText` (when given) when one of them is not a
  // font the system can use or the registration could not be written.
  bool RegisterFontsAtURLs(const std::vector<std::string>& paths, std::string* errorText);

  // Unregisters and deletes the font files; problems are appended to
  // `errorText` (when given). False when a path was unusable or a file could
  // not be unregistered.
  bool UnregisterFontsAtURLs(const std::vector<std::string>& paths, std::string* errorText);

 private:
  struct PackWrite;
  bool Register(const std::vector<std::string>& paths, std::string* errorText, bool* folderRefused);
  void WriteMarker(const std::vector<std::string>& fileNames);
  std::int32_t ReadPack(const std::string& path, bool extract, bool replaceEarlier, PackWrite& write);
  bool WriteFont(FontInfo& font, const std::string& data, bool replaceEarlier, std::size_t fontIndex, PackWrite& write);
  std::string NewFileName(const std::string& directory, const std::string& fontName);

  int m_nextFileNumber = 1;
};

}  // namespace velmor::fonts
