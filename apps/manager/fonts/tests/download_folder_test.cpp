// The manager downloads into the folder the console's font-pack helpers list
// the downloaded packs from, and a pack being written is never listed.
#include <gtest/gtest.h>
#include <wx/app.h>

#include <filesystem>

#include "apps/manager/fonts/AddOnFontPackManager.h"
#include "platform/app_group_container.h"
#include "shared/dialogs/FontPackPaths.h"
#include "shared/support/ActivityBatcher.h"
#include "shared/support/KivraUserDefaults.h"
#include "testing/gui_test_support.h"
#include "testing/http_standin.h"
#include "testing/test_support.h"

namespace velmor::fonts {

namespace {

namespace fs = std::filesystem;

TEST(DownloadFolder, TheConsolesListingSeesCompletePacksOnly) {
  wxTheApp->SetAppName("VelmorKivraManager");
  support::ActivityBatcher::Initialize(velmor::platform::kAppGroupId);
  velmor::testing::HttpStandin server([](const velmor::testing::StandinRequest&) {
    return velmor::testing::Reply(200, "pack bytes", "application/octet-stream");
  });
  {
    AddOnFontPackManager manager("u", wxString::FromUTF8(server.BaseUrl()), "12.1.10", "Linux", nullptr);
    EXPECT_EQ(manager.GetDownloadDirectory(), dialogs::GetDownloadedFontPacksDir());
    const fs::path folder = std::string(manager.GetDownloadDirectory().utf8_str());
    // Placed before the download, so a partial and a finished file lie side by side when the
    // listing is read.
    velmor::testing::WriteFile(folder / "half.fpk2.part", "being written");
    AddOnFontPackInfo pack;
    pack.pack_id = "extra";
    pack.download_url = wxString::FromUTF8(server.BaseUrl() + "/extra.fpk2");
    EXPECT_TRUE(manager.DownloadFontPackSync(pack));
    // Full paths are compared, and a second entry for half.fpk2.part would fail the test.
    EXPECT_EQ(dialogs::GetDownloadedFontPackNames(), (std::vector<std::string>{(folder / "extra.fpk2").string()}));
  }
  support::ActivityBatcher::Shutdown();
}

}  // namespace

}  // namespace velmor::fonts
