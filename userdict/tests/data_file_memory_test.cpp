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
};

// Each import is a test of its own, so that ctest runs them side by side.
class DataFileMemory : public StoreTest {
 protected:
  // Runs the importer on a store of its own (TestFile(<name>.store)), its
  // address space limited, and checks how it ended.
  void run(Import import) {
    const std::string file = WriteTestFile(import.name, import.bytes);
    import.bytes = std::string();
    import.bytes.shrink_to_fit();
    const std::string store = TestFile(import.name + ".store");
    const std::string errors = TestFile(import.name + ".err");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0 || dup2(fd, 2) < 0) _exit(126);
      execl(USERDICT_IMPORTER, USERDICT_IMPORTER, store.c_str(), file.c_str(), import.merge ? "1" : "0",
            import.scrambled ? "1" : "0", kLimitMiB, static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << import.name << " ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), import.status) << import.name;
    // The importer's log writes its lines to standard error under the
    // store's category.
    const std::string text = ReadFile(errors);
    const std::string expected = import.message.empty() ? "" : "[store] " + import.message;
    EXPECT_EQ(text.rfind(expected, 0), 0u) << import.name << ": " << text;
  }
  // A refused import leaves its store empty.
  void expectNothingImported(const std::string& name) {
    RawDb refused(TestFile(name + ".store"));
    EXPECT_EQ(refused.integer("SELECT COUNT(*) FROM words"), 0) << name;
  }
};

TEST_F(DataFileMemory, AStoreAtItsLimitsIsReplacedFromItsScrambledExport) {
  run({"full-store.data", Scrambled(FullStoreDocument()), false, true, 0, ""});
  RawDb full(TestFile("full-store.data.store"));
  EXPECT_EQ(full.integer("SELECT COUNT(*) FROM words"), 150000);
  EXPECT_EQ(full.integer("SELECT COUNT(*) FROM bigrams"), 150000);
  EXPECT_EQ(full.integer("SELECT COUNT(*) FROM trigrams"), 150000);
  std::string consonants;
  EXPECT_EQ(full.text("SELECT word FROM words WHERE id = 150000"), WordFor(150000, &consonants));
  EXPECT_EQ(full.integer("SELECT word3_id FROM trigrams WHERE id = 2"), 1 + (2 * 104729) % 150000);
}

TEST_F(DataFileMemory, JunkOf120MegabytesIsReadPastAndTheWordImported) {
  // 120 MB of JSON in about 300 kB.
  run({"junk.data", Scrambled(EmptyArraysDocument(std::size_t{120} << 20)), true, true, 0, ""});
  RawDb junk(TestFile("junk.data.store"));
  EXPECT_EQ(junk.column("SELECT word FROM words"), std::vector<std::string>{"அம்மம்மா"});
}

TEST_F(DataFileMemory, AScrambledFilePastTheDocumentLimitIsRefusedBeforeItIsParsed) {
  // The 256 MB of a crafted file that needed 4.5 GB.
  run({"past-limit.data", Scrambled(EmptyArraysDocument(std::size_t{256} << 20)), true, true, 1,
       "Decompression failed: the content is larger than 128 MB\n"});
  expectNothingImported("past-limit.data");
}

TEST_F(DataFileMemory, APlainFilePastTheDocumentLimitIsRefused) {
  run({"past-limit.json", EmptyArraysDocument((std::size_t{128} << 20) + 1), true, false, 1,
       "The file is larger than 128 MB: "});
  expectNothingImported("past-limit.json");
}

TEST_F(DataFileMemory, ATextOf120MegabytesIsRefusedAtItsRow) {
  run({"long-text.data",
       Scrambled(R"({"data":{"annotations":[{"annotation":")" + std::string(std::size_t{120} << 20, 'a') +
                 R"(","word_id":1}]}})"),
       true, true, 1, "Invalid row 1 of the annotations table: field 'annotation' is longer than 1048576 bytes\n"});
  expectNothingImported("long-text.data");
}

}  // namespace
}  // namespace velmor::userdict::testing
