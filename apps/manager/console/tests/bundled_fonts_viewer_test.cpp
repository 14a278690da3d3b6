// The shipped-fonts page in its web view (WebKitGTK) against a stand-in of
// the font service's host.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "apps/manager/console/BundledFontsViewer.h"
#include "apps/manager/console/tests/console_test_support.h"
#include "testing/test_support.h"

namespace velmor::console {

namespace {

using velmor::console::testing::FontService;
using velmor::testing::MessageBoxAnswerer;

// Compared with a request's path alone, so the query string has to be checked through its target.
constexpr char kPagePath[] = "/ptvr_fonts/kivra_2025_fonts_bundled_list_v12_1.php";

// A port on 127.0.0.1 where nothing listens.
int ClosedPort() {
  // The socket is bound but never set to listen, and closed before the number is returned, so a
  // connection to that port is refused.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zero-initialised, so sin_port is 0 and bind lets the kernel pick a free port, which
  // getsockname then reads back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  // The port comes back in network byte order, while the caller puts it into a URL as a plain
  // number.
  return ntohs(address.sin_port);
}

class ShippedFontsPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument overwrites, so an address left behind by an earlier test gives way to this
    // test's own service.
    setenv("VELMOR_FONT_SERVICE_URL", m_service.ServiceUrl().c_str(), 1);
    m_service.SetPage(
        "<html><head><meta charset=\"utf-8\"><title>Fonts</title></head>"
        "<body style=\"font-family: 'Noto Sans Tamil'\"><h1>Bundled fonts</h1>"
        "<p>\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD "
        "\u0B8E\u0BB4\u0BC1\u0BA4\u0BCD\u0BA4\u0BC1\u0BB0\u0BC1\u0B95\u0BCD\u0B95\u0BB3"
        "\u0BCD: Noto Sans Tamil, Noto Serif Tamil, Lohit Tamil</p></body></html>");
  }

  // Returns the targets with their queries, in the order of the service's list. Requests for other
  // paths are left out, so a test can compare the whole result.
  std::vector<std::string> PageRequests() const {
    std::vector<std::string> targets;
    for (const auto& request : m_service.Requests())
      if (request.path == kPagePath) targets.push_back(request.target);
    return targets;
  }

  FontService m_service;
};

TEST_F(ShippedFontsPage, AskedForWithTheUserAndPlatformAndTitledByThePage) {
  BundledFontsViewer viewer(nullptr, "user 4&2");
  EXPECT_EQ(viewer.GetTitle(), "Bundled Fonts Viewer");
  EXPECT_EQ(viewer.GetSize(), wxSize(1024, 768));
  ASSERT_NE(viewer.GetWebView(), nullptr);
  velmor::testing::ShowAndWait(&viewer);
  // The suffix is the page's own title element, so this wait ends only once the page has loaded
  // and its request is on record.
  ASSERT_TRUE(velmor::testing::WaitFor([&] { return viewer.GetTitle() == "Bundled Fonts Viewer - Fonts"; }));
  // One element means one request. In the id "user 4&2" the space becomes %20 and the ampersand
  // %26, which keeps the id a single query value.
  EXPECT_EQ(PageRequests(), std::vector<std::string>{std::string(kPagePath) + "?user_id=user%204%262&platform=Linux"});
  velmor::testing::RunEventLoopFor(500);
  velmor::testing::SaveScreenshot(&viewer, "Console.ShippedFontsPage");

  EXPECT_EQ(velmor::testing::RunModal([&] { return viewer.ShowModal(); },
                                      [&] { velmor::testing::Press(viewer.FindWindow(wxID_CLOSE)); }),
            wxID_CLOSE);
}

TEST_F(ShippedFontsPage, WithoutAUserIdThePageAloneAndAWarning) {
  // Standard error is captured around the constructor alone, so the warning has to come before the
  // dialog is shown.
  velmor::testing::CaptureFd errors(2);
  BundledFontsViewer viewer(nullptr, "");
  const std::string logged = errors.Finish();
  EXPECT_NE(logged.find("No user ID provided for activity logging"), std::string::npos) << logged;
  velmor::testing::ShowAndWait(&viewer);
  ASSERT_TRUE(velmor::testing::WaitFor([&] { return !PageRequests().empty(); }));
  // Without a user the whole query goes, platform included.
  EXPECT_EQ(PageRequests(), std::vector<std::string>{kPagePath});
}

TEST_F(ShippedFontsPage, APageThatFailsToLoadIsReportedAndTheDialogStays) {
  const std::string service = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/ptvr_fonts";
  // Replaces the address set by SetUp, and has to come before the viewer is made.
  setenv("VELMOR_FONT_SERVICE_URL", service.c_str(), 1);
  MessageBoxAnswerer answerer(wxID_OK);
  BundledFontsViewer viewer(nullptr, "abc");
  velmor::testing::ShowAndWait(&viewer);
  // The load fails while the event loop runs, so the box is waited for; asked[0] is read only
  // after this has passed.
  ASSERT_TRUE(velmor::testing::WaitFor([&] { return !answerer.asked.empty(); }));
  EXPECT_EQ(answerer.asked[0].caption, "Error Loading Page");
  EXPECT_TRUE(answerer.asked[0].message.StartsWith("Failed to load bundled fonts page: "));
  // The 11 characters cut off are "/ptvr_fonts", which kPagePath brings along itself.
  EXPECT_TRUE(answerer.asked[0].message.EndsWith("\nURL: " + service.substr(0, service.size() - 11) + kPagePath +
                                                 "?user_id=abc&platform=Linux"))
      << answerer.asked[0].message;
  EXPECT_TRUE(answerer.asked[0].style & wxICON_ERROR);
  EXPECT_TRUE(viewer.IsShown());

  // A second failure, a second box.
  viewer.GetWebView()->Reload();
  // The count must reach 2, so the first failure does not silence later ones.
  ASSERT_TRUE(velmor::testing::WaitFor([&] { return answerer.asked.size() == 2; }));
}

}  // namespace

}  // namespace velmor::console
