// The names table: the record stream's edge cases, the unpacking limit, and
// how the path decides between a compressed and a plain file.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>

#include "apps/palette/names/UnicodeNameLookup.h"
#include "testing/captured_log.h"
#include "testing/test_support.h"

namespace velmor::palette {

namespace {

using velmor::testing::MakeTempDir;
using velmor::testing::WriteFile;

// Builds one record of the stream: the code point as four bytes, highest first, then the name and
// a NUL. 0x0B85 becomes 00 00 0B 85. The terminator is added as a one-character string because
// appending the literal "\0" would add nothing.
std::string Record(std::uint32_t cp, const std::string& name) {
  std::string bytes = {static_cast<char>(cp >> 24), static_cast<char>((cp >> 16) & 0xFF),
                       static_cast<char>((cp >> 8) & 0xFF), static_cast<char>(cp & 0xFF)};
  return bytes + name + std::string(1, '\0');
}

// compressBound gives the largest size the packed bytes can need, and compress then sets size to
// the number it really wrote. Without the final resize the unused zero bytes would stay in the
// string, and the tests that compare packed.size() with the unpacked size would work with a wrong
// ratio.
std::string Compress(const std::string& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                     static_cast<uLong>(bytes.size())),
            Z_OK);
  out.resize(size);
  return out;
}

// A lookup loaded from `bytes` written as a plain file.
UnicodeNameLookup LoadPlain(const std::string& bytes) {
  const auto file = MakeTempDir() / "names.dat";
  WriteFile(file, bytes);
  UnicodeNameLookup lookup;
  // An EXPECT because the ASSERT macros return without a value, which a function returning a
  // lookup cannot do. After a failure here the caller still goes on with the lookup as it is.
  EXPECT_TRUE(lookup.initialize(file.string()));
  EXPECT_FALSE(lookup.isCompressed());
  return lookup;
}

TEST(UnicodeNameLookup, TheLastRecordForACodePointWins) {
  const auto lookup = LoadPlain(Record(0x0B85, "TAMIL LETTER A") + Record(0x0B85, "X"));
  EXPECT_EQ(lookup.getCharacterName(0x0B85), "X");
  // The size counts code points rather than records read, so the two records give one entry.
  EXPECT_EQ(lookup.size(), 1u);
}

TEST(UnicodeNameLookup, ACutTailLosesOnlyItself) {
  const std::string two = Record(0x0B85, "TAMIL LETTER A") + Record(0x0B86, "TAMIL LETTER AA");
  struct Case {
    const char* what;
    std::string tail;
  };
  // The tails with bytes in them are built with an explicit length, since they start with NULs at
  // which a plain literal would end. The first has 13 bytes: four of code point and nine of name.
  const Case cases[] = {
      {"name without terminator", std::string("\x00\x00\x0B\x87TAMIL LET", 13)},
      {"code point and no name", std::string("\x00\x00\x0B\x87", 4)},
      {"one byte", std::string("\x00", 1)},
      {"three bytes", std::string("\x00\x00\x0B", 3)},
      {"nothing", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto lookup = LoadPlain(two + c.tail);
    EXPECT_EQ(lookup.size(), 2u);
    EXPECT_EQ(lookup.getCharacterName(0x0B86), "TAMIL LETTER AA");
    // The unfinished name must not be stored in part either: "TAMIL LET" does not turn up under
    // 0x0B87.
    EXPECT_EQ(lookup.getCharacterName(0x0B87), "Unknown");
  }
}

TEST(UnicodeNameLookup, AnEmptyNameIsANameAndAMissingOneIsUnknown) {
  // The record with the empty name is five bytes long, the code point and the terminator. That
  // terminator is what sets it apart from the four-byte tail in the test above, which is dropped.
  const auto lookup = LoadPlain(Record(0x11FC0, "") + Record(0x1F600, "GRINNING FACE"));
  EXPECT_EQ(lookup.getCharacterName(0x11FC0), "");
  EXPECT_EQ(lookup.getCharacterName(0x1F600), "GRINNING FACE");
  EXPECT_EQ(lookup.getCharacterName(0x0041), "Unknown");
}

TEST(UnicodeNameLookup, ACompressedFileIsUnpacked) {
  const auto file = MakeTempDir() / "unicode_names.dat.z";
  WriteFile(file, Compress(Record(0x0BBE, "TAMIL VOWEL SIGN AA") + Record(0x11FC0, "TAMIL FRACTION")));
  UnicodeNameLookup lookup;
  ASSERT_TRUE(lookup.initialize(file.string()));
  EXPECT_TRUE(lookup.isCompressed());
  EXPECT_EQ(lookup.getCharacterName(0x0BBE), "TAMIL VOWEL SIGN AA");
  EXPECT_EQ(lookup.getCharacterName(0x11FC0), "TAMIL FRACTION");
}

TEST(UnicodeNameLookup, OnlyALowerCaseDotZEndingMeansCompressed) {
  const std::string records = Record(0x0B85, "TAMIL LETTER A");
  const auto dir = MakeTempDir();
  // All four files hold plain records, so taking one of them for a compressed file would make
  // initialize fail. The last two end in a lower-case z but have no dot before it.
  for (const char* name : {"names.Z", "names.dat", "z", "namesz"}) {
    SCOPED_TRACE(name);
    WriteFile(dir / name, records);
    UnicodeNameLookup lookup;
    EXPECT_TRUE(lookup.initialize((dir / name).string()));
    EXPECT_FALSE(lookup.isCompressed());
    EXPECT_EQ(lookup.getCharacterName(0x0B85), "TAMIL LETTER A");
  }
}

TEST(UnicodeNameLookup, TheShippedNamesAndFilesUpToTenTimesTheirSizeUnpack) {
  // The names the build writes unpack to almost five times their size.
  const std::string shipped = std::string(std::getenv("VELMOR_RESOURCES_DIR")) + "/unicode_names.dat.z";
  UnicodeNameLookup names;
  ASSERT_TRUE(names.initialize(shipped));
  EXPECT_EQ(names.getCharacterName(0x0B85), "TAMIL LETTER A");
  EXPECT_GT(names.size(), 30000u);

  // Names of varied letters, then more records of one repeated name until
  // the file unpacks to more than eight times its size.
  std::string records;
  // A fixed seed gives the same letters, and so the same packed size, on every run. The unsigned
  // arithmetic simply wraps around. The 200 records take 17 bytes each, 3400 in all, and pack
  // poorly.
  std::uint32_t seed = 12345;
  for (std::uint32_t cp = 0; cp < 200; ++cp) {
    std::string name;
    for (int i = 0; i < 12; ++i) {
      seed = seed * 1103515245u + 12345u;
      name += static_cast<char>('A' + (seed >> 16) % 26);
    }
    records += Record(cp, name);
  }
  std::string packed = Compress(records);
  // Each round adds 58 well-packing bytes (4 + 53 + 1) and packs everything again, so the loop
  // ends just past a ratio of eight. The code points start above the 200 used before, so no
  // earlier record is replaced.
  for (std::uint32_t cp = 0x0B80; records.size() <= packed.size() * 8; ++cp) {
    records += Record(cp, "TAMIL LETTER " + std::string(40, 'A'));
    packed = Compress(records);
  }
  // The last round must not have jumped over the limit of ten, or the file would no longer be one
  // that has to unpack.
  ASSERT_LT(records.size(), packed.size() * 10);
  const auto file = MakeTempDir() / "dense.dat.z";
  WriteFile(file, packed);
  UnicodeNameLookup lookup;
  ASSERT_TRUE(lookup.initialize(file.string()));
  EXPECT_EQ(lookup.getCharacterName(0x0B80), "TAMIL LETTER " + std::string(40, 'A'));
}

TEST(UnicodeNameLookup, UnpackingStopsAtTenTimesTheFileSize) {
  // 20000 bytes of one repeated name pack into far less than a tenth.
  const std::string records = Record(0x0B85, std::string(20000, 'A'));
  const std::string packed = Compress(records);
  // The records take 20005 bytes, so the packed form has to stay below about 2000 for the limit to
  // be reached at all.
  ASSERT_GT(records.size(), packed.size() * 10);
  const auto file = MakeTempDir() / "big.dat.z";
  WriteFile(file, packed);
  UnicodeNameLookup lookup;
  velmor::testing::CapturedLog errors(true);
  EXPECT_FALSE(lookup.initialize(file.string()));
  EXPECT_EQ(errors.Problems(), "Decompression failed\n");
  // The bytes unpacked before the limit was reached are not used: a failed load leaves no entries
  // at all.
  EXPECT_EQ(lookup.size(), 0u);
  EXPECT_EQ(lookup.getCharacterName(0x0B85), "Unknown");
}

TEST(UnicodeNameLookup, FilesThatCannotBeReadLeaveTheTableEmpty) {
  const auto dir = MakeTempDir();
  WriteFile(dir / "garbage.dat.z", "this is no zlib stream");
  WriteFile(dir / "empty.dat.z", "");
  struct Case {
    std::string path, message;
  };
  // A missing file is reported by its path whichever ending it has. The empty file can be opened,
  // so it fails one step later, in the unpacking, with the same message as the garbage.
  const Case cases[] = {
      {(dir / "missing.dat.z").string(), "Failed to open file: " + (dir / "missing.dat.z").string() + "\n"},
      {(dir / "missing.dat").string(), "Failed to open file: " + (dir / "missing.dat").string() + "\n"},
      {(dir / "garbage.dat.z").string(), "Decompression failed\n"},
      {(dir / "empty.dat.z").string(), "Decompression failed\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    UnicodeNameLookup lookup;
    velmor::testing::CapturedLog errors(true);
    EXPECT_FALSE(lookup.initialize(c.path));
    EXPECT_EQ(errors.Problems(), c.message);
    EXPECT_EQ(lookup.getCharacterName(0x0B85), "Unknown");
  }
}

}  // namespace

}  // namespace velmor::palette
