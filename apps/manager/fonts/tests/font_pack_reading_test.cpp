// Reading containers: the byte layout, every error on crafted files, the
// selection of fonts, the names fonts are written under, and take-over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "apps/manager/fonts/FontInstaller.h"
#include "apps/manager/fonts/tests/font_test_support.h"
#include "testing/captured_log.h"
#include "testing/permission_checks.h"
#include "testing/test_support.h"

namespace velmor::fonts {

namespace {

namespace fs = std::filesystem;
using fonts::testing::Crafted;
using velmor::testing::MakeTempDir;
using velmor::testing::ReadFile;

// The tests hand container files, mostly built byte by byte with Crafted, to AddFontPack through
// AddPack, which returns the answer together with the log text. They then compare the answer, the
// entries in installer.packs and the files in the private folder. One FontInstaller keeps its
// packs from call to call, so packs[1] is what the second successful call added, while a refused
// pack adds no entry. Written files get names of the form kf-1, kf-2 and so on, numbered by the
// installer across its packs.
fs::path PrivateFolder() { return FontInstaller::GetApplicationSupportFontDirectoryUrl(); }

// Sorted because directory_iterator promises no order, which lets callers compare whole lists.
// Hidden entries are included, so an empty answer means that nothing at all is in the folder.
std::vector<std::string> FolderEntries() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(PrivateFolder())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The answer of AddFontPack, -1 for a refused pack, with the text logged during that one call.
// `result` has no initial value, so a Read made without one must be assigned before it is looked
// at.
struct Read {
  std::int32_t result;
  std::string err;
};

// The capture spans a single call, so messages of earlier packs never mix into the text a test
// compares. By default fonts are written out and no earlier pack's font is taken over.
Read AddPack(FontInstaller& installer, const fs::path& path, bool extract = true, bool replaceEarlier = false) {
  velmor::testing::CapturedLog err(true);
  const std::int32_t result = installer.AddFontPack(path.string(), extract, replaceEarlier);
  return {result, err.Text()};
}

// The two fonts differ in length and content, so a second record read from a wrong offset would
// show up as a wrong size, name or file content.
TEST(FontPackReading, TheFieldsAtTheirOffsets) {
  // Version "1.2" stored raised by the version shift, then a zero byte.
  std::string version;
  for (const char c : std::string("1.2")) version += static_cast<char>(c + fonts::kVersionShift);
  const fs::path pack = Crafted::Prefix("Kivra Tamil", version, "2")
                            .Record("5", "First.ttf", "AAAAA")
                            .Record("3", "Second.otf", "BBB")
                            .Save(MakeTempDir() / "layout.fpk2");
  FontInstaller installer;
  const Read read = AddPack(installer, pack);
  EXPECT_EQ(read.result, 2);
  // Compared as a whole: a good pack logs its opening line and nothing more.
  EXPECT_EQ(read.err, "Attempting to open file: " + pack.string() + "\n");
  ASSERT_EQ(installer.packs.size(), 1u);
  const auto& info = installer.packs[0];
  EXPECT_EQ(info.name, "Kivra Tamil");
  EXPECT_EQ(info.version, "1.2");
  EXPECT_EQ(info.fontCount, 2);
  ASSERT_EQ(info.fonts.size(), 2u);
  EXPECT_EQ(info.fonts[0].name, "First.ttf");
  EXPECT_EQ(info.fonts[0].size, 5);
  EXPECT_EQ(info.fonts[0].directory, PrivateFolder().string());
  // The file is looked up by extractedName, because the name stored in the container is not the
  // name on disk.
  EXPECT_EQ(ReadFile(PrivateFolder() / info.fonts[0].extractedName), "AAAAA");
  EXPECT_EQ(info.fonts[1].name, "Second.otf");
  EXPECT_EQ(ReadFile(PrivateFolder() / info.fonts[1].extractedName), "BBB");
}

// The first cuts follow the layout in file order. The whole prefix takes 104 bytes, so 60 bytes
// end before the version, 90 inside it and 100 inside the count; the later cases add a damaged
// record or a bad number.
TEST(FontPackReading, ErrorsOnCraftedFiles) {
  const Crafted prefix = Crafted::Prefix("P", "", "1");
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  // The prefix and "12" hold two of the eight bytes of the length field, which gives FCT0005. A
  // full length field and "abc" get past that and stop in the name, FCT0006. Record("10", "A.ttf",
  // "12345") has both fields but five of its ten data bytes, FCT009. A length that is no number or
  // is negative is refused by a message of its own.
  const Case cases[] = {
      {"60 bytes", std::string(60, 'x'), "Velmor Font Error: FCT0002\n"},
      {"version cut short", prefix.bytes.substr(0, 90), "Velmor Font Error: FCT0003\n"},
      {"count cut short", prefix.bytes.substr(0, 100), "Velmor Font Error: FCT0004\n"},
      {"data length cut short", prefix.bytes + "12", "Velmor Font Error: FCT0005\n"},
      {"name field cut short", prefix.bytes + Crafted::Field("4", 8) + "abc", "Velmor Font Error: FCT0006\n"},
      {"data cut short", Crafted(prefix).Record("10", "A.ttf", "12345").bytes, "Velmor Font Error: FCT009\n"},
      {"largest length, little data", Crafted(prefix).Record("99999999", "A.ttf", "1").bytes,
       "Velmor Font Error: FCT009\n"},
      {"huge count, one record", Crafted::Prefix("P", "", "999999999").Record("1", "A.ttf", "x").bytes,
       "Velmor Font Error: FCT0005\n"},
      {"count without digits", Crafted::Prefix("P", "", "abc").bytes,
       "Bad font pack: the font count is not a number\n"},
      {"negative count", Crafted::Prefix("P", "", "-2").bytes, "Bad font pack: the font count is negative\n"},
      {"length without digits", Crafted(prefix).Record("x1", "A.ttf", "").bytes,
       "Bad font pack: the data length is not a number\n"},
      {"negative length", Crafted(prefix).Record("-1", "A.ttf", "").bytes,
       "Bad font pack: the data length is negative\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = MakeTempDir() / "bad.fpk2";
    velmor::testing::WriteFile(file, c.bytes);
    // A new installer for each case, so that the empty packs checked below speak for this case
    // alone.
    FontInstaller installer;
    const Read read = AddPack(installer, file);
    EXPECT_EQ(read.result, -1);
    EXPECT_EQ(read.err, "Attempting to open file: " + file.string() + "\n" + c.message);
    EXPECT_TRUE(installer.packs.empty());
    // This matters most for the huge count: its first record is complete and the failure comes
    // only at the second, so whatever the first one wrote must be gone again.
    EXPECT_TRUE(FolderEntries().empty());
  }
}

TEST(FontPackReading, MissingOrUnreadableFile) {
  FontInstaller installer;
  const fs::path missing = MakeTempDir() / "none.fpk2";
  Read read = AddPack(installer, missing);
  EXPECT_EQ(read.result, -1);
  EXPECT_EQ(read.err, "Attempting to open file: " + missing.string() + "\nFile does not exist\n");

  // A folder whose name ends like a pack. It exists, so it passes the test for a missing file and
  // fails with the system's own error text instead.
  const fs::path folder = MakeTempDir("folder.fpk2");
  read = AddPack(installer, folder);
  EXPECT_EQ(read.result, -1);
  EXPECT_EQ(read.err, "Attempting to open file: " + folder.string() + "\nCan't open FPK file: " + folder.string() +
                          "\nSystem error: Is a directory\n");
  EXPECT_TRUE(installer.packs.empty());
}

// Leading blanks and a plus sign are skipped and the number ends at the first character that is no
// digit. "\t 2 7" is therefore 2 and not 27, and "2abc" is 2, while a field with no leading
// number, such as "abc", is an error.
TEST(FontPackReading, DecimalFieldsAsTheStandardConversionReadsThem) {
  const std::pair<const char*, std::int32_t> cases[] = {{" 2", 2}, {"+2", 2}, {"2abc", 2}, {"\t 2 7", 2}, {"0", 0}};
  for (const auto& [field, count] : cases) {
    SCOPED_TRACE(field);
    Crafted pack = Crafted::Prefix("P", "", field);
    // Exactly as many records as the expected count. Were "\t 2 7" read as 27, the third record
    // would be missing and the answer would be -1.
    for (int i = 0; i < count; ++i) pack.Record("00000001", "F" + std::to_string(i) + ".ttf", "x");
    FontInstaller installer;
    EXPECT_EQ(AddPack(installer, pack.Save(MakeTempDir() / "p.fpk2")).result, count);
    ASSERT_EQ(installer.packs.size(), 1u);
    EXPECT_EQ(installer.packs[0].fonts.size(), static_cast<std::size_t>(count));
  }
}

TEST(FontPackReading, EmptyPackAndEmptyFont) {
  FontInstaller installer;
  // An answer of 0 is no failure here: the pack is valid and gets its entry in packs. A skipped
  // legacy pack also answers 0 but adds no entry.
  EXPECT_EQ(AddPack(installer, Crafted::Prefix("Empty", "", "0").Save(MakeTempDir() / "e.fpk2")).result, 0);
  ASSERT_EQ(installer.packs.size(), 1u);
  EXPECT_TRUE(installer.packs[0].fonts.empty());
  EXPECT_TRUE(FolderEntries().empty());

  // Eight zero digits: an empty file. A name stored as zero from its first
  // byte: an empty name, still written.
  const fs::path pack = Crafted::Prefix("P", "", "1").Record("00000000", "", "").Save(MakeTempDir() / "z.fpk2");
  EXPECT_EQ(AddPack(installer, pack).result, 1);
  // Index 1, because the empty pack above holds index 0.
  const auto& font = installer.packs[1].fonts.at(0);
  EXPECT_EQ(font.name, "");
  // The empty pack used up no number, so this is the first; an empty name has no extension to
  // append.
  EXPECT_EQ(font.extractedName, "kf-1");
  EXPECT_EQ(fs::file_size(PrivateFolder() / "kf-1"), 0u);
}

TEST(FontPackReading, VersionAndNameDecoding) {
  // A version byte stored as the shift decodes to zero and ends the version;
  // a name byte stored as zero ends the name.
  std::string version = {static_cast<char>('7' + fonts::kVersionShift), static_cast<char>(fonts::kVersionShift),
                         static_cast<char>('8' + fonts::kVersionShift)};
  Crafted pack = Crafted::Prefix("P", version, "1");
  pack.Record("1", "AB", "x");
  // The first record starts at byte 104 and its length field takes 8 bytes, so the name begins at
  // 112 and byte 113 is its second character. The stored byte is overwritten directly, so the name
  // is cut by what the file holds and not by what Crafted was given.
  pack.bytes[104 + 8 + 1] = '\0';  // the stored form of "B"
  FontInstaller installer;
  EXPECT_EQ(AddPack(installer, pack.Save(MakeTempDir() / "v.fpk2")).result, 1);
  // The '8' after the terminator must not appear.
  EXPECT_EQ(installer.packs[0].version, "7");
  EXPECT_EQ(installer.packs[0].fonts.at(0).name, "A");
}

// Only a cleaned extension of the stored name reaches the disk; the rest of the file name is the
// installer's own prefix and number. That keeps every file inside the private folder, whatever a
// container says.
TEST(FontPackReading, NamesFromTheContainerNeverBecomePaths) {
  const fs::path pack = Crafted::Prefix("P", "", "4")
                            .Record("1", "../../evil.ttf", "1")
                            .Record("1", "/etc/passwd", "2")
                            .Record("1", "font.t@t/f", "3")
                            .Record("1", "a.VeryLongExtension99", "4")
                            .Save(MakeTempDir() / "n.fpk2");
  FontInstaller installer;
  EXPECT_EQ(AddPack(installer, pack).result, 4);
  const auto& fonts = installer.packs.at(0).fonts;
  EXPECT_EQ(fonts[0].extractedName, "kf-1.ttf");
  EXPECT_EQ(fonts[1].extractedName, "kf-2");  // no extension after the last dot
  // From "t@t/f" the characters '@' and '/' are dropped, which leaves "ttf".
  EXPECT_EQ(fonts[2].extractedName, "kf-3.ttf");
  // The extension is cut after ten characters: "VeryLongExtension99" becomes "VeryLongEx".
  EXPECT_EQ(fonts[3].extractedName, "kf-4.VeryLongEx");
  // The entry keeps the stored name unchanged, path parts included, so it must not be used to
  // build a path.
  EXPECT_EQ(fonts[0].name, "../../evil.ttf");
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"kf-1.ttf", "kf-2", "kf-3.ttf", "kf-4.VeryLongEx"}));
  // Two levels above the private folder is where "../../evil.ttf" would land if it were joined to
  // that folder.
  EXPECT_FALSE(fs::exists(PrivateFolder().parent_path().parent_path() / "evil.ttf"));
}

TEST(FontPackReading, SelectionOfFontsAndLegacyPacks) {
  Crafted pack = Crafted::Prefix("P", "", "3");
  pack.Record("1", "TAM_Brelquine.ttf", "a").Record("1", "Kivra_Brelquine_SchoolBook.ttf", "b");
  pack.Record("1", "Keep.ttf", "c");
  const fs::path path = pack.Save(MakeTempDir() / "s.fpk2");

  FontInstaller installer;
  // The answer is the pack's font count, not the number of files written; callers that need the
  // latter must look at the pack's fonts.
  EXPECT_EQ(AddPack(installer, path).result, 3);  // the full count, though one font is taken
  ASSERT_EQ(installer.packs[0].fonts.size(), 1u);
  EXPECT_EQ(installer.packs[0].fonts[0].name, "Keep.ttf");
  // Keep.ttf is the third record and still becomes kf-1: fonts that are passed over use up no
  // number.
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"kf-1.ttf"}));

  installer.installOldFonts = true;
  EXPECT_EQ(AddPack(installer, path).result, 3);
  // Two of three: the legacy choice lets the SchoolBook font in, but TAM_Brelquine.ttf stays out
  // either way.
  ASSERT_EQ(installer.packs[1].fonts.size(), 2u);
  EXPECT_EQ(installer.packs[1].fonts[0].name, "Kivra_Brelquine_SchoolBook.ttf");

  // Legacy packs, in any folder, even missing: nothing read, nothing printed.
  FontInstaller fresh;
  // These packs are recognised by file name alone. Neither file exists here, so an attempt to open
  // one would answer -1 and log a line.
  for (const char* name : {"kivra10zed.fpk", "kivra10pro.fpk"}) {
    const Read read = AddPack(fresh, MakeTempDir() / name);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.err, "");
  }
  EXPECT_TRUE(fresh.packs.empty());
  // With the legacy choice the same file name is read like any other container, so this time a
  // real file is needed.
  fresh.installOldFonts = true;
  const fs::path legacy = pack.Save(MakeTempDir() / "kivra10pro.fpk");
  EXPECT_EQ(AddPack(fresh, legacy).result, 3);
}

TEST(FontPackReading, WithoutExtractNothingIsWritten) {
  const fs::path pack = Crafted::Prefix("P", "", "1").Record("2", "A.ttf", "xy").Save(MakeTempDir() / "r.fpk2");
  FontInstaller installer;
  EXPECT_EQ(AddPack(installer, pack, false).result, 1);
  const auto& font = installer.packs.at(0).fonts.at(0);
  EXPECT_EQ(font.name, "A.ttf");
  // extractedName and directory describe a file on disk, so both stay empty when none is written.
  EXPECT_EQ(font.extractedName, "");
  EXPECT_EQ(font.directory, "");
  EXPECT_TRUE(FolderEntries().empty());
}

TEST(FontPackReading, AFailingPackRemovesWhatItWroteAndTheOthersStay) {
  const fs::path good = Crafted::Prefix("Good", "", "1").Record("1", "G.ttf", "g").Save(MakeTempDir() / "g.fpk2");
  const fs::path bad = Crafted::Prefix("Bad", "", "2")
                           .Record("1", "B1.ttf", "1")
                           .Record("9", "B2.ttf", "2")
                           .Save(MakeTempDir() / "b.fpk2");
  const fs::path later = Crafted::Prefix("Later", "", "1").Record("1", "L.ttf", "l").Save(MakeTempDir() / "l.fpk2");
  FontInstaller installer;
  EXPECT_EQ(AddPack(installer, good).result, 1);
  // The first record is complete; the second declares nine bytes and has one, so the pack fails
  // when one of its fonts has already been handled.
  EXPECT_EQ(AddPack(installer, bad).result, -1);
  EXPECT_EQ(AddPack(installer, later).result, 1);
  ASSERT_EQ(installer.packs.size(), 2u);
  EXPECT_EQ(installer.packs[0].name, "Good");
  EXPECT_EQ(installer.packs[1].name, "Later");
  // kf-1 belongs to Good and kf-3 to Later. The number 2 went to the refused pack and is not used
  // again.
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"kf-1.ttf", "kf-3.ttf"}));
}

TEST(FontPackReading, TakeOverOfAnEarlierPacksFont) {
  const fs::path resource = Crafted::Prefix("Resource", "", "2")
                                .Record("3", "Same.ttf", "old")
                                .Record("5", "Other.ttf", "other")
                                .Save(MakeTempDir() / "res.fpk2");
  const fs::path download = Crafted::Prefix("Download", "", "2")
                                .Record("3", "Same.ttf", "new")
                                .Record("3", "Same.ttf", "two")
                                .Save(MakeTempDir() / "dl.fpk2");
  FontInstaller installer;
  EXPECT_EQ(AddPack(installer, resource, true, false).result, 2);
  // A copy of the name taken before the second call, so the later checks compare with what the
  // first pack was given.
  const std::string file = installer.packs[0].fonts[0].extractedName;
  EXPECT_EQ(AddPack(installer, download, true, true).result, 2);
  // The first record takes over the resource pack's file (same name, its
  // bytes; both packs list it); the second record of that name gets a file
  // of its own, so neither font is lost and no file is listed twice.
  const auto& fonts = installer.packs[1].fonts;
  EXPECT_EQ(fonts[0].extractedName, file);
  EXPECT_EQ(ReadFile(PrivateFolder() / file), "new");
  EXPECT_NE(fonts[1].extractedName, file);
  EXPECT_EQ(ReadFile(PrivateFolder() / fonts[1].extractedName), "two");
  EXPECT_EQ(installer.packs[0].fonts[0].extractedName, file);
  // The shared file, Other.ttf of the resource pack and the second Same.ttf: three files for four
  // listed fonts.
  EXPECT_EQ(FolderEntries().size(), 3u);

  // Without take-over the same name gets a file of its own.
  EXPECT_EQ(AddPack(installer, download, true, false).result, 2);
  EXPECT_NE(installer.packs[2].fonts[0].extractedName, file);
  // Take-over is off, so both records of the pack get new files: 3 + 2 = 5.
  EXPECT_EQ(FolderEntries().size(), 5u);
}

TEST(FontPackReading, AFailedTakeOverLeavesTheEarlierFontAlone) {
  const fs::path resource =
      Crafted::Prefix("Resource", "", "1").Record("3", "Same.ttf", "old").Save(MakeTempDir() / "res.fpk2");
  const fs::path broken = Crafted::Prefix("Broken", "", "2")
                              .Record("3", "Same.ttf", "new")
                              .Record("50", "Cut.ttf", "short")
                              .Save(MakeTempDir() / "dl.fpk2");
  FontInstaller installer;
  AddPack(installer, resource);
  // The first record could take over Same.ttf, but the second declares 50 bytes and has five. New
  // bytes must not end up in the earlier pack's file when their own pack is refused later on.
  EXPECT_EQ(AddPack(installer, broken, true, true).result, -1);
  EXPECT_EQ(ReadFile(PrivateFolder() / installer.packs[0].fonts[0].extractedName), "old");
  // Only the resource pack's font: no half-finished replacement is left beside it.
  EXPECT_EQ(FolderEntries().size(), 1u);
}

TEST(FontPackReading, UnwritableFolder) {
  const fs::path pack = Crafted::Prefix("P", "", "1").Record("1", "A.ttf", "a").Save(MakeTempDir() / "w.fpk2");
  // Read and enter, but not write: the folder can still be found, and creating a file in it is
  // what fails.
  fs::permissions(PrivateFolder(), fs::perms::owner_read | fs::perms::owner_exec);
  // Declared outside the block so the answer outlives the permission checks, and the folder can
  // get its rights back before anything is compared.
  Read read;
  {
    velmor::testing::PermissionChecks asAUser;  // also as root
    ASSERT_TRUE(asAUser.Active());
    FontInstaller installer;
    read = AddPack(installer, pack);
  }
  fs::permissions(PrivateFolder(), fs::perms::owner_all);
  EXPECT_EQ(read.result, -1);
  const std::string file = (PrivateFolder() / "kf-1.ttf").string();
  // Searched for, not compared whole, so other log lines may stand around it. The double quotes
  // inside the single ones are part of the message.
  EXPECT_NE(read.err.find("Cannot open '\"" + file + "\"' for writing\nVelmor Font Error: FCT010\n"),
            std::string::npos);
}

}  // namespace

}  // namespace velmor::fonts
