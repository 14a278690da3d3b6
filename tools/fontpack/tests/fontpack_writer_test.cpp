// The font-pack writer: the container's bytes at their offsets, what cannot
// be stored, and the command-line tool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "apps/manager/fonts/FontInstaller.h"
#include "testing/test_support.h"
#include "tools/fontpack/FontPackWriter.h"

namespace velmor::fonts {

namespace {

namespace fs = std::filesystem;
using velmor::testing::MakeTempDir;
using velmor::testing::ReadFile;
using velmor::testing::WriteFile;

std::string Zeros(std::size_t n) { return std::string(n, '\0'); }

// Spells out a pack of two fonts byte by byte, so a change of a field's width, order or encoding
// shows. The shifts can be followed by hand: '1' is 0x31 and 0x31 + 0x1F = 0x50, 'A' is 0x41 and
// 0x41 + 0x3D = 0x7E.
TEST(FontPackWriter, TheBytesAtTheirOffsets) {
  const std::string pack = fonts::EncodePack({"hdr", "Pack", "1.0"}, {{"A.ttf", "xyz"}, {"B", ""}});
  std::string expected = "hdr" + Zeros(47);                     // 0: header
  expected += "Pack" + Zeros(31);                               // 50: pack name
  expected += std::string("\x50\x4d\x4f") + Zeros(7);           // 85: "1.0" raised by 0x1F
  expected += "2" + Zeros(8);                                   // 95: font count
  expected += "3" + Zeros(7);                                   // 104: data length
  expected += std::string("\x7e\x6b\xb1\xb1\xa3") + Zeros(29);  // 112: "A.ttf" raised by 0x3D
  expected += "xyz";                                            // 146: data
  // The second record starts at 149, right after the first font's data, and ends with its name
  // field, as this font has no bytes.
  expected += "0" + Zeros(7) + std::string("\x7f") + Zeros(33);
  EXPECT_EQ(pack, expected);
}

// The faulty field is one byte over its limit (36 for 35, 51 for 50, 11 for 10, 33 for 32), empty,
// or holds a byte that the shift turns to zero: 0xE1 + 0x1F and 0xC3 + 0x3D are both 0x100, whose
// low byte is 0.
TEST(FontPackWriter, WhatCannotBeStored) {
  const std::string tooLong(33, 'n');
  const std::vector<std::pair<fonts::PackHeader, std::vector<fonts::PackFont>>> cases = {
      {{"h", std::string(36, 'p'), "1"}, {}}, {{std::string(51, 'h'), "p", "1"}, {}},
      {{"h", "p", "12345678901"}, {}},        {{"h", "p", "\xe1"}, {}},  // stored as zero: it would end the version
      {{"h", "p", "1"}, {{tooLong, "x"}}},    {{"h", "p", "1"}, {{"", "x"}}},
      {{"h", "p", "1"}, {{"\xc3.ttf", "x"}}},  // stored as zero: it would end the name
  };
  // The loop variable `fonts` hides the namespace, but a name before `::` is looked up among
  // namespaces and types only, so the call still finds the function.
  for (const auto& [header, fonts] : cases) EXPECT_THROW(fonts::EncodePack(header, fonts), std::invalid_argument);
}

TEST(FontPackWriter, TheReaderReadsWhatItWrites) {
  const fs::path path = MakeTempDir() / "round.fpk2";
  WriteFile(path, fonts::EncodePack({"h", "Round Trip", "12.1.10"},
                                    {{"Kivra_Brelquine_SchoolBook.ttf", std::string(1000, '\x01')},
                                     {"NotoSansTamil-Regular.ttf", std::string(70000, '\xff')}}));
  FontInstaller installer;
  installer.installOldFonts = true;
  ASSERT_EQ(installer.AddFontPack(path.string(), false, false), 2);
  const auto& pack = installer.packs.at(0);
  EXPECT_EQ(pack.name, "Round Trip");
  EXPECT_EQ(pack.version, "12.1.10");
  ASSERT_EQ(pack.fonts.size(), 2u);
  EXPECT_EQ(pack.fonts[0].name, "Kivra_Brelquine_SchoolBook.ttf");
  EXPECT_EQ(pack.fonts[0].size, 1000);
  EXPECT_EQ(pack.fonts[1].name, "NotoSansTamil-Regular.ttf");
  EXPECT_EQ(pack.fonts[1].size, 70000);
}

// Runs the tool through the shell, so arguments may be quoted; gives its exit status, or -1 when
// it did not exit normally.
int RunWriter(const std::string& arguments) {
  const int status = std::system((std::string(FONTPACK_WRITER) + " " + arguments + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FontPackWriterTool, WritesThePack) {
  const fs::path folder = MakeTempDir();
  WriteFile(folder / "One.ttf", "first font");
  WriteFile(folder / "two.otf", "second");
  const fs::path out = folder / "out.fpk2";
  // The first font takes its file name, the second the name after the equals sign.
  ASSERT_EQ(RunWriter("--output " + out.string() + " --name 'Kivra Test' --version 12.1.10 " +
                      (folder / "One.ttf").string() + " " + (folder / "two.otf").string() + "=Stored.otf"),
            0);
  EXPECT_EQ(ReadFile(out), fonts::EncodePack({fonts::kDefaultHeader, "Kivra Test", "12.1.10"},
                                             {{"One.ttf", "first font"}, {"Stored.otf", "second"}}));

  // A missing font: an error, and nothing left behind.
  const fs::path failed = folder / "failed.fpk2";
  // The tool has already created the .part file when the font proves missing, so this also checks
  // that it is removed.
  EXPECT_EQ(RunWriter("--output " + failed.string() + " --name P " + (folder / "missing.ttf").string()), 1);
  EXPECT_FALSE(fs::exists(failed));
  EXPECT_FALSE(fs::exists(failed.string() + ".part"));
  EXPECT_EQ(RunWriter("--name P"), 2);
}

}  // namespace

}  // namespace velmor::fonts
