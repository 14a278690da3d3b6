// What the console decides without a window: its command line, version
// comparison, the add-on check's schedule, the shipped-fonts page address
// and the texts of the pack offer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "apps/manager/console/BundledFontsAddress.h"
#include "apps/manager/console/ConsoleCommandLine.h"
#include "apps/manager/console/ConsoleVersion.h"
#include "apps/manager/console/FontCheckSchedule.h"
#include "apps/manager/console/PackOffer.h"
#include "testing/test_support.h"

namespace velmor::console {

namespace {

// Each row gives the arguments and what must be read from them. Unknown options are skipped
// without an error, and a repeated one counts once.
TEST(ConsoleCommandLine, OptionsAreComparedWholeAndWithTheirCase) {
  struct Case {
    std::vector<std::string> arguments;
    bool uninstall;
    // Empty when no command is to be carried out later.
    std::string deferred;
  };
  const Case cases[] = {
      {{}, false, ""},
      {{"--uninstall"}, true, ""},
      {{"/uninstall"}, true, ""},
      {{"-u"}, true, ""},
      {{"--uninstall-ui"}, false, "--uninstall-ui"},
      {{"--uninstall-ui", "--uninstall-ui"}, false, "--uninstall-ui"},
      // The uninstall ends the program: a guide asked for before it is dropped.
      {{"--uninstall-ui", "-u"}, true, ""},
      {{"-u", "--uninstall-ui"}, true, ""},
      {{"--UNINSTALL"}, false, ""},
      {{"--Uninstall-UI"}, false, ""},
      {{"--uninstall=yes"}, false, ""},
      {{"-U"}, false, ""},
      {{"kivramacconsole://action/fromKivraIME"}, false, ""},
      {{"--unknown", "--uninstall-ui"}, false, "--uninstall-ui"},
  };
  for (const Case& c : cases) {
    // Names the row's arguments in the failure message of either check below.
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const ConsoleCommand command = ReadConsoleCommandLine(c.arguments);
    EXPECT_EQ(command.uninstall, c.uninstall);
    EXPECT_EQ(command.deferredCommand, c.deferred);
  }
}

TEST(ConsoleVersion, SuiteVersionAgainstTheBundledFromVersions) {
  // Pinned to the suite's version, so this line changes with each new one. The table below passes
  // "12.1.10" as a literal and does not depend on it.
  EXPECT_EQ(GetSuiteVersion(), "12.1.10");
  const std::pair<const char*, bool> cases[] = {
      {"12.1.10", true},  {"12.1.9", true},    {"12.0", true},       {"12", true},
      {"11.99.99", true}, {"12.2", false},     {"12.1.10.1", false}, {"13", false},
      {"12.1.11", false}, {"12.1.10.0", true},  // missing parts count as 0
      {"12.1.x", true},                         // not a number: 0
      {"", true},                               // no part at all: all 0
      {"12.1.", true},                          // a last, empty part: 0
      {"12\\.1", true},                         // "12.1" as one part is not a number: 0
  };
  for (const auto& [version, expected] : cases)
    EXPECT_EQ(IsVersionNewerOrEqual("12.1.10", version), expected) << version;
  // The backslash keeps the dot from splitting the text, so 0 is compared with 1 and the answer is
  // false.
  EXPECT_FALSE(IsVersionNewerOrEqual("1\\.2", "1"));  // one part "1.2" counts 0
  EXPECT_TRUE(IsVersionNewerOrEqual("2.0.0.1", "2"));
}

TEST(ConsoleVersion, SystemVersionFromOsRelease) {
  const auto dir = velmor::testing::MakeTempDir("os");
  velmor::testing::WriteFile(dir / "os-release", "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n");
  // Points the lookup at the test's own file. The file is rewritten below under the same path, so
  // the second answer also shows that the version is read anew on each call.
  setenv("VELMOR_OS_RELEASE_FILE", (dir / "os-release").c_str(), 1);
  EXPECT_EQ(GetOsVersionString(), "Linux 12");
  velmor::testing::WriteFile(dir / "os-release", "NAME=\"Debian GNU/Linux\"\n");
  EXPECT_EQ(GetOsVersionString(), "Linux unknown");
  // The variable belongs to the whole process and would otherwise reach later tests.
  unsetenv("VELMOR_OS_RELEASE_FILE");
}

class CheckSchedule : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stored times carry no zone and are taken as local time. Fixing the zone makes kStored and
    // its text agree on every machine; tzset makes the C library take up the new value.
    setenv("TZ", "UTC0", 1);
    tzset();
  }
  static constexpr std::time_t kStored = 1772373909;  // 2026-03-01T14:05:09 UTC
};

TEST_F(CheckSchedule, StoredTimesReadAndWriteInTheLocalForm) {
  EXPECT_EQ(FormatCheckTime(kStored), "2026-03-01T14:05:09");
  EXPECT_EQ(ParseCheckTime("2026-03-01T14:05:09"), kStored);
  // The shape alone is not enough: 30 February has the right form, but mktime would quietly turn
  // it into 2 March. Text left over after the seconds is refused too.
  for (const char* bad : {"", "2026-03-01 14:05:09", "2026-03-01T14:05", "2026-02-30T10:00:00", "2026-13-01T10:00:00",
                          "2026-03-01T24:00:00", "2026-03-01T14:05:09Z", "yesterday", "2026-03-01T14:05:0x"})
    EXPECT_FALSE(ParseCheckTime(bad).has_value()) << bad;
}

TEST_F(CheckSchedule, OnceInSixtyMinutes) {
  const std::string stored = "2026-03-01T14:05:09";
  struct Case {
    const char* what;
    std::string stored;
    std::time_t now;
    bool due;
  };
  // The limit itself counts as due: 3599 seconds after the stored time is too early, 3600 is
  // enough. An empty or unreadable stored time means due, so a damaged setting cannot block the
  // checks.
  const Case cases[] = {
      {"never checked", "", kStored, true},
      {"same second", stored, kStored, false},
      {"59 minutes", stored, kStored + 59 * 60, false},
      {"59 minutes 59 seconds", stored, kStored + 60 * 60 - 1, false},
      {"60 minutes", stored, kStored + 60 * 60, true},
      {"a day", stored, kStored + 86400, true},
      {"not a time", "garbage", kStored, true},
      // A clock set back, or a stored time from the future, must not stop
      // the checks for as long as the difference.
      {"stored one minute ahead", stored, kStored - 60, true},
      {"stored a year ahead", stored, kStored - 365 * 86400, true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsFontCheckDue(c.stored, c.now), c.due) << c.what;
}

TEST(BundledFontsAddress, OnTheFontServiceHostWithTheUserAndPlatform) {
  const std::string service = "https://fonts.example.com/ptvr_fonts";
  const std::string page = "https://fonts.example.com/ptvr_fonts/kivra_2025_fonts_bundled_list_v12_1.php";
  EXPECT_EQ(BundledFontsPageUrl(service, "abc", "Linux"), page + "?user_id=abc&platform=Linux");
  // An empty user id drops the platform as well, leaving no question mark.
  EXPECT_EQ(BundledFontsPageUrl(service, "", "Linux"), page);
  // A user id is a value of the query, never a part of it.
  EXPECT_EQ(BundledFontsPageUrl(service, "a b&c=d#e", "Linux"), page + "?user_id=a%20b%26c%3dd%23e&platform=Linux");
  // A slash at the end of the service address is not doubled.
  EXPECT_EQ(BundledFontsPageAddress("http://127.0.0.1:8080/ptvr_fonts/"),
            "http://127.0.0.1:8080/ptvr_fonts/kivra_2025_fonts_bundled_list_v12_1.php");
  // The folder is there even when the service address has no path.
  EXPECT_EQ(BundledFontsPageAddress("http://127.0.0.1:8080"),
            "http://127.0.0.1:8080/ptvr_fonts/kivra_2025_fonts_bundled_list_v12_1.php");
}

// Fills only the fields these tests give; the size is in bytes.
fonts::AddOnFontPackInfo Pack(const char* id, const char* description, std::int64_t size) {
  fonts::AddOnFontPackInfo pack;
  pack.pack_id = id;
  // The descriptions include Tamil text, so they are decoded as UTF-8 whatever the locale.
  pack.description = wxString::FromUTF8(description);
  pack.file_size = size;
  return pack;
}

TEST(PackOffer, CountSizesAndTheFirstThreePacks) {
  // 1048576 and 524288 bytes make 1572864, which divided by 1048576 gives the 1.50 MB of the
  // message.
  const PackOffer two = MakePackOffer({Pack("a", "Kivra Classic", 1048576), Pack("b", "", 524288)});
  EXPECT_EQ(two.title, "Additional Font Packs Available");
  EXPECT_EQ(two.message, "Found 2 new font pack updates (1.50 MB total) for your Velmor Kivra Desktop License:");
  // Sizes have one decimal here and two in the total. Pack b has no description, so its id stands
  // in.
  EXPECT_EQ(two.bullets, (std::vector<wxString>{"Kivra Classic - 1.0 MB", "b - 0.5 MB"}));
  EXPECT_EQ(two.closingLine, "Would you like to download these font packs now?");

  const PackOffer five = MakePackOffer({Pack("p1", "கிவ்ரா எழுத்து", 1572864), Pack("p2", "Two", 10), Pack("p3", "", 0),
                                        Pack("p4", "Four", 1), Pack("p5", "Five", 1)});
  // Three packs are listed and the remaining 5 - 3 = 2 are summed up in a fourth line. A pack of
  // 10 bytes or of none still gets its line, as 0.0 MB.
  EXPECT_EQ(five.bullets, (std::vector<wxString>{wxString::FromUTF8("கிவ்ரா எழுத்து - 1.5 MB"), "Two - 0.0 MB",
                                                 "p3 - 0.0 MB", "...and 2 more font packs"}));
  // The count covers the packs that are not listed as well.
  EXPECT_TRUE(five.message.StartsWith("Found 5 new font pack updates (1.50 MB total)"));
}

}  // namespace

}  // namespace velmor::console
