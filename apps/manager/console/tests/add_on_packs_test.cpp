// The check's answer in the window: a new pack offered, downloaded in the
// progress dialog and installed; obsolete packs deleted and the fonts
// rebuilt; answers that cannot be trusted change nothing.
#include <gtest/gtest.h>
#include <wx/richtext/richtextctrl.h>

#include "apps/manager/console/tests/console_window_fixture.h"
#include "apps/manager/fonts/FontPackProgressDialog.h"
#include "platform/user_fonts.h"
#include "shared/dialogs/BulletPointDialog.h"
#include "tools/fontpack/FontPackWriter.h"

namespace velmor::console {

namespace {

namespace fs = std::filesystem;

using velmor::console::testing::ConsoleWindow;
using velmor::console::testing::FontFiles;
using velmor::console::testing::PrivateFontFolder;
using velmor::console::testing::WhenShown;
using velmor::testing::Press;

// A pack holding one Debian font that the shipped packs do not have.
std::string ExtraPack() {
  const std::string font =
      velmor::testing::ReadFile("/usr/share/fonts/truetype/noto/NotoSerifTamilSlanted-Regular.ttf");
  return fonts::EncodePack({fonts::kDefaultHeader, "Kivra Extra", "12.1.10"}, {{"KivraTamilSlanted.ttf", font}});
}

std::string OfferOf(const std::string& packsJson) {
  return R"({"success": true, "has_updates": true, "client_version": "12.1.10", "platform": "Linux", "packs": [)" +
         packsJson + "]}";
}

class AddOnPacks : public ConsoleWindow {
 protected:
  std::string PackJson(const std::string& id, const std::string& description, std::size_t size,
                       const std::string& bundledFrom = "") const {
    return R"({"pack_id": ")" + id + R"(", "description": ")" + description + R"(", "download_url": ")" +
           m_service.BaseUrl() + "/packs/" + id + R"(", "file_size": )" + std::to_string(size) +
           R"(, "version_introduced": "12.1.10", "version_bundled_from": ")" + bundledFrom +
           R"(", "platform": "Linux", "status": "active"})";
  }
  fs::path DownloadFolder() const {
    return fs::path(std::getenv("XDG_DATA_HOME")) / "VelmorKivraManager" / "fontpacks";
  }
};

TEST_F(AddOnPacks, ANewPackIsOfferedDownloadedAndInstalled) {
  const std::string pack = ExtraPack();
  m_service.SetPack("kivra-extra", pack);
  m_service.SetCheckAnswer(OfferOf(PackJson("kivra-extra", "Kivra Extra Slanted", pack.size())));

  wxString offerText;
  std::set<std::string> shippedFonts;  // installed by the start-up refresh, before the offer
  WhenShown<dialogs::BulletPointDialog> offer([&](dialogs::BulletPointDialog* dialog) {
    shippedFonts = FontFiles();
    offerText = dialog->GetTextControl()->GetValue();
    EXPECT_EQ(dialog->GetTitle(), "Additional Font Packs Available");
    velmor::testing::RunEventLoopFor(200);
    velmor::testing::SaveScreenshot(dialog, "Console.AddOnPackOffer");
    Press(dialog->FindWindow(wxID_YES));
  });
  int progressSuccesses = -1;
  WhenShown<fonts::FontPackProgressDialog> progress(
      [&](fonts::FontPackProgressDialog* dialog) {
        progressSuccesses = dialog->m_successCount;
        velmor::testing::SaveScreenshot(dialog, "Console.AddOnPackDownloaded");
      },
      [](fonts::FontPackProgressDialog* dialog) { return dialog->m_downloadsComplete; });

  StartConsole();
  // The dialog closes by itself once everything arrived; then the fonts are
  // written again with the new pack.
  ASSERT_TRUE(
      velmor::testing::WaitFor([&] { return offer.Count() == 1 && FontFiles().size() == shippedFonts.size() + 1; }));
  EXPECT_GE(shippedFonts.size(), 6u);
  EXPECT_EQ(progress.Count(), 1);
  EXPECT_EQ(progressSuccesses, 1);
  const double mb = static_cast<double>(pack.size()) / 1048576;
  EXPECT_TRUE(offerText.Contains(
      wxString::Format("Found 1 new font pack updates (%.2f MB total) for your Velmor Kivra Desktop License:", mb)));
  EXPECT_TRUE(offerText.Contains(wxString::Format("Kivra Extra Slanted - %.1f MB", mb)));
  EXPECT_TRUE(offerText.Contains("Would you like to download these font packs now?"));

  EXPECT_EQ(velmor::testing::ReadFile(DownloadFolder() / "kivra-extra.fpk2"), pack);
  EXPECT_TRUE(m_frame->GetFontPackManager()->IsPackAlreadyDownloaded("kivra-extra"));
  EXPECT_EQ(velmor::platform::FontFilesInUse(PrivateFontFolder()).size(), shippedFonts.size() + 1);

  // The next start offers nothing: the pack is there.
  m_frame->Destroy();
  m_frame = nullptr;
  velmor::testing::RunEventLoopFor(100);
  const std::size_t checks = m_service.Checks().size();
  OpenWindow();
  ASSERT_TRUE(WaitForChecks(checks + 1));
  EXPECT_EQ(offer.Count(), 1);
}

TEST_F(AddOnPacks, TheWindowGoesOnWhileTheServiceTakesItsTime) {
  const std::string pack = ExtraPack();
  m_service.SetPack("kivra-extra", pack);
  m_service.SetCheckAnswer(OfferOf(PackJson("kivra-extra", "Kivra Extra Slanted", pack.size())));
  m_service.SetCheckDelay(3000);

  // The window's own event loop at work while the service has the check
  // but has not answered: a timer's ticks and calls queued on the window.
  int ticksWhileWaiting = 0;
  int callsWhileWaiting = 0;
  const auto waiting = [&] { return m_service.Checks().size() == 1 && m_service.ChecksAnswered() == 0; };
  wxTimer ticker;
  ticker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!waiting()) return;
    ++ticksWhileWaiting;
    m_frame->CallAfter([&] { callsWhileWaiting += waiting(); });
  });
  ticker.Start(50);
  WhenShown<dialogs::BulletPointDialog> offer(
      [](dialogs::BulletPointDialog* dialog) { Press(dialog->FindWindow(wxID_YES)); });

  OpenWindow();
  ASSERT_TRUE(velmor::testing::WaitFor([&] { return m_service.Checks().size() == 1; }));
  EXPECT_TRUE(velmor::testing::WaitFor([&] { return callsWhileWaiting >= 5 || !waiting(); }));
  EXPECT_TRUE(waiting()) << "the window was held until the service answered";
  EXPECT_GE(ticksWhileWaiting, 5);
  EXPECT_GE(callsWhileWaiting, 5);
  EXPECT_EQ(offer.Count(), 0);
  velmor::testing::SaveScreenshot(m_frame, "Console.CheckUnderWay");

  // Then the answer is handled as before: offered, accepted, downloaded.
  ASSERT_TRUE(velmor::testing::WaitFor([&] { return offer.Count() == 1; }));
  EXPECT_TRUE(velmor::testing::WaitFor([&] { return fs::exists(DownloadFolder() / "kivra-extra.fpk2"); }));
  ticker.Stop();
}

TEST_F(AddOnPacks, ClosingTheWindowDuringTheCheckDoesNotWaitForTheService) {
  m_service.SetCheckDelay(8000);
  OpenWindow();
  ASSERT_TRUE(velmor::testing::WaitFor([&] { return m_service.Checks().size() == 1; }));
  m_frame->Destroy();
  m_frame = nullptr;
  velmor::testing::RunEventLoopFor(100);
  // Gone before the service answered, and nothing arrived for it later.
  EXPECT_EQ(m_service.ChecksAnswered(), 0u);
}

TEST_F(AddOnPacks, ACancelStopsTheRestAndInstallsWhatArrived) {
  const std::string pack = ExtraPack();
  m_service.SetPack("arrives", pack);
  m_service.SetSilentPack("never-arrives");  // only a stop ends its download
  m_service.SetCheckAnswer(
      OfferOf(PackJson("arrives", "Arrives", pack.size()) + ", " + PackJson("never-arrives", "Never Arrives", 4096)));
  std::set<std::string> shippedFonts;
  std::vector<wxString> offers;
  WhenShown<dialogs::BulletPointDialog> offer([&](dialogs::BulletPointDialog* dialog) {
    offers.push_back(dialog->GetTextControl()->GetValue());
    if (offers.size() == 1) shippedFonts = FontFiles();
    // The pack that did not arrive is offered again by the next check.
    Press(dialog->FindWindow(offers.size() == 1 ? wxID_YES : wxID_NO));
  });
  velmor::testing::MessageBoxAnswerer confirmCancel(wxID_YES);
  WhenShown<fonts::FontPackProgressDialog> progress(
      [](fonts::FontPackProgressDialog* dialog) { Press(dialog->m_cancelButton); },
      [](fonts::FontPackProgressDialog* dialog) { return dialog->m_successCount == 1; });

  StartConsole();
  ASSERT_TRUE(
      velmor::testing::WaitFor([&] { return progress.Count() == 1 && FontFiles().size() == shippedFonts.size() + 1; }));
  ASSERT_EQ(confirmCancel.asked.size(), 1u);
  EXPECT_EQ(confirmCancel.asked[0].caption, "Cancel Downloads");
  // The window went on at once (the download under way would otherwise hold
  // it until the service answers, which this one never does): that pack was
  // stopped and never written, and the fonts were rebuilt with the other.
  EXPECT_TRUE(fs::exists(DownloadFolder() / "arrives.fpk2"));
  EXPECT_FALSE(fs::exists(DownloadFolder() / "never-arrives.fpk2"));
  EXPECT_FALSE(fs::exists(DownloadFolder() / "never-arrives.fpk2.part"));
  ASSERT_TRUE(velmor::testing::WaitFor([&] { return offers.size() == 2; }));
  EXPECT_TRUE(offers[1].Contains("Never Arrives - 0.0 MB"));
  EXPECT_FALSE(offers[1].Contains("Arrives - 0.1 MB"));
}

TEST_F(AddOnPacks, ADeclinedOfferDownloadsNothing) {
  m_service.SetPack("kivra-extra", ExtraPack());
  m_service.SetCheckAnswer(OfferOf(PackJson("kivra-extra", "", 1572864)));
  wxString offerText;
  std::set<std::string> shippedFonts;  // installed by the start-up refresh, before the offer
  WhenShown<dialogs::BulletPointDialog> offer([&](dialogs::BulletPointDialog* dialog) {
    shippedFonts = FontFiles();
    offerText = dialog->GetTextControl()->GetValue();
    Press(dialog->FindWindow(wxID_NO));
  });
  StartConsole();
  ASSERT_TRUE(velmor::testing::WaitFor([&] { return offer.Count() == 1; }));
  velmor::testing::RunEventLoopFor(300);
  EXPECT_TRUE(offerText.Contains("kivra-extra - 1.5 MB"));  // no description: the id
  EXPECT_FALSE(fs::exists(DownloadFolder() / "kivra-extra.fpk2"));
  for (const auto& request : m_service.Requests()) EXPECT_EQ(request.path.find("/packs/"), std::string::npos);
}

TEST_F(AddOnPacks, ObsoletePacksAreDeletedAndTheFontsRebuiltOnce) {
  // Two packs downloaded earlier; this suite version now ships "shipped",
  // and the service keeps offering "current".
  const std::string pack = ExtraPack();
  fs::create_directories(DownloadFolder());
  for (const char* id : {"shipped", "current"})
    velmor::testing::WriteFile(DownloadFolder() / (std::string(id) + ".fpk2"), pack);
  {
    fonts::AddOnFontPackManager record("u", "http://127.0.0.1:9", "12.1.10", "Linux", nullptr);
    for (const char* id : {"shipped", "current"})
      record.MarkPackAsDownloaded(id, wxString::FromUTF8((DownloadFolder() / (std::string(id) + ".fpk2")).string()));
  }
  m_service.SetCheckAnswer(R"({"success": true, "has_updates": false, "packs": [)" +
                           PackJson("shipped", "", 1, "12.1.9") + ", " + PackJson("current", "", 1) + "]}");

  StartConsole();
  // The start-up refresh installed both; the answer deleted one and rebuilt
  // the fonts, which read the remaining pack again.
  ASSERT_TRUE(WaitForChecks(2));  // the rebuild ends with a limited check
  EXPECT_FALSE(fs::exists(DownloadFolder() / "shipped.fpk2"));
  EXPECT_TRUE(fs::exists(DownloadFolder() / "current.fpk2"));
  EXPECT_EQ(m_frame->GetFontPackManager()->GetDownloadedPackIds(), std::vector<wxString>{"current"});
  velmor::testing::RunEventLoopFor(500);
  EXPECT_EQ(m_service.Checks().size(), 2u);  // the second answer removed nothing: no further rebuild
}

TEST_F(AddOnPacks, AnswersThatCannotBeTrustedChangeNothing) {
  fs::create_directories(DownloadFolder());
  velmor::testing::WriteFile(DownloadFolder() / "kept.fpk2", ExtraPack());
  {
    fonts::AddOnFontPackManager record("u", "http://127.0.0.1:9", "12.1.10", "Linux", nullptr);
    record.MarkPackAsDownloaded("kept", wxString::FromUTF8((DownloadFolder() / "kept.fpk2").string()));
  }
  // An error answer, an answer cut short inside the list of packs, and an
  // answer whose list holds something else than packs: none lists "kept",
  // and none may delete it.
  for (const std::string& answer :
       {std::string(R"({"error": "maintenance", "error_code": "503"})"),
        std::string(R"({"success": true, "has_updates": true, "packs": [{"pack_id": "a"}, {"pack_id": )"),
        std::string(R"({"success": true, "has_updates": false, "packs": [{"pack_id": "a", "file_size": "big"}]})")}) {
    SCOPED_TRACE(answer);
    m_service.SetCheckAnswer(answer);
    const std::size_t checks = m_service.Checks().size();
    OpenWindow();
    ASSERT_TRUE(WaitForChecks(checks + 1));
    EXPECT_TRUE(fs::exists(DownloadFolder() / "kept.fpk2"));
    EXPECT_EQ(m_frame->GetFontPackManager()->GetDownloadedPackIds(), std::vector<wxString>{"kept"});
    m_frame->Destroy();
    m_frame = nullptr;
    velmor::testing::RunEventLoopFor(100);
  }
}

}  // namespace

}  // namespace velmor::console
