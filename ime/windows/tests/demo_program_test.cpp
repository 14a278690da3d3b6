// The demo program as a person runs it for a screenshot: the list written as
// a PNG with its rounded corners transparent, and a wrong option refused
// with the usage.
#include <gtest/gtest.h>
#include <wx/image.h>

#include "testing/child_program.h"
#include "testing/test_support.h"

namespace {

using velmor::testing::ChildProgram;

TEST(DemoProgram, WritesTheListAsAPng) {
  const std::filesystem::path png = velmor::testing::MakeTempDir("demo") / "list.png";
  ChildProgram demo(KIVRA_CANDIDATES,
                    {"--size", "large", "--vertical", "--annotations", "--user", "2", "--select", "1", "--png",
                     png.string(), "வணக்கம்=hello", "நன்றி=thanks", "தமிழ்"},
                    {{"FONTCONFIG_FILE", TEST_FONTCONFIG_FILE}});
  ASSERT_EQ(demo.WaitForExit(), 0) << demo.Errors();
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxImage image;
  ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(png.string()), wxBITMAP_TYPE_PNG));
  ASSERT_TRUE(image.HasAlpha());
  // Three rows of a large list with annotations, each far taller than 50 points.
  EXPECT_GT(image.GetHeight(), 150);
  EXPECT_EQ(image.GetAlpha(0, 0), 0);
  EXPECT_EQ(image.GetAlpha(image.GetWidth() / 2, image.GetHeight() / 2), 255);
}

TEST(DemoProgram, RefusesAWrongOptionWithTheUsage) {
  ChildProgram demo(KIVRA_CANDIDATES, {"--size", "huge", "வணக்கம்"});
  EXPECT_EQ(demo.WaitForExit(), 2);
  EXPECT_NE(demo.Errors().find("Usage: kivra-candidates"), std::string::npos) << demo.Errors();
  ChildProgram empty(KIVRA_CANDIDATES, {"--vertical"});
  EXPECT_EQ(empty.WaitForExit(), 2);
  EXPECT_NE(empty.Errors().find("no words given"), std::string::npos) << empty.Errors();
}

}  // namespace
