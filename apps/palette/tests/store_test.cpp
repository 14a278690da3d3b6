// The configuration store of the user's categories: what survives a save
// and a load, how stale and missing entries are read, and a failed write.
#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>
#include <filesystem>

#include "apps/palette/model/CategoryStore.h"
#include "testing/test_support.h"

namespace velmor::palette {

namespace {

namespace fs = std::filesystem;
using velmor::testing::MakeTempDir;
using velmor::testing::ReadFile;
using velmor::testing::WriteFile;

// The toolkit's base library, which the configuration file needs.
class ToolkitBase : public ::testing::Environment {
 public:
  // The initializer is made here and not in the constructor because the environment object is
  // already created during static initialization, while the toolkit should start just before the
  // tests and end after them.
  void SetUp() override { m_initializer = std::make_unique<wxInitializer>(); }
  void TearDown() override { m_initializer.reset(); }

 private:
  std::unique_ptr<wxInitializer> m_initializer;
};
// The variable exists only so that its initializer registers the environment before the tests run.
// GoogleTest owns the object and deletes it, so nothing here may do so.
const auto* const kToolkit = ::testing::AddGlobalTestEnvironment(new ToolkitBase);

UnicodeCategory Custom(const wchar_t* title, const wchar_t* characters) {
  return UnicodeCategory{UnicodeString(wxString(title)), UnicodeString(wxString(characters)), true};
}

// A value of the file as the toolkit reads it, or "(missing)".
wxString Stored(const fs::path& file, const wxString& key) {
  // Opens the file afresh on each call, so the value comes from the disk and not from a store's
  // memory.
  wxFileConfig config("Glyphview", wxEmptyString, file.string(), wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
  // The toolkit otherwise replaces names such as $HOME in the values it reads, and the result
  // would not be the text in the file.
  config.SetExpandEnvVars(false);
  wxString value;
  // Read returns false for an absent key, which keeps a missing value apart from an empty one.
  return config.Read(key, &value) ? value : wxString("(missing)");
}

TEST(CategoryStore, TheFileLivesInTheSuitesConfigurationFolder) {
  EXPECT_EQ(CategoryStore::DefaultFile(), std::string(std::getenv("XDG_CONFIG_HOME")) + "/velmor/Glyphview.conf");
  EXPECT_EQ(CategoryStore::TitleKey(0), "CustomCategory0Title");
  EXPECT_EQ(CategoryStore::CharsKey(12), "CustomCategory12Chars");
}

TEST(CategoryStore, CategoriesSurviveASaveAndALoad) {
  // The values hold what a line-based configuration file could misread: line breaks, tabs, quotes,
  // comment signs, equals signs, backslashes, spaces at both ends and names of environment
  // variables.
  const std::vector<UnicodeCategory> categories = {
      UnicodeCategory{UnicodeString("Built in"), UnicodeString("x"), false},  // not written
      Custom(L"\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD", L"\n\u0B85\u0B86\U00011300"),
      Custom(L"", L"\t\"#$;=\\%"),
      Custom(L"  $HOME and %PATH% ", L"$HOME\u2600\u2615\uFE0E"),
      Custom(L"\"quoted\"", L"[x]"),
  };
  CategoryStore store;
  wxString error;
  ASSERT_TRUE(store.Save(categories, &error)) << error;
  EXPECT_EQ(Stored(store.file(), "CustomCategoryCount"), "4");

  // A second store does the loading, so the categories can only come from the file.
  const auto loaded = CategoryStore().Load();
  ASSERT_EQ(loaded.size(), 4u);
  for (std::size_t i = 0; i < loaded.size(); ++i) {
    SCOPED_TRACE(i);
    // The built-in category at index 0 was not written, so loaded entry 0 is compared with
    // categories[1].
    EXPECT_EQ(loaded[i].title, categories[i + 1].title);
    EXPECT_EQ(loaded[i].characters, categories[i + 1].characters);
    EXPECT_TRUE(loaded[i].isCustom);
  }
}

TEST(CategoryStore, NoFileAndNoCountMeanNoCategories) {
  // This reads the default file, which the test above writes, so it holds only where the two do
  // not share a configuration folder.
  EXPECT_TRUE(CategoryStore().Load().empty());
  const auto dir = MakeTempDir();
  // Each text has a complete entry 0, so only the count, absent, zero, negative or no number, can
  // make the result empty.
  for (const char* text : {"CustomCategory0Title=a\nCustomCategory0Chars=b\n",
                           "CustomCategoryCount=0\nCustomCategory0Title=a\nCustomCategory0Chars=b\n",
                           "CustomCategoryCount=-2\nCustomCategory0Title=a\nCustomCategory0Chars=b\n",
                           "CustomCategoryCount=many\nCustomCategory0Title=a\nCustomCategory0Chars=b\n"}) {
    WriteFile(dir / "Glyphview.conf", text);
    EXPECT_TRUE(CategoryStore((dir / "Glyphview.conf").string()).Load().empty()) << text;
  }
}

TEST(CategoryStore, EntriesWithAMissingKeyAreSkippedAndTheNextSaveRenumbers) {
  const auto file = MakeTempDir() / "Glyphview.conf";
  WriteFile(file,
            "CustomCategoryCount=5\n"
            "CustomCategory0Title=First\nCustomCategory0Chars=cba\n"
            "CustomCategory1Title=No characters\n"
            "CustomCategory2Chars=no title\n"
            "CustomCategory3Title=\nCustomCategory3Chars=x\n"
            "CustomCategory5Title=Beyond the count\nCustomCategory5Chars=y\n"
            "CustomCategory04Title=Leading zero\nCustomCategory04Chars=z\n");
  const CategoryStore store(file.string());
  auto loaded = store.Load();
  // The count of 5 admits indexes 0 to 4. Entry 1 lacks its characters, 2 its title and 4 both, as
  // the key written 04 does not stand for 4. Entry 3 stays because an empty title is still a
  // title.
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].title.ToWxString(), "First");
  EXPECT_EQ(loaded[0].characters.ToWxString(), "cba");  // as stored: loading does not clean
  EXPECT_EQ(loaded[1].title.ToWxString(), "");
  EXPECT_EQ(loaded[1].characters.ToWxString(), "x");

  wxString error;
  ASSERT_TRUE(store.Save(loaded, &error)) << error;
  EXPECT_EQ(Stored(file, "CustomCategoryCount"), "2");
  // The former entry 3 is now entry 1, and its empty title has replaced "No characters".
  EXPECT_EQ(Stored(file, "CustomCategory1Title"), "");
  EXPECT_EQ(Stored(file, "CustomCategory1Chars"), "x");
  // Left from before, ignored by loading.
  EXPECT_EQ(Stored(file, "CustomCategory2Chars"), "no title");
  EXPECT_EQ(Stored(file, "CustomCategory5Title"), "Beyond the count");
  // Entry 5 is still complete in the file, so it is the new count of 2 that keeps it out.
  EXPECT_EQ(store.Load().size(), 2u);
}

TEST(CategoryStore, AHugeCountCostsNothing) {
  const auto file = MakeTempDir() / "Glyphview.conf";
  WriteFile(file,
            "CustomCategoryCount=2000000000\n"
            "CustomCategory1999999999Title=Last\nCustomCategory1999999999Chars=z\n"
            "CustomCategory7Title=Seven\nCustomCategory7Chars=s\n");
  // Read from the keys the file holds, not by trying every index below the
  // count (which would keep the palette from starting).
  const auto loaded = CategoryStore(file.string()).Load();
  ASSERT_EQ(loaded.size(), 2u);
  // The order follows the index as a number. The file lists 1999999999 first, and sorting the keys
  // as text would put it first too.
  EXPECT_EQ(loaded[0].title.ToWxString(), "Seven");
  EXPECT_EQ(loaded[1].title.ToWxString(), "Last");
}

TEST(CategoryStore, AFailedWriteIsReportedAndLeavesTheOldFile) {
  // A file where the configuration folder should be: nothing can be created
  // in it, whoever runs the test.
  const auto config = MakeTempDir("config");
  WriteFile(config / "velmor", "not a folder");
  // The parent of this path is a regular file, so neither the folder nor the configuration file
  // can be made.
  const CategoryStore store((config / "velmor" / "Glyphview.conf").string());
  wxString error;
  // Silences the toolkit's own log messages until the end of the test; the failure is still
  // reported through error.
  wxLogNull quiet;
  EXPECT_FALSE(store.Save({Custom(L"Mine", L"ab")}, &error));
  // Only a part of the path is looked for, which leaves the wording of the message free.
  EXPECT_NE(error.find("velmor"), wxString::npos) << error;
  EXPECT_EQ(ReadFile(config / "velmor"), "not a folder");
}

}  // namespace

}  // namespace velmor::palette
