/*
 * Checks how font pack files are found in the per-user data folder and in the resources folder.
 * The fixture points XDG_DATA_HOME at a new temporary folder and sets the application name, which
 * becomes part of the download path; the resource test sets VELMOR_RESOURCES_DIR itself. Files are
 * laid out on disk and the returned names are compared as full paths.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>

#include <filesystem>

#include "shared/dialogs/FontPackPaths.h"
#include "testing/captured_log.h"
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
    // Only the path is formed here; nothing is created, which lets DownloadsFolder start with a
    // missing folder.
    m_folder = data / "VelmorKivraManager" / "fontpacks";
  }
  fs::path m_folder;
};

TEST_F(FontPackTest, DownloadsFolder) {
  EXPECT_EQ(GetDownloadedFontPacksDir(), wxString::FromUTF8(m_folder.string()));
  EXPECT_FALSE(fs::exists(m_folder));  // not created by asking
  EXPECT_THAT(GetDownloadedFontPackNames(), IsEmpty());
}

TEST_F(FontPackTest, ListsPackFilesOnly) {
  // Matching ignores case and wants exactly fpk or fpk2 as the extension: Pack.FPK2 and a.fpk are
  // kept, b.fpk3 and c.fpkx are not.
  for (const char* name : {"Pack.FPK2", "a.fpk", "b.fpk3", "c.fpkx", "e.txt", "fpk", ".fpk2"})
    velmor::testing::WriteFile(m_folder / name, "x");
  fs::create_directories(m_folder / "d.fpk");
  velmor::testing::WriteFile(m_folder / "d.fpk" / "inner.fpk", "x");  // sub-folders are not walked
  const fs::path elsewhere = velmor::testing::MakeTempDir("elsewhere") / "target.bin";
  velmor::testing::WriteFile(elsewhere, "x");
  // A link is judged by its own name but needs an existing target, so Linked.Fpk is listed
  // although it leads to target.bin.
  fs::create_symlink(elsewhere, m_folder / "Linked.Fpk");
  fs::create_symlink(m_folder / "gone", m_folder / "dangling.fpk");

  // ".fpk2" is a hidden file without an extension.
  EXPECT_THAT(GetDownloadedFontPackNames(),
              UnorderedElementsAre((m_folder / "Pack.FPK2").string(), (m_folder / "a.fpk").string(),
                                   (m_folder / "Linked.Fpk").string()));
}

TEST_F(FontPackTest, UnreadableFolderIsReported) {
  // A regular file takes the folder's place, so the path exists but cannot be iterated.
  velmor::testing::WriteFile(m_folder, "a file where the folder should be");
  velmor::testing::CapturedLog captured;
  EXPECT_THAT(GetDownloadedFontPackNames(), IsEmpty());
  EXPECT_THAT(captured.Text(velmor::log::Level::Error),
              ::testing::StartsWith("Error accessing downloaded fonts directory: "));
}

TEST(FontPackNames, ResourcePacksFpkFirst) {
  const fs::path resources = velmor::testing::MakeTempDir("resources");
  setenv("VELMOR_RESOURCES_DIR", resources.c_str(), 1);
  EXPECT_THAT(GetFontPackNames(), IsEmpty());
  velmor::testing::WriteFile(resources / "A.fpk2", "x");
  velmor::testing::WriteFile(resources / "Z.fpk", "x");
  // ElementsAre also checks the order: the extension outranks the name, which puts Z.fpk before
  // A.fpk2.
  EXPECT_THAT(GetFontPackNames(),
              ::testing::ElementsAre((resources / "Z.fpk").string(), (resources / "A.fpk2").string()));
}

}  // namespace

}  // namespace velmor::dialogs
