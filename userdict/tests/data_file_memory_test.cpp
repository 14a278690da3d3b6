// Imports of dictionary-data files in a process whose address space is
// limited to 1 GiB: crafted files that pack hundreds of megabytes of JSON
// into a few hundred kilobytes import or are refused within it, and the file
// of a store at its limits (150,000 words, pairs and triples) still imports.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "userdict/tests/data_file_documents.h"
#include "userdict/tests/store_fixture.h"

namespace velmor::userdict::testing {
namespace {

constexpr const char* kLimitMiB = "1024";

struct Import {
  std::string name;
  std::string bytes;  // the file
  bool merge;
  bool scrambled;
  int status;           // of the importer: 0 imported, 1 refused
  std::string message;  // the start of its standard error
  pid_t pid = -1;
};

class DataFileMemory : public StoreTest {
 protected:
  // Starts the importer on a store of its own, its address space limited.
  void start(Import& import) {
    const std::string file = WriteTestFile(import.name, import.bytes);
    import.bytes = std::string();
    import.bytes.shrink_to_fit();
    const std::string store = TestFile(import.name + ".store");
    const std::string errors = TestFile(import.name + ".err");
    import.pid = fork();
    ASSERT_GE(import.pid, 0);
    if (import.pid == 0) {
      const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0 || dup2(fd, 2) < 0) _exit(126);
      execl(USERDICT_IMPORTER, USERDICT_IMPORTER, store.c_str(), file.c_str(), import.merge ? "1" : "0",
            import.scrambled ? "1" : "0", kLimitMiB, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  void finish(const Import& import) {
    int status = 0;
    ASSERT_EQ(waitpid(import.pid, &status, 0), import.pid);
    ASSERT_TRUE(WIFEXITED(status)) << import.name << " ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), import.status) << import.name;
    const std::string errors = ReadFile(TestFile(import.name + ".err"));
    EXPECT_EQ(errors.rfind(import.message, 0), 0u) << import.name << ": " << errors;
  }
};

TEST_F(DataFileMemory, ImportsWithinOneGibibyte) {
  // Each importer starts as soon as its file is written; the longest first.
  std::vector<Import> imports;
  imports.reserve(5);
  const auto run = [&](Import import) {
    imports.push_back(std::move(import));
    start(imports.back());
  };
  // A store at its limits, replaced from its scrambled export.
  run({"full-store.data", Scrambled(FullStoreDocument()), false, true, 0, ""});
  // 120 MB of JSON in about 300 kB: the junk is read past, the word imported.
  run({"junk.data", Scrambled(EmptyArraysDocument(std::size_t{120} << 20)), true, true, 0, ""});
  // The same past the document limit (the 256 MB of a crafted file that
  // needed 4.5 GB): refused before anything is parsed.
  run({"past-limit.data", Scrambled(EmptyArraysDocument(std::size_t{256} << 20)), true, true, 1,
       "Decompression failed: the content is larger than 128 MB\n"});
  run({"past-limit.json", EmptyArraysDocument((std::size_t{128} << 20) + 1), true, false, 1,
       "The file is larger than 128 MB: "});
  // One text of 120 MB: refused at its row.
  run({"long-text.data",
       Scrambled(R"({"data":{"annotations":[{"annotation":")" + std::string(std::size_t{120} << 20, 'a') +
                 R"(","word_id":1}]}})"),
       true, true, 1, "Invalid row 1 of the annotations table: field 'annotation' is longer than 1048576 bytes\n"});
  for (const Import& import : imports) finish(import);

  RawDb junk(TestFile("junk.data.store"));
  EXPECT_EQ(junk.column("SELECT word FROM words"), std::vector<std::string>{"அம்மம்மா"});
  RawDb full(TestFile("full-store.data.store"));
  EXPECT_EQ(full.integer("SELECT COUNT(*) FROM words"), 150000);
  EXPECT_EQ(full.integer("SELECT COUNT(*) FROM bigrams"), 150000);
  EXPECT_EQ(full.integer("SELECT COUNT(*) FROM trigrams"), 150000);
  std::string consonants;
  EXPECT_EQ(full.text("SELECT word FROM words WHERE id = 150000"), WordFor(150000, &consonants));
  EXPECT_EQ(full.integer("SELECT word3_id FROM trigrams WHERE id = 2"), 1 + (2 * 104729) % 150000);
  for (const char* store : {"past-limit.data.store", "past-limit.json.store", "long-text.data.store"}) {
    RawDb refused(TestFile(store));
    EXPECT_EQ(refused.integer("SELECT COUNT(*) FROM words"), 0) << store;
  }
}

}  // namespace
}  // namespace velmor::userdict::testing
