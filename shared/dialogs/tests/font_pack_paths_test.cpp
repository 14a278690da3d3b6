#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>

#include <filesystem>

#include "shared/dialogs/FontPackPaths.h"
#include "testing/test_support.h"

namespace velmor::dialogs {

namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

class FontPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wxTheApp->SetAppName("VelmorKivraManager");
    const fs::path data = velmor::testing::MakeTempDir("data");
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    folder_ = data / "VelmorKivraManager" / "fontpacks";
  }
  fs::path folder_;
};

TEST_F(FontPackTest, DownloadsFolder) {
  EXPECT_EQ(GetDownloadedFontPacksDir(), wxString::FromUTF8(folder_.string()));
  EXPECT_FALSE(fs::exists(folder_));  // not created by asking
  EXPECT_THAT(GetDownloadedFontPackNames(), IsEmpty());
}

TEST_F(FontPackTest, ListsPackFilesOnly) {
  for (const char* name : {"Pack.FPK2", "a.fpk", "b.fpk3", "c.fpkx", "e.txt", "fpk", ".fpk2"})
    velmor::testing::WriteFile(folder_ / name, "x");
  fs::create_directories(folder_ / "d.fpk");
  velmor::testing::WriteFile(folder_ / "d.fpk" / "inner.fpk", "x");  // sub-folders are not walked
  const fs::path elsewhere = velmor::testing::MakeTempDir("elsewhere") / "target.bin";
  velmor::testing::WriteFile(elsewhere, "x");
  fs::create_symlink(elsewhere, folder_ / "Linked.Fpk");
  fs::create_symlink(folder_ / "gone", folder_ / "dangling.fpk");

  // ".fpk2" is a hidden file without an extension.
  EXPECT_THAT(GetDownloadedFontPackNames(),
              UnorderedElementsAre((folder_ / "Pack.FPK2").string(), (folder_ / "a.fpk").string(),
                                   (folder_ / "Linked.Fpk").string()));
}

TEST_F(FontPackTest, UnreadableFolderIsReported) {
  velmor::testing::WriteFile(folder_, "a file where the folder should be");
  velmor::testing::CaptureFd capture(STDERR_FILENO);
  EXPECT_THAT(GetDownloadedFontPackNames(), IsEmpty());
  EXPECT_THAT(capture.Finish(), ::testing::StartsWith("Error accessing downloaded fonts directory: "));
}

TEST(FontPackNames, ResourcePacksFpkFirst) {
  const fs::path resources = velmor::testing::MakeTempDir("resources");
  setenv("VELMOR_RESOURCES_DIR", resources.c_str(), 1);
  EXPECT_THAT(GetFontPackNames(), IsEmpty());
  velmor::testing::WriteFile(resources / "A.fpk2", "x");
  velmor::testing::WriteFile(resources / "Z.fpk", "x");
  EXPECT_THAT(GetFontPackNames(),
              ::testing::ElementsAre((resources / "Z.fpk").string(), (resources / "A.fpk2").string()));
}

}  // namespace

}  // namespace velmor::dialogs
