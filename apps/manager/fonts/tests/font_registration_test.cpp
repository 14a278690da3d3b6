// Installing, registering and uninstalling fonts, checked as another program
// sees them: fc-list in a hermetic fontconfig set-up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "apps/manager/fonts/FontInstaller.h"
#include "apps/manager/fonts/tests/font_test_support.h"
#include "platform/user_fonts.h"
#include "testing/captured_log.h"
#include "testing/permission_checks.h"
#include "testing/test_support.h"
#include "tools/fontpack/FontPackWriter.h"

namespace velmor::fonts {

namespace {

namespace fs = std::filesystem;
using fonts::testing::FcList;
using fonts::testing::SystemFont;
using velmor::testing::MakeTempDir;

// Pack encodes fonts into a container, AddFontPack writes them into the private folder,
// InstallFonts registers them, and InstalledFamilies asks fc-list what other programs now see.
// Installers share their state through the disk: the font files, the .installed marker that names
// them, and the user's fontconfig file. IsPrivateFontDirectoryEmpty decides whether packs must be
// added. It answers true without a marker that fits the files, and clears what an unfinished
// installation left, so a refresh asks it first, then adds packs, then calls InstallFonts once.
class FontRegistration : public ::testing::Test {
 protected:
  // Runs before each test of this fixture, so fonts of the machine or of an earlier set-up do not
  // reach the fc-list answers.
  void SetUp() override { fonts::testing::UseHermeticFontconfig(); }

  // The name serves twice: as the file name and as the pack name inside the container, which is
  // the one that messages and failures quote.
  static fs::path Pack(const std::string& name, const std::vector<fonts::PackFont>& fonts) {
    const fs::path path = MakeTempDir() / (name + ".fpk2");
    velmor::testing::WriteFile(path, fonts::EncodePack({"h", name, "12.1.10"}, fonts));
    return path;
  }
  static fs::path Folder() { return FontInstaller::GetApplicationSupportFontDirectoryUrl(); }
  // The families fc-list shows from the private folder.
  static std::vector<std::string> InstalledFamilies() {
    std::vector<std::string> families;
    for (const auto& line : FcList()) {
      const auto bar = line.find('|');
      // A line has the form family|path. Only fonts directly in the private folder count; one in a
      // sub-folder has another parent path and is left out.
      if (bar != std::string::npos && fs::path(line.substr(bar + 1)).parent_path() == Folder())
        families.push_back(line.substr(0, bar));
    }
    // Callers compare whole lists, so the order in which fc-list prints must not matter. Repeated
    // families stay in the list.
    std::sort(families.begin(), families.end());
    return families;
  }
};

TEST_F(FontRegistration, InstallShowsTheFontsAndUninstallRemovesThem) {
  EXPECT_TRUE(FcList().empty());  // the hermetic set-up knows no other font
  FontInstaller installer;
  ASSERT_TRUE(installer.IsPrivateFontDirectoryEmpty());
  const fs::path tamil = Pack("Tamil", {{"NotoSansTamil-Regular.ttf", SystemFont("NotoSansTamil-Regular.ttf")},
                                        {"NotoSerifTamil-Bold.ttf", SystemFont("NotoSerifTamil-Bold.ttf")}});
  const fs::path brahmi = Pack("Brahmi", {{"NotoSansBrahmi-Regular.ttf", SystemFont("NotoSansBrahmi-Regular.ttf")}});
  EXPECT_EQ(installer.AddFontPack(tamil.string(), true, false), 2);
  EXPECT_EQ(installer.AddFontPack(brahmi.string(), true, true), 1);
  // Registers the fonts of both packs in one call, 2 + 1.
  EXPECT_EQ(installer.InstallFonts(), 3);

  EXPECT_EQ(InstalledFamilies(), (std::vector<std::string>{"Noto Sans Brahmi", "Noto Sans Tamil", "Noto Serif Tamil"}));
  const std::string conf = velmor::testing::ReadFile(velmor::platform::UserFontsConfigFile());
  EXPECT_NE(conf.find("<dir>" + Folder().string() + "</dir>"), std::string::npos);
  // A new installer has only the disk to go by, so this checks that the installation was recorded
  // there.
  EXPECT_FALSE(FontInstaller().IsPrivateFontDirectoryEmpty());

  // Registering again changes nothing.
  EXPECT_EQ(installer.InstallFonts(), 3);
  EXPECT_EQ(velmor::testing::ReadFile(velmor::platform::UserFontsConfigFile()), conf);
  EXPECT_EQ(InstalledFamilies().size(), 3u);

  // Uninstall: files, hidden files and sub-folders go; nothing is listed.
  velmor::testing::WriteFile(Folder() / ".hidden", "h");
  velmor::testing::WriteFile(Folder() / "sub" / "inner.ttf", "i");
  FontInstaller remover;
  // 1 stands for success and is not a count: three fonts and two further files go here.
  EXPECT_EQ(remover.UninstallFonts(), 1);
  EXPECT_TRUE(fs::is_empty(Folder()));
  EXPECT_TRUE(FcList().empty());
  // The configuration file itself is removed, not just its entry for the folder.
  EXPECT_FALSE(fs::exists(velmor::platform::UserFontsConfigFile()));
  EXPECT_TRUE(remover.IsPrivateFontDirectoryEmpty());
}

TEST_F(FontRegistration, ThePacksTheSuiteShips) {
  const fs::path resources = velmor::testing::BinaryDir() / "apps/manager/resources";
  FontInstaller installer;
  for (const char* name : {"kivra-tamil.fpk2", "kivra-scripts.fpk2"})
    EXPECT_GT(installer.AddFontPack((resources / name).string(), true, false), 0) << name;
  // A lower bound here and a search below, so the shipped packs can gain fonts without breaking
  // this test.
  EXPECT_GE(installer.InstallFonts(), 6);
  const auto families = InstalledFamilies();
  for (const char* family : {"Lohit Tamil", "Noto Sans Brahmi", "Noto Sans Tamil", "Noto Serif Tamil"})
    EXPECT_NE(std::find(families.begin(), families.end(), family), families.end()) << family;
}

TEST_F(FontRegistration, TheLegacyPackOnlyWithTheLegacyChoice) {
  const fs::path legacy = velmor::testing::BinaryDir() / "apps/manager/resources/kivra10pro.fpk";
  FontInstaller off;
  // Without the choice the pack is passed over with 0, which is neither an error nor a reason to
  // create files.
  EXPECT_EQ(off.AddFontPack(legacy.string(), true, false), 0);
  EXPECT_TRUE(fs::is_empty(Folder()));

  FontInstaller on;
  // Must be set before AddFontPack, since that is where a legacy pack is accepted or passed over.
  on.installOldFonts = true;
  EXPECT_EQ(on.AddFontPack(legacy.string(), true, false), 8);
  EXPECT_EQ(on.InstallFonts(), 8);
  // Debian's non-Unicode Tamil fonts, as fontconfig names them.
  const auto families = InstalledFamilies();
  for (const char* family :
       {"TAMu_Kadambri", "TAMu_Kalyani", "TAMu_Maduram", "TSCu_Comic", "TSCu_Paranar", "TSCu_Times"})
    EXPECT_NE(std::find(families.begin(), families.end(), family), families.end()) << family;
}

TEST_F(FontRegistration, APackThatFailsToRegisterIsReportedAlone) {
  FontInstaller installer;
  const fs::path good = Pack("Good", {{"Tamil.ttf", SystemFont("NotoSansTamil-Regular.ttf")}});
  // Its bytes are no font, yet the pack can still be added: the contents are first judged at
  // registration.
  const fs::path bad = Pack("Bad", {{"NotAFont.ttf", "this is no font"}});
  installer.AddFontPack(good.string(), true, false);
  installer.AddFontPack(bad.string(), true, false);
  // Starts after both packs were added, so only what InstallFonts prints is examined.
  velmor::testing::CapturedLog out(true);
  const std::int32_t registered = installer.InstallFonts();
  const std::string printed = out.Text();
  // The good pack's font alone is counted; the bad pack does not turn the answer into an error.
  EXPECT_EQ(registered, 1);
  EXPECT_NE(printed.find("Error installing fonts in Bad: not registered: " + (Folder() / "kf-2.ttf").string() +
                         " (not a font the system can use)\n"),
            std::string::npos)
      << printed;
  EXPECT_EQ(InstalledFamilies(), (std::vector<std::string>{"Noto Sans Tamil"}));
  // No font the system can use comes of trying again: installed as it is.
  EXPECT_TRUE(installer.failures.empty());
  // The marker is written in spite of the bad font. Otherwise each refresh would write the packs
  // again and fail on the same file.
  EXPECT_FALSE(FontInstaller().IsPrivateFontDirectoryEmpty());
}

TEST_F(FontRegistration, FontsGoneSinceTheInstallationAreInstalledAgain) {
  const fs::path tamil = Pack("Tamil", {{"NotoSansTamil-Regular.ttf", SystemFont("NotoSansTamil-Regular.ttf")},
                                        {"NotoSerifTamil-Bold.ttf", SystemFont("NotoSerifTamil-Bold.ttf")}});
  // Acts as one refresh does: packs are added only when the folder is reported as not installed.
  // Were damage to go unnoticed there, no pack would be added and the fonts would stay broken.
  const auto install = [&] {
    FontInstaller installer;
    if (installer.IsPrivateFontDirectoryEmpty()) installer.AddFontPack(tamil.string(), true, false);
    return installer.InstallFonts();
  };
  ASSERT_EQ(install(), 2);
  // The marker lists the registered files by name, one to a line, which is what makes a missing
  // font noticeable afterwards.
  EXPECT_EQ(velmor::testing::ReadFile(Folder() / ".installed"), "kf-1.ttf\nkf-2.ttf\n");
  // Behind the marker's back: each time the next refresh writes and
  // registers them all again.
  const auto deleted = [](const fs::path& font) { fs::remove(font); };
  // The file keeps its name and loses its content, so checking that it exists would not be enough.
  const auto emptied = [](const fs::path& font) { fs::resize_file(font, 0); };
  // The file keeps its size as well; only an attempt to read it shows the damage.
  const auto unreadable = [](const fs::path& font) { fs::permissions(font, fs::perms::none); };
  struct Damage {
    const char* what;
    std::vector<const char*> fonts;
    std::function<void(const fs::path&)> done;
  };
  const Damage damages[] = {{"one font deleted", {"kf-2.ttf"}, deleted},
                            {"every font deleted", {"kf-1.ttf", "kf-2.ttf"}, deleted},
                            {"one font emptied", {"kf-1.ttf"}, emptied},
                            {"every font emptied", {"kf-1.ttf", "kf-2.ttf"}, emptied},
                            {"one font unreadable", {"kf-2.ttf"}, unreadable}};
  // Each round damages what the round before has repaired, so a repair that fell short would also
  // disturb the cases after it.
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    // Unreadable also for a test run as root.
    velmor::testing::PermissionChecks permissions;
    ASSERT_TRUE(permissions.Active());
    for (const char* name : damage.fonts) damage.done(Folder() / name);
    velmor::testing::CapturedLog quiet;
    // Two in every case, also when one font was damaged: the whole pack is written again, not the
    // single file.
    EXPECT_EQ(install(), 2);
    EXPECT_EQ(InstalledFamilies(), (std::vector<std::string>{"Noto Sans Tamil", "Noto Serif Tamil"}));
    EXPECT_FALSE(FontInstaller().IsPrivateFontDirectoryEmpty());
    // Goes over the marker as well as the fonts, so no emptied file may be left under any name.
    for (const auto& entry : fs::directory_iterator(Folder()))
      EXPECT_GT(fs::file_size(entry.path()), 0u) << entry.path();
  }
}

TEST_F(FontRegistration, APackThatCannotBeWrittenIsToldAndTriedAgain) {
  const fs::path tamil = Pack("Tamil", {{"NotoSansTamil-Regular.ttf", SystemFont("NotoSansTamil-Regular.ttf")}});
  const fs::path scripts =
      Pack("Scripts", {{"NotoSansBrahmi-Regular.ttf", SystemFont("NotoSansBrahmi-Regular.ttf")},
                       {"NotoSansGrantha-Regular.ttf", SystemFont("NotoSansGrantha-Regular.ttf")}});
  {
    // Room for the Tamil and Brahmi fonts, not for Grantha's 450 KB.
    FontInstaller installer;
    // Asked first, as a refresh does, so the folder is ready before packs are added.
    ASSERT_TRUE(installer.IsPrivateFontDirectoryEmpty());
    velmor::testing::CapturedLog err;
    {
      // No file may grow beyond 204,800 bytes while this object lives. The inner block ends it
      // before InstallFonts runs, so only the writing of the packs is limited.
      fonts::testing::FileSizeLimit disk(200 * 1024);
      EXPECT_EQ(installer.AddFontPack(tamil.string(), true, false), 1);
      // The Brahmi font fits and Grantha does not, but a pack counts as a whole: one font that
      // cannot be written refuses it all.
      EXPECT_EQ(installer.AddFontPack(scripts.string(), true, false), -1);
    }
    EXPECT_NE(err.Problems().find("Velmor Font Error: FCT011"), std::string::npos);
    // An unwritable pack is recorded here, unlike a file that is no font, because another try may
    // succeed.
    ASSERT_EQ(installer.failures.size(), 1u);
    EXPECT_EQ(installer.failures[0].pack, "Scripts");
    // The system's own text for a file grown too large, passed on unchanged.
    EXPECT_EQ(installer.failures[0].problem, std::strerror(EFBIG));
    // What was written is usable now, but not marked installed.
    EXPECT_EQ(installer.InstallFonts(), 1);
    // No Noto Sans Brahmi, though that font had room: it went with its refused pack.
    EXPECT_EQ(InstalledFamilies(), (std::vector<std::string>{"Noto Sans Tamil"}));
    // The recorded failure holds the marker back. With a marker the next refresh would take the
    // folder as installed and Scripts would never be tried again.
    EXPECT_FALSE(fs::exists(Folder() / ".installed"));
  }
  // Room again: the next refresh installs every pack.
  FontInstaller next;
  velmor::testing::CapturedLog quiet;
  // True although a usable font lies in the folder, because the marker is missing. The packs are
  // then all added from the start.
  ASSERT_TRUE(next.IsPrivateFontDirectoryEmpty());
  next.AddFontPack(tamil.string(), true, false);
  next.AddFontPack(scripts.string(), true, false);
  // One Tamil font and two of Scripts.
  EXPECT_EQ(next.InstallFonts(), 3);
  EXPECT_TRUE(next.failures.empty());
  EXPECT_EQ(InstalledFamilies(),
            (std::vector<std::string>{"Noto Sans Brahmi", "Noto Sans Grantha", "Noto Sans Tamil"}));
  EXPECT_FALSE(FontInstaller().IsPrivateFontDirectoryEmpty());
}

TEST_F(FontRegistration, EmptyPacksRegisterNothing) {
  FontInstaller installer;
  installer.AddFontPack(Pack("Empty", {}).string(), true, false);
  EXPECT_EQ(installer.InstallFonts(), 0);
  // With no font to register, no configuration file is made.
  EXPECT_FALSE(fs::exists(velmor::platform::UserFontsConfigFile()));
  EXPECT_TRUE(installer.IsPrivateFontDirectoryEmpty());  // nothing registered: not installed
}

TEST_F(FontRegistration, LeftOversOfAnUnfinishedInstallAreCleared) {
  // Written, never registered (the refresh stopped): not installed, and the
  // next refresh starts from an empty folder.
  FontInstaller first;
  // InstallFonts is not called, so the folder holds a font file and no marker.
  first.AddFontPack(Pack("P", {{"Tamil.ttf", SystemFont("NotoSansTamil-Regular.ttf")}}).string(), true, false);
  ASSERT_FALSE(fs::is_empty(Folder()));
  FontInstaller next;
  velmor::testing::CapturedLog err(true);
  // The question also acts: asked about files without a marker, it empties the folder before it
  // answers.
  EXPECT_TRUE(next.IsPrivateFontDirectoryEmpty());
  err.Problems();
  EXPECT_TRUE(fs::is_empty(Folder()));
}

// The marker goes first: an uninstall stopped anywhere (killed, the machine
// stopped) never leaves a marker over fonts that are gone.
TEST_F(FontRegistration, UninstallRemovesTheMarkerBeforeAnyFont) {
  FontInstaller installer;
  ASSERT_TRUE(installer.IsPrivateFontDirectoryEmpty());
  installer.AddFontPack(Pack("Tamil", {{"NotoSansTamil-Regular.ttf", SystemFont("NotoSansTamil-Regular.ttf")},
                                       {"NotoSerifTamil-Bold.ttf", SystemFont("NotoSerifTamil-Bold.ttf")}})
                            .string(),
                        true, false);
  ASSERT_EQ(installer.InstallFonts(), 2);
  velmor::testing::WriteFile(Folder() / ".hidden", "h");
  // Watching begins after the installation, so the names recorded are those the uninstall removes,
  // in the order they go.
  fonts::testing::FolderDeletions deletions(Folder());
  EXPECT_EQ(FontInstaller().UninstallFonts(), 1);
  const std::vector<std::string> names = deletions.Names();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), ".installed") << ::testing::PrintToString(names);
  // Compared as a set, because only the marker's place is fixed; the fonts and the hidden file may
  // go in any order after it.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
            (std::set<std::string>{".installed", ".hidden", "kf-1.ttf", "kf-2.ttf"}));
}

TEST_F(FontRegistration, UninstallOfAnEmptyFolder) {
  FontInstaller installer;
  velmor::testing::CapturedLog out(true);
  // Having nothing to remove is success too, and nothing is printed about it.
  EXPECT_EQ(installer.UninstallFonts(), 1);
  EXPECT_EQ(out.Text(), "");
}

TEST_F(FontRegistration, UnregisterReportsEveryProblem) {
  FontInstaller installer;
  const fs::path inside = Folder() / "kf-1.ttf";
  velmor::testing::WriteFile(inside, "x");
  const fs::path outside = MakeTempDir() / "other.ttf";
  velmor::testing::WriteFile(outside, "y");
  std::string errorText;
  // One font of the folder, an empty path, a relative one and an absolute one outside. The call
  // works through all four instead of stopping at the first problem; three problems give three
  // lines, and any one of them makes the answer false.
  EXPECT_FALSE(installer.UnregisterFontsAtURLs({inside.string(), "", "relative.ttf", outside.string()}, &errorText));
  // The lines come in the order of the paths. The empty path leaves nothing after the colon and
  // its blank.
  EXPECT_EQ(errorText,
            "Failed to create URL for path: \nFailed to create URL for path: relative.ttf\n"
            "Error unregistering font '" +
                outside.string() + "': not a font of the suite's font folder\n");
  EXPECT_FALSE(fs::exists(inside));
  EXPECT_FALSE(fs::exists(outside));  // deleted whether or not it was unregistered
  // An empty list succeeds, and the error text may then be null.
  EXPECT_TRUE(installer.UnregisterFontsAtURLs({}, nullptr));
}

TEST(DirectoryEmptiness, Cases) {
  const fs::path folder = MakeTempDir();
  // A folder that does not exist counts as empty instead of raising an error.
  EXPECT_TRUE(FontInstaller::IsDirectoryEmpty((folder / "missing").string()));
  EXPECT_TRUE(FontInstaller::IsDirectoryEmpty(folder.string()));
  velmor::testing::WriteFile(folder / "file", "x");
  // A path to a plain file answers false, so true cannot be taken from something that is no
  // folder.
  EXPECT_FALSE(FontInstaller::IsDirectoryEmpty((folder / "file").string()));
  const fs::path hidden = MakeTempDir();
  velmor::testing::WriteFile(hidden / ".only", "x");
  // A hidden entry counts like any other.
  EXPECT_FALSE(FontInstaller::IsDirectoryEmpty(hidden.string()));
}

TEST(PrivateFontFolder, UnderTheUsersDataFolder) {
  // XDG_DATA_HOME must be set, since a null pointer cannot be made into a path.
  const fs::path expected = fs::path(getenv("XDG_DATA_HOME")) / "com.velmor.kivra" / ".appdata";
  // This call also creates the folder, which the next line relies on.
  EXPECT_EQ(FontInstaller::GetApplicationSupportFontDirectoryUrl(), expected.string());
  EXPECT_TRUE(fs::is_directory(expected));
  // A file where the folder should be: the folder cannot be made.
  fs::remove_all(expected.parent_path());
  // com.velmor.kivra is now a plain file, so .appdata cannot be created beneath it.
  velmor::testing::WriteFile(expected.parent_path(), "x");
  EXPECT_THROW(FontInstaller::GetApplicationSupportFontDirectoryUrl(), std::runtime_error);
  FontInstaller installer;
  // The exception leaves AddFontPack instead of becoming -1, although the pack is missing as well.
  // Callers have to expect both ways of failing.
  EXPECT_THROW(installer.AddFontPack("/none.fpk2", true, false), std::runtime_error);
}

}  // namespace

}  // namespace velmor::fonts
