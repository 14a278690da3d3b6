// The shipped data's container, the CSV tool, the encrypted copy and the
// first-run unpacking.
#include <zlib.h>

#include <filesystem>

#include "apps/dictionary/data/DictionaryPacking.h"
#include "apps/dictionary/data/DictionarySettings.h"
#include "apps/dictionary/data/tests/dictionary_fixture.h"
#include "platform/private_dir.h"
#include "testing/captured_log.h"

namespace velmor::dictdata::testing {
namespace {

namespace fs = std::filesystem;

// The helpers write under fixed names in the test's folder, so a later call replaces words.csv and
// made.data from an earlier one. A test that needs several plain databases gives each its own
// name.
class PackingTest : public DictionaryTest {
 protected:
  // A plain database made by the CSV tool: dictionary 1 "English-Tamil".
  std::string plainDatabase(const std::string& name = "plain.db",
                            const std::string& csv = "water,நீர்\nfire,நெருப்பு\nwind,காற்று\n") {
    const std::string csvPath = m_folder + "/words.csv";
    WriteFile(csvPath, csv);
    const std::string plain = m_folder + "/" + name;
    velmor::testing::CapturedLog out(true);
    EXPECT_TRUE(importCSVToDB(csvPath.c_str(), plain.c_str(), 1, "English-Tamil"));
    EXPECT_EQ(out.Notes(), "CSV import completed successfully.\n");
    return plain;
  }
  // A container with the given size field and payload.
  std::string container(std::uint32_t size, const std::string& payload) {
    std::string bytes(4, '\0');
    // Writes the size with its lowest byte first: 2,000,000 is 0x1E8480 and becomes 80 84 1E 00.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    const std::string path = m_folder + "/made.data";
    WriteFile(path, bytes + payload);
    return path;
  }
  // Runs an unpacking and returns what it wrote on standard error.
  std::string unpackError(const std::string& packed, bool expected = false) {
    velmor::testing::CapturedLog err(true);
    // The output goes to the same out.db each time, so a test that checks for its absence must
    // first remove the one a successful run wrote.
    EXPECT_EQ(uncompressDB(packed, m_folder + "/out.db", dictionaryKey()), expected);
    return err.Problems();
  }
};

TEST_F(PackingTest, PackingAndUnpackingGiveBackTheSameFile) {
  const std::string plain = plainDatabase();
  const std::string packed = m_folder + "/dictionaryz.data";
  velmor::testing::CapturedLog out(true);
  ASSERT_TRUE(compressDB(plain, packed, dictionaryKey()));
  EXPECT_EQ(out.Notes(), "Compression and encryption completed successfully.\n");

  // Size field, then the scrambled level-9 zlib stream.
  const std::string bytes = ReadFile(packed);
  const std::string original = ReadFile(plain);
  const std::string key = dictionaryKey();
  // Puts the size together from its lowest byte up. The casts to unsigned char matter: a byte of
  // 0x80 or more in a signed char would extend its sign over the higher bytes.
  EXPECT_EQ(static_cast<std::uint32_t>(
                static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8 |
                static_cast<unsigned char>(bytes[2]) << 16 | static_cast<unsigned char>(bytes[3]) << 24),
            original.size());
  // The payload starts at byte 4 and is XORed with the key from the key's first byte on. Undoing
  // that for two bytes must give 78 DA, the zlib header for a 32 KiB window and best compression.
  EXPECT_EQ(static_cast<unsigned char>(bytes[4] ^ key[0]), 0x78);
  EXPECT_EQ(static_cast<unsigned char>(bytes[5] ^ key[1]), 0xDA);

  ASSERT_TRUE(uncompressDB(packed, m_folder + "/back.db", key));
  EXPECT_EQ(ReadFile(m_folder + "/back.db"), original);

  // Another key of the same length fails in zlib and writes nothing.
  std::string other = key;
  // The first payload byte now decodes to 0x78 ^ 0x21 = 0x59. Its low four bits name method 9
  // where zlib accepts only 8 (deflate), so inflating stops at the header with Z_DATA_ERROR, which
  // is -3.
  other[0] = static_cast<char>(other[0] ^ 0x21);
  velmor::testing::CapturedLog err(true);
  EXPECT_FALSE(uncompressDB(packed, m_folder + "/wrong.db", other));
  EXPECT_EQ(err.Problems(), "Decompression failed. Status: -3\n");
  EXPECT_FALSE(fs::exists(m_folder + "/wrong.db"));
}

TEST_F(PackingTest, TheSizeFieldIsChecked) {
  const std::string plain = ReadFile(plainDatabase());
  ASSERT_TRUE(compressDB(m_folder + "/plain.db", m_folder + "/good.data", dictionaryKey()));
  // Without its four size bytes the payload can be put behind other size fields, so each case
  // below changes the size alone.
  const std::string payload = ReadFile(m_folder + "/good.data").substr(4);

  // Larger than the database: unpacks to the real length.
  unpackError(container(static_cast<std::uint32_t>(plain.size() + 5000), payload), true);
  EXPECT_EQ(ReadFile(m_folder + "/out.db"), plain);
  // Removed so that the check at the end of the test proves that none of the refused containers
  // wrote an output file.
  fs::remove(m_folder + "/out.db");

  // Smaller than the database: zlib runs out of room.
  EXPECT_EQ(unpackError(container(static_cast<std::uint32_t>(plain.size() - 1), payload)),
            "Decompression failed. Status: -5\n");
  // A size no payload of this length can inflate to, or above 1 GiB.
  EXPECT_EQ(unpackError(container(0xFFFFFFFFu, payload)),
            "Invalid uncompressed size: 4294967295 bytes from " + std::to_string(payload.size()) + " bytes of data.\n");
  // Deflate expands by at most about 1032 to 1, so 3 bytes could give some 3,000 bytes and never
  // 2,000,000.
  EXPECT_EQ(unpackError(container(2'000'000, "xyz")),
            "Invalid uncompressed size: 2000000 bytes from 3 bytes of data.\n");
  // No payload, a cut-short size field, no file.
  EXPECT_NE(unpackError(container(0, "")).find("Decompression failed. Status: "), std::string::npos);
  WriteFile(m_folder + "/short.data", "ab");
  EXPECT_EQ(unpackError(m_folder + "/short.data"), "Input file is too short.\n");
  EXPECT_EQ(unpackError(m_folder + "/missing.data"), "Failed to open input file.\n");
  EXPECT_FALSE(fs::exists(m_folder + "/out.db"));
}

// A comma at the end of a line opens no further field, and a carriage return after it does not
// count as one, but other blanks do: "word,\r" gives one field, while "a,\t " gives two, the
// second trimmed to nothing.
TEST(SplitCsv, FieldsOfALine) {
  struct Case {
    std::string line;
    std::vector<std::string> fields;
  } cases[] = {
      {"a,b", {"a", "b"}},
      {" \"x, y\" , z ", {"x, y", "z"}},
      {"word,", {"word"}},
      {"a,,b", {"a", "", "b"}},
      {"", {}},
      {"a,b\r", {"a", "b"}},
      {"word,\r", {"word"}},
      {"a,\t ", {"a", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitCSV(c.line), c.fields) << c.line;
}

TEST_F(PackingTest, CsvToolWritesTheStoresLayout) {
  // The tool knows no header line, so "word,definition" is stored like any other row. An empty
  // word is accepted too. The three-field line and the blank line are skipped, which leaves three
  // rows.
  const std::string plain = plainDatabase("plain.db", "word,definition\n,empty word\nx,y,z\n\nலேசர்,laser\r\n");
  // The tool writes an unencrypted database, so this connection must be opened without the key.
  RawDb db(plain, false);
  EXPECT_EQ(db.column("SELECT word || '=' || definition FROM dictionary ORDER BY id"),
            (std::vector<std::string>{"word=definition", "=empty word", "லேசர்=laser"}));
  EXPECT_EQ(db.text("SELECT description FROM sources WHERE id = 1"), "English-Tamil");
  // The CSV fills none of these columns, but the store's page cache needs them in the table.
  EXPECT_EQ(db.integer("SELECT COUNT(*) FROM pragma_table_info('dictionary') WHERE name IN "
                       "('formatted', 'sorkuvai', 'updated')"),
            3);
  EXPECT_EQ(db.integer("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index'"), 4);

  const std::string csvPath = m_folder + "/malformed.csv";
  WriteFile(csvPath, "a,b\nx,y,z\n\n");
  velmor::testing::CapturedLog err(true);
  // Importing a second dictionary into the same file works, so existing tables are no error.
  // Malformed lines are reported by their number, counted from 1, and do not make the import fail.
  EXPECT_TRUE(importCSVToDB(csvPath.c_str(), plain.c_str(), 2, "Second"));
  EXPECT_EQ(err.Problems(), "Skipping malformed line 2: x,y,z\nSkipping malformed line 3: \n");

  velmor::testing::CapturedLog missing(true);
  EXPECT_FALSE(importCSVToDB((m_folder + "/none.csv").c_str(), plain.c_str(), 3, "None"));
  EXPECT_NE(missing.Problems().find("Failed to open CSV file"), std::string::npos);
}

TEST_F(PackingTest, EncryptedCopyOpensInTheStore) {
  const std::string plain = plainDatabase();
  // The copy must come before the first store() call: opening a store creates the tables, and the
  // copy refuses a target that already has them, as the end of this test shows.
  ASSERT_TRUE(encryptDB(plain.c_str(), m_path.c_str(), dictionaryKey().c_str()));
  EXPECT_TRUE(fs::exists(plain));
  DictionaryManager& dictionary = store();
  ASSERT_TRUE(dictionary.hasData());
  const DictionaryLookup found = dictionary.LookupWord(L"Fire", kAllDictionaries);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.at("English-Tamil").at(0).definition, L"நெருப்பு");
  EXPECT_EQ(dictionary.CountWords(1), 3);

  // A second copy onto the same file stops at the existing table.
  velmor::testing::CapturedLog err(true);
  EXPECT_FALSE(encryptDB(plain.c_str(), m_path.c_str(), dictionaryKey().c_str()));
  EXPECT_EQ(err.Problems(), "Failed to create table sources in encrypted database: table sources already exists\n");
}

TEST_F(PackingTest, EncryptedCopyRefusals) {
  // Runs one copy that must fail and returns its message. The old target is removed first, since
  // tables left in it would make the copy fail for another reason. The target is then opened with
  // the key, and its empty schema shows that the tables created before the failure were undone as
  // well.
  const auto refusal = [&](const std::string& plain) {
    const std::string target = m_folder + "/target.data";
    fs::remove(target);
    velmor::testing::CapturedLog err(true);
    EXPECT_FALSE(encryptDB(plain.c_str(), target.c_str(), dictionaryKey().c_str()));
    const std::string message = err.Problems();
    // Nothing of the copy stays in the encrypted file.
    RawDb copy(target);
    EXPECT_EQ(copy.integer("SELECT COUNT(*) FROM sqlite_master"), 0) << message;
    return message;
  };

  const std::string noSources = m_folder + "/nosources.db";
  // The temporary connection closes at the end of this statement, before the copy opens the file.
  RawDb(noSources, false).exec("CREATE TABLE dictionary (word TEXT, definition TEXT)");
  EXPECT_EQ(refusal(noSources), "sources table not found in source database.\n");

  // A schema row that carries a second statement.
  const std::string attached = plainDatabase("attached.db");
  {
    // The inner block closes the connection before the copy reads the file.
    RawDb db(attached, false);
    // With writable_schema on, an UPDATE can change the CREATE text kept in sqlite_master. The
    // copy builds its tables from that text, so anything appended to it reaches the encrypted
    // connection.
    db.exec("PRAGMA writable_schema = ON");
    db.exec("UPDATE sqlite_master SET sql = sql || '; ATTACH DATABASE ''" + m_folder +
            "/stolen.db'' AS stolen' WHERE name = 'sources'");
  }
  EXPECT_EQ(refusal(attached), "Failed to create table sources in encrypted database: more than one statement\n");
  // ATTACH would have created this file, so its absence shows that the second statement did not
  // run.
  EXPECT_FALSE(fs::exists(m_folder + "/stolen.db"));

  // An index statement followed by a second one.
  const std::string indexTail = plainDatabase("indextail.db");
  {
    RawDb db(indexTail, false);
    db.exec("PRAGMA writable_schema = ON");
    // Tables and indexes are created in separate steps with their own messages, so the index text
    // needs a case of its own.
    db.exec("UPDATE sqlite_master SET sql = sql || '; DROP TABLE sources' WHERE name = 'idx_viewed'");
  }
  EXPECT_EQ(refusal(indexTail), "Failed to create index in encrypted database: more than one statement\n");

  // A row the encrypted table refuses (a NULL word under NOT NULL).
  const std::string nullWord = plainDatabase("nullword.db");
  {
    // The plain table has to hold a NULL word and still declare the column NOT NULL. This
    // connection takes the constraint out of the stored text. The next one reads the loosened
    // schema, so it can insert the NULL, and then puts the constraint back. One connection could
    // not do both, because it keeps the schema it has already parsed.
    RawDb db(nullWord, false);
    db.exec("PRAGMA writable_schema = ON");
    db.exec("UPDATE sqlite_master SET sql = replace(sql, 'word TEXT NOT NULL', 'word TEXT') WHERE name = 'dictionary'");
  }
  {
    RawDb db(nullWord, false);
    db.exec("INSERT INTO dictionary (word, definition, source) VALUES (NULL, 'lost', 1)");
    db.exec("PRAGMA writable_schema = ON");
    // Restores NOT NULL in the text only; SQLite does not check the rows already stored, so the
    // NULL stays until the copy tries to insert it.
    db.exec(
        "UPDATE sqlite_master SET sql = replace(sql, 'word TEXT COLLATE', 'word TEXT NOT NULL COLLATE') "
        "WHERE name = 'dictionary'");
  }
  EXPECT_EQ(refusal(nullWord),
            "Failed to insert into encrypted dictionary table: NOT NULL constraint failed: dictionary.word\n");
}

TEST_F(PackingTest, FirstRunUnpackingLeavesNoPlainCopy) {
  const std::string packed = m_folder + "/dictionaryz.data";
  ASSERT_TRUE(compressDB(plainDatabase(), packed, dictionaryKey()));
  // The inputs go so that the folder listing below shows only the container and what the unpacking
  // leaves.
  fs::remove(m_folder + "/plain.db");
  fs::remove(m_folder + "/words.csv");
  const fs::path runtime = velmor::platform::PrivateRuntimeDir();
  // What a first run cut off part-way left behind goes; other files stay.
  const std::string name = fs::path(m_path).filename().string();
  // Both names begin with a dot, the database's name and a hyphen; the unpacking has to tell its
  // own leftover by the rest, here six characters and ".part", and keep the notes file.
  WriteFile(m_folder + "/." + name + "-a1B2c3.part", "half a database");
  WriteFile(m_folder + "/." + name + "-notes.txt", "kept");

  ASSERT_TRUE(unpackShippedDictionary(packed, m_path, dictionaryKey()));
  EXPECT_EQ(store().LookupWord(L"wind", kAllDictionaries).at("English-Tamil").at(0).definition, L"காற்று");
  std::vector<std::string> left;
  for (const auto& item : fs::directory_iterator(m_folder)) left.push_back(item.path().filename().string());
  // directory_iterator gives no fixed order, so the names are sorted before they are compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"." + name + "-notes.txt", "dict_collection.data", "dictionaryz.data"}));
  EXPECT_TRUE(fs::is_empty(runtime));
  // Removed so that the count at the end of the test covers only the database and the container.
  fs::remove(m_folder + "/." + name + "-notes.txt");

  // An existing database is kept as it is.
  const std::string before = ReadFile(m_path);
  velmor::testing::CapturedLog err(true);
  EXPECT_FALSE(unpackShippedDictionary(packed, m_path, dictionaryKey()));
  EXPECT_EQ(err.Problems(), "The dictionary database already exists.\n");
  EXPECT_EQ(ReadFile(m_path), before);

  // A damaged container leaves nothing behind.
  const std::string other = m_folder + "/other.data";
  // The length 11 is given because the text contains zero bytes, at which a plain C string would
  // end. It makes a size field of 16 followed by 7 bytes that are no zlib stream.
  WriteFile(packed, std::string("\x10\x00\x00\x00garbage", 11));
  velmor::testing::CapturedLog damaged(true);
  EXPECT_FALSE(unpackShippedDictionary(packed, other, dictionaryKey()));
  damaged.Problems();
  EXPECT_FALSE(fs::exists(other));
  // The two files are the database from the first unpacking and the overwritten container, so no
  // partial file remains.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 2);
  EXPECT_TRUE(fs::is_empty(runtime));
}

}  // namespace
}  // namespace velmor::dictdata::testing
