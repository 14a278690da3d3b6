// The console's window: what it publishes at start, the start-up refresh
// (fonts gone since, a pack that cannot be written), the legacy-fonts option
// and the launchers.
#include <gtest/gtest.h>

#include <functional>

#include "apps/manager/console/BundledFontsViewer.h"
#include "apps/manager/console/tests/console_window_fixture.h"
#include "apps/manager/fonts/tests/font_test_support.h"
#include "platform/user_fonts.h"
#include "shared/support/Clock.h"
#include "testing/window_fit.h"

namespace velmor::console {

namespace {

namespace fs = std::filesystem;

using velmor::console::testing::ConsoleWindow;
using velmor::console::testing::FontFiles;
using velmor::console::testing::PrivateFontFolder;
using velmor::console::testing::WhenShown;
using velmor::testing::MessageBoxAnswerer;
using velmor::testing::Press;
using Activities = std::vector<std::pair<std::string, std::string>>;

// Fonts installed by an earlier run: a font file and the marker of a
// finished installation, the system version of that run.
void InstallEarlierFonts(support::KivraUserDefaults& defaults, const std::string& osVersion) {
  fs::remove_all(PrivateFontFolder());
  fs::create_directories(PrivateFontFolder());
  velmor::testing::WriteFile(PrivateFontFolder() / "earlier.ttf", "an earlier font");
  velmor::testing::WriteFile(PrivateFontFolder() / ".installed", "");
  defaults.SetUserDefaultString(kKeyLastOsVersion, osVersion);
}

// The families another program sees among the suite's fonts: fc-list with a
// fontconfig set-up that knows only the folders registered for the user.
std::set<std::string> RegisteredFamilies() {
  const char* before = std::getenv("FONTCONFIG_FILE");
  const std::string saved = before ? before : "";
  fonts::testing::UseHermeticFontconfig();
  const auto lines = fonts::testing::FcList();
  if (before)
    setenv("FONTCONFIG_FILE", saved.c_str(), 1);
  else
    unsetenv("FONTCONFIG_FILE");
  std::set<std::string> families;
  for (const auto& line : lines) families.insert(line.substr(0, line.find('|')));
  return families;
}

TEST_F(ConsoleWindow, StartPublishesTheVersionThenInstallsTheFontsAndChecks) {
  m_defaults->SetUserDefaultString(support::kKeyUserId, "user 42");
  // At construction, before the start-up tick.
  BuildWindow();
  EXPECT_EQ(Stored(support::kKeyKivraMainVersion), "12.1.10");
  EXPECT_EQ(StoredInt(kKeyCheckFontPacksNow), 1);
  EXPECT_EQ(m_frame->m_versionText->GetLabel(), "Velmor Kivra version 12.1.10");
  EXPECT_EQ(m_frame->m_legacyFontsLink->GetLabel(), wxString::FromUTF8("\u2610  Install Legacy Kivra 10 Fonts"));
  EXPECT_FALSE(fs::exists(PrivateFontFolder() / ".installed"));
  EXPECT_TRUE(m_service.Checks().empty());

  velmor::testing::ShowAndWait(m_frame);
  EXPECT_EQ(m_frame->GetClientSize(), wxSize(800, 600));
  EXPECT_FALSE(m_frame->HasFlag(wxRESIZE_BORDER));
  ASSERT_TRUE(WaitForChecks(1));
  // The first refresh of a machine: every shipped pack is written and
  // registered, and the check runs at once without touching its schedule.
  const auto query = m_service.Checks()[0].QueryValues();
  EXPECT_EQ(query.at("user_id"), "user 42");
  EXPECT_EQ(query.at("kivra_version"), "12.1.10");
  EXPECT_EQ(query.at("platform"), "Linux");
  EXPECT_EQ(StoredInt(kKeyCheckFontPacksNow), 0);
  EXPECT_EQ(Stored(kKeyLastFontCheck), "(absent)");
  EXPECT_EQ(Stored(kKeyLastOsVersion), "Linux 12");
  EXPECT_TRUE(fs::exists(PrivateFontFolder() / ".installed"));
  const auto fonts = FontFiles();
  EXPECT_GE(fonts.size(), 6u);  // Noto Sans/Serif Tamil, Lohit Tamil, Brahmi
  EXPECT_EQ(velmor::platform::FontFilesInUse(PrivateFontFolder()).size(), fonts.size());
  EXPECT_TRUE(PendingActivities().empty());

  velmor::testing::RunEventLoopFor(300);
  velmor::testing::SaveScreenshot(m_frame, "Console.MainWindow");
}

// The window fits a 1366x768 screen; at its smallest size the version, the
// legacy-fonts option, every button and the footer's notice are in view,
// whole and clear of each other.
TEST_F(ConsoleWindow, FitsASmallScreenAndKeepsItsControlsAtTheSmallestSize) {
  StartConsole();
  EXPECT_TRUE(velmor::testing::FitsASmallScreen(m_frame));
  velmor::testing::ShrinkToSmallest(m_frame);
  const wxWindow* notice = nullptr;
  std::function<void(const wxWindow*)> findNotice = [&](const wxWindow* window) {
    for (const wxWindow* child : window->GetChildren()) {
      if (child->GetLabel().StartsWith("Velmor Kivra: ")) notice = child;
      findNotice(child);
    }
  };
  findNotice(m_frame);
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(velmor::testing::ControlsInViewAndApart(m_frame, {{"version", m_frame->m_versionText},
                                                                {"legacy fonts", m_frame->m_legacyFontsLink},
                                                                {"Kivra Fonts", m_frame->m_fontsButton},
                                                                {"Uninstall", m_frame->m_uninstallButton},
                                                                {"Tarnel Reader", m_frame->m_readerButton},
                                                                {"Word List", m_frame->m_wordListButton},
                                                                {"Dictionary", m_frame->m_dictionaryButton},
                                                                {"notice", notice}}));
  EXPECT_GE(notice->GetSize().x, notice->GetBestSize().x);
  velmor::testing::SaveScreenshot(m_frame, "Console.SmallestSize");
}

TEST_F(ConsoleWindow, TheReinstallFlagReinstallsOnce) {
  for (const int flag : {1, 2}) {
    SCOPED_TRACE(flag);
    InstallEarlierFonts(*m_defaults, "Linux 12");
    m_defaults->SetUserDefaultInt(kKeyReinstallFonts, flag);
    const std::size_t checks = m_service.Checks().size();
    OpenWindow();
    ASSERT_TRUE(WaitForChecks(checks + 1));
    if (flag == 1) {
      EXPECT_EQ(StoredInt(kKeyReinstallFonts), 0);
      EXPECT_FALSE(FontFiles().count("earlier.ttf"));  // every font removed, then written again
      EXPECT_GE(FontFiles().size(), 6u);
    } else {
      EXPECT_EQ(StoredInt(kKeyReinstallFonts), 2);                   // asks for nothing and stays
      EXPECT_EQ(FontFiles(), std::set<std::string>{"earlier.ttf"});  // installed fonts: no pack is read
    }
    m_frame->Destroy();
    m_frame = nullptr;
    velmor::testing::RunEventLoopFor(100);
  }
}

TEST_F(ConsoleWindow, FontsGoneSinceTheLastStartAreInstalledAgain) {
  StartConsole();
  const auto installed = FontFiles();
  ASSERT_GE(installed.size(), 6u);
  for (const auto& name : installed) fs::remove(PrivateFontFolder() / name);
  m_frame->Destroy();
  m_frame = nullptr;
  velmor::testing::RunEventLoopFor(100);

  OpenWindow();
  ASSERT_TRUE(WaitForChecks(2));
  EXPECT_EQ(FontFiles(), installed);
  EXPECT_EQ(velmor::platform::FontFilesInUse(PrivateFontFolder()).size(), installed.size());
  EXPECT_TRUE(fs::exists(PrivateFontFolder() / ".installed"));
}

TEST_F(ConsoleWindow, APackThatCannotBeWrittenIsToldAndInstalledAtTheNextStart) {
  {
    MessageBoxAnswerer ok(wxID_OK);
    {
      // Room for the Tamil fonts, not for Grantha's 450 KB.
      fonts::testing::FileSizeLimit disk(200 * 1024);
      OpenWindow();
      ASSERT_TRUE(velmor::testing::WaitFor([&] { return !ok.asked.empty(); }));
    }
    ASSERT_EQ(ok.asked.size(), 1u);
    EXPECT_EQ(ok.asked[0].caption, "Velmor Kivra Fonts");
    EXPECT_TRUE(ok.asked[0].message.StartsWith("Some Velmor Kivra fonts could not be installed."));
    EXPECT_TRUE(ok.asked[0].message.Contains("Velmor Kivra Brahmi and Grantha: File too large")) << ok.asked[0].message;
    ASSERT_TRUE(WaitForChecks(1));
  }
  EXPECT_FALSE(fs::exists(PrivateFontFolder() / ".installed"));
  const std::size_t tamilFonts = FontFiles().size();
  EXPECT_GE(tamilFonts, 5u);  // written and usable meanwhile
  m_frame->Destroy();
  m_frame = nullptr;
  velmor::testing::RunEventLoopFor(100);

  // With room again the next start installs every pack, and says nothing.
  MessageBoxAnswerer none(wxID_OK);
  OpenWindow();
  ASSERT_TRUE(WaitForChecks(2));
  EXPECT_TRUE(none.asked.empty());
  EXPECT_TRUE(fs::exists(PrivateFontFolder() / ".installed"));
  EXPECT_EQ(FontFiles().size(), tamilFonts + 2);  // Brahmi and Grantha
  EXPECT_EQ(velmor::platform::FontFilesInUse(PrivateFontFolder()).size(), tamilFonts + 2);
}

TEST_F(ConsoleWindow, ASystemUpdateIsToldAndReinstalls) {
  InstallEarlierFonts(*m_defaults, "Linux 11");
  MessageBoxAnswerer answerer(wxID_OK);
  StartConsole();
  ASSERT_EQ(answerer.asked.size(), 1u);
  EXPECT_EQ(answerer.asked[0].caption, "OS Change Detected");
  EXPECT_EQ(answerer.asked[0].message,
            "Your system may have been recently updated. Velmor Kivra will be reconfigured accordingly");
  EXPECT_FALSE(FontFiles().count("earlier.ttf"));
  EXPECT_GE(FontFiles().size(), 6u);
  EXPECT_EQ(Stored(kKeyLastOsVersion), "Linux 12");
}

TEST_F(ConsoleWindow, LegacyFontsToggledOnYesOnly) {
  StartConsole();
  fs::create_directories(PrivateFontFolder());
  velmor::testing::WriteFile(PrivateFontFolder() / "stray.ttf", "gone with a reinstall");
  {
    MessageBoxAnswerer no(wxID_NO);
    velmor::testing::ClickOn(m_frame->m_legacyFontsLink);
    ASSERT_EQ(no.asked.size(), 1u);
    EXPECT_EQ(no.asked[0].caption, "Velmor Kivra 10 Fonts");
    EXPECT_TRUE(no.asked[0].message.StartsWith("This option installs legacy fonts from Velmor Kivra 10."));
    EXPECT_TRUE(no.asked[0].message.EndsWith("Would you like to ENABLE the legacy fonts?"));
  }
  EXPECT_EQ(StoredInt(kKeyInstallOldFonts), 0);
  EXPECT_EQ(m_frame->m_legacyFontsLink->GetLabel(), wxString::FromUTF8("\u2610  Install Legacy Kivra 10 Fonts"));
  EXPECT_TRUE(PendingActivities().empty());
  EXPECT_TRUE(FontFiles().count("stray.ttf"));
  EXPECT_EQ(m_service.Checks().size(), 1u);

  {
    MessageBoxAnswerer yes(wxID_YES);
    velmor::testing::ClickOn(m_frame->m_legacyFontsLink);
    ASSERT_EQ(yes.asked.size(), 1u);
  }
  EXPECT_EQ(StoredInt(kKeyInstallOldFonts), 1);
  EXPECT_EQ(m_frame->m_legacyFontsLink->GetLabel(), wxString::FromUTF8("\u2611  Install Legacy Kivra 10 Fonts"));
  EXPECT_FALSE(FontFiles().count("stray.ttf"));  // every font reinstalled
  EXPECT_GE(FontFiles().size(), 6u + 8u);        // the legacy pack's eight with them
  const auto withLegacy = RegisteredFamilies();
  for (const char* family : {"Noto Sans Tamil", "TSCu_Paranar", "TSCu_Times", "TAMu_Kalyani", "TAMu_Maduram"})
    EXPECT_TRUE(withLegacy.count(family)) << family;
  // The refresh ends with a limited check (the first one: due), which sends
  // the toggle's record.
  ASSERT_TRUE(WaitForChecks(2));
  EXPECT_NE(Stored(kKeyLastFontCheck), "(absent)");
  const std::string batch = m_service.Checks()[1].QueryValues()["batch_activities"];
  EXPECT_FALSE(batch.empty());
  EXPECT_TRUE(PendingActivities().empty());

  {
    MessageBoxAnswerer yes(wxID_YES);
    velmor::testing::ClickOn(m_frame->m_legacyFontsLink);
    ASSERT_EQ(yes.asked.size(), 1u);
    EXPECT_TRUE(yes.asked[0].message.StartsWith("Legacy fonts from Velmor Kivra 10 are currently ENABLED."));
  }
  EXPECT_EQ(StoredInt(kKeyInstallOldFonts), 0);
  const auto withoutLegacy = RegisteredFamilies();
  EXPECT_TRUE(withoutLegacy.count("Noto Sans Tamil"));
  EXPECT_FALSE(withoutLegacy.count("TSCu_Paranar"));
  // Within the hour of the last limited check: no request, the record waits.
  velmor::testing::RunEventLoopFor(300);
  EXPECT_EQ(m_service.Checks().size(), 2u);
  EXPECT_EQ(PendingActivities(), (Activities{{"legacy_fonts_toggle", "legacy_fonts_disabled"}}));
}

TEST_F(ConsoleWindow, LimitedChecksRunOnceAnHour) {
  setenv("TZ", "UTC0", 1);
  tzset();
  std::time_t now = 1772373909;  // 2026-03-01T14:05:09
  velmor::support::SetClockForTesting([&now] { return now; });
  StartConsole();  // unlimited: the schedule is neither read nor written
  EXPECT_EQ(Stored(kKeyLastFontCheck), "(absent)");

  struct Step {
    const char* what;
    std::time_t minutes;  // after the first limited check
    bool throttle;
    bool runs;
    const char* storedAfter;
  };
  const Step steps[] = {
      {"first limited check", 0, true, true, "2026-03-01T14:05:09"},
      {"59 minutes later", 59, true, false, "2026-03-01T14:05:09"},
      {"an unlimited check", 59, false, true, "2026-03-01T14:05:09"},
      {"60 minutes later", 60, true, true, "2026-03-01T15:05:09"},
      {"clock set back a day", 60 - 24 * 60, true, true, "2026-02-28T15:05:09"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    now = 1772373909 + step.minutes * 60;
    const std::size_t checks = m_service.Checks().size();
    m_frame->CheckForFontUpdates(step.throttle);
    // The request goes out from the check's own thread.
    if (step.runs)
      EXPECT_TRUE(velmor::testing::WaitFor([&] { return m_service.Checks().size() == checks + 1; }));
    else
      velmor::testing::RunEventLoopFor(200);
    EXPECT_EQ(m_service.Checks().size(), checks + (step.runs ? 1 : 0));
    EXPECT_EQ(Stored(kKeyLastFontCheck), step.storedAfter);
  }
  velmor::testing::RunEventLoopFor(200);
  velmor::support::SetClockForTesting({});
  EXPECT_TRUE(m_frame->IsCurrentVersionNewerOrEqual("12.1.9"));
  EXPECT_FALSE(m_frame->IsCurrentVersionNewerOrEqual("12.2"));
}

TEST_F(ConsoleWindow, LaunchersOpenTheProgramsThatAreThere) {
  // The reader is installed (its URL scheme has a handler); the word-list
  // editor and the dictionary are not.
  const fs::path reader = velmor::testing::RegisterRecordingUrlHandler("tarnelmacreader");
  StartConsole();
  Press(m_frame->m_readerButton);
  EXPECT_EQ(velmor::testing::WaitForOpenedUrl(reader), "tarnelmacreader://action/fromKivraIME");
  Press(m_frame->m_wordListButton);
  Press(m_frame->m_dictionaryButton);
  EXPECT_EQ(PendingActivities(), (Activities{{"TarnelReader_launched", "From Kivra Console"}}));
  EXPECT_EQ(m_frame->m_readerButton->GetLabel(), "Tarnel Reader");
  EXPECT_EQ(m_frame->m_wordListButton->GetLabel(), "Word List");
  EXPECT_EQ(m_frame->m_dictionaryButton->GetLabel(), "Dictionary");
}

TEST_F(ConsoleWindow, TheFontsButtonRecordsThePageViewBeforeThePageShows) {
  StartConsole();
  Activities whileShown;
  WhenShown<BundledFontsViewer> viewer([&](BundledFontsViewer* dialog) {
    whileShown = PendingActivities();
    dialog->EndModal(wxID_CLOSE);
  });
  Press(m_frame->m_fontsButton);
  EXPECT_EQ(viewer.Count(), 1);
  EXPECT_EQ(whileShown, (Activities{{"page_view", "bundled_fonts_page"}}));
}

}  // namespace

}  // namespace velmor::console
