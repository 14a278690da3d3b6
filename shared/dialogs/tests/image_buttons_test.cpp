/*
 * Checks how image names follow the theme, how pictures are loaded and scaled down, and how
 * buttons are built from them. The fixture gives its tests a fresh resources folder through
 * VELMOR_RESOURCES_DIR and a frame to parent the controls, so a picture is found there only if the
 * test wrote it. The expected themed names hold for a light appearance.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/statbmp.h>

#include "shared/dialogs/ImageButtons.h"
#include "shared/dialogs/PlatformFacts.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"

namespace velmor::dialogs {

namespace {

class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_resources = velmor::testing::MakeTempDir("resources");
    setenv("VELMOR_RESOURCES_DIR", m_resources.c_str(), 1);
    m_frame = new wxFrame(nullptr, wxID_ANY, "Console");
  }
  // Destroy() queues the top-level frame for deletion together with its child controls, so buttons
  // made in a test need no delete of their own.
  void TearDown() override { m_frame->Destroy(); }
  std::filesystem::path m_resources;
  wxFrame* m_frame = nullptr;
};

TEST(ThemeTable, LightAppearance) {
  ASSERT_FALSE(isDarkMode());
  // A themed name comes without an extension and gains .png as Dark turns into Light; the last two
  // names come back unchanged.
  EXPECT_EQ(GetImageNameForTheme("ThDarkButtonFonts"), "ThLightButtonFonts.png");
  EXPECT_EQ(GetImageNameForTheme("ThDarkButtonUninstall"), "ThLightButtonUninstall.png");
  EXPECT_EQ(GetImageNameForTheme("KivraLogo.png"), "KivraLogo.png");
  EXPECT_EQ(GetImageNameForTheme("Other.png"), "Other.png");
}

TEST(ThemeTable, ResourceNames) {
  EXPECT_EQ(GetResourceNameForImageName("KivraLogo.png"), "LOGO_PNG");
  EXPECT_EQ(GetResourceNameForImageName("Other.png"), "Other.png");
}

TEST(PlatformFacts, Linux) { EXPECT_EQ(GetKivraPlatform(), "Linux"); }

TEST_F(ImageTest, ScaledDownNeverUp) {
  struct Case {
    int width, height, maxWidth;
    wxSize expected;
  };
  const Case cases[] = {
      {512, 300, 64, {64, 37}},  // 64 * 300 / 512 = 37.5, rounded down
      {48, 48, 64, {48, 48}},    // never enlarged
      {64, 20, 64, {64, 20}},    // exactly the maximum
      {5000, 3, 64, {64, 1}},    // a very wide image keeps one row
      {100, 50, 0, {100, 50}},   // no usable maximum: its own size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " at most " << c.maxWidth);
    // The same file name is rewritten for each case, so a loader that kept the first bitmap would
    // fail from the second case on.
    velmor::testing::WritePng(m_resources / "Image.png", c.width, c.height);
    const wxBitmap bitmap = LoadImageBitmap("Image.png", c.maxWidth);
    ASSERT_TRUE(bitmap.IsOk());
    EXPECT_EQ(bitmap.GetSize(), c.expected);
  }
}

TEST_F(ImageTest, ThemedFileAndMissingFiles) {
  velmor::testing::WritePng(m_resources / "ThLightButtonFonts.png", 32, 16);
  EXPECT_EQ(LoadImageBitmap("ThDarkButtonFonts", 64).GetSize(), wxSize(32, 16));

  // Capturing standard error covers both failures below: an absent file and one that is not a PNG
  // each give an invalid bitmap and no log line.
  velmor::testing::CaptureFd capture(STDERR_FILENO);
  EXPECT_FALSE(LoadImageBitmap("Missing.png", 64).IsOk());
  velmor::testing::WriteFile(m_resources / "Broken.png", "not a png");
  EXPECT_FALSE(LoadImageBitmap("Broken.png", 64).IsOk());
  EXPECT_EQ(capture.Finish(), "");  // nothing is reported
}

TEST_F(ImageTest, IconButton) {
  wxButton* plain = CreateIconButton(m_frame, "Uninstall", "", 32);
  EXPECT_EQ(plain->GetParent(), m_frame);
  EXPECT_EQ(plain->GetLabel(), "Uninstall");
  EXPECT_FALSE(plain->GetBitmap().IsOk());
  // The minimum height is the button's own height plus 50, while the width stays as it is.
  EXPECT_EQ(plain->GetMinSize(), wxSize(plain->GetSize().x, plain->GetSize().y + 50));

  velmor::testing::WritePng(m_resources / "ThLightButtonFonts.png", 64, 64);
  wxButton* pictured = CreateIconButton(m_frame, "Fonts", "ThDarkButtonFonts", 32);
  EXPECT_EQ(pictured->GetBitmap().GetSize(), wxSize(32, 32));
  EXPECT_EQ(pictured->GetMinSize().y, pictured->GetSize().y + 50);

  // A missing image still gives the button.
  EXPECT_NE(CreateIconButton(m_frame, "Other", "Missing.png", 32), nullptr);
}

TEST_F(ImageTest, ToolButton) {
  velmor::testing::WritePng(m_resources / "AppIconWordbench.png", 256, 256);
  // Filled in by reference, because the function itself returns the sizer.
  wxButton* button = nullptr;
  wxBoxSizer* sizer = CreateToolButton(m_frame, "Wordbench", "AppIconWordbench.png", 80, 120, button);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetLabel(), "Wordbench");
  EXPECT_EQ(button->GetSize(), wxSize(120, 40));
  EXPECT_EQ(sizer->GetOrientation(), wxVERTICAL);
  ASSERT_EQ(sizer->GetItemCount(), 3u);  // picture, gap, button
  // The size_t zero selects GetItem's index overload; a plain 0 could also convert to a window or
  // sizer pointer and would be ambiguous.
  auto* picture = dynamic_cast<wxStaticBitmap*>(sizer->GetItem(size_t{0})->GetWindow());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetBitmap().GetSize(), wxSize(80, 80));
  EXPECT_TRUE(sizer->GetItem(size_t{1})->IsSpacer());
  EXPECT_EQ(sizer->GetItem(size_t{2})->GetWindow(), button);
  EXPECT_TRUE(sizer->GetItem(size_t{2})->GetFlag() & wxEXPAND);
  // The frame owns the sizer from here on and frees it with itself.
  m_frame->SetSizer(sizer);

  // The minimum size set on the layout (content that needs less, here an
  // image that did not load, does not lower it).
  for (const auto& [imageWidth, expected] : {std::pair{80, wxSize(120, 135)}, {150, wxSize(150, 205)}}) {
    // The width is the larger of image and button width, the height is the image width plus 55: 80
    // gives 120 x 135, and 150 gives 150 x 205.
    wxBoxSizer* tile = CreateToolButton(m_frame, "Reader", "Missing.png", imageWidth, 120);
    EXPECT_EQ(tile->GetMinSize(), expected);
    // This sizer was never attached to a window, so nothing else would free it.
    delete tile;
  }
}

}  // namespace

}  // namespace velmor::dialogs
