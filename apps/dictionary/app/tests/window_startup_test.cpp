// The window's start: the first start with the shipped data, a database
// that cannot be opened, a missing resource (retried at the next start), and
// the clean-up of old stored pages.
#include <wx/listbox.h>

#include <cstdlib>
#include <filesystem>

#include "apps/dictionary/app/tests/window_fixture.h"
#include "apps/dictionary/data/tests/dictionary_fixture.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"

namespace velmor::dictapp::testing {
namespace {

namespace fs = std::filesystem;
using velmor::testing::CaptureFd;
using velmor::testing::WaitFor;

const wxString kInitialising = "Initialising dictionary data. Please wait. This may take some time ...";

TEST_F(WindowTest, FirstStartUnpacksTheShippedDataThenItsWordsAreFound) {
  // The shipped data opens only with the built-in key.
  unsetenv("VELMOR_DICTIONARY_KEY");
  ASSERT_FALSE(fs::exists(m_path));
  MainFrame& frame = Open();
  ASSERT_FALSE(m_toasts->Seen().empty());
  EXPECT_EQ(m_toasts->Seen().front().text, kInitialising);
  EXPECT_FALSE(m_toasts->Seen().front().top);

  ASSERT_TRUE(m_toasts->WaitFor("Dictionary data initialised", 60000)) << m_toasts->Texts();
  EXPECT_TRUE(m_toasts->Seen().back().top);
  EXPECT_EQ(frame.GetDataState(), MainFrame::DataState::Ready);
  EXPECT_TRUE(fs::exists(m_path));

  // A word of the shipped glossary, and its page.
  SetSearchText("cance");
  ASSERT_TRUE(WaitForSearches(1));
  EXPECT_EQ(Label(), "Search Results:");
  const auto rows = ListRows();
  ASSERT_NE(std::find(rows.begin(), rows.end(), "cancel"), rows.end());
  SelectRow("cancel");
  ASSERT_TRUE(WaitForPage(0, 1));
  EXPECT_NE(frame.GetShownHtml(0).find(L"ரத்து"), std::wstring::npos);
}

TEST_F(WindowTest, ADatabaseThatCannotBeOpenedLeavesTheWindowWithoutData) {
  fs::create_directories(fs::path(m_path).parent_path());
  velmor::testing::WriteFile(m_path, std::string(4096, 'x'));
  CaptureFd err(2);
  MainFrame& frame = Open();
  const std::string logged = err.Finish();
  EXPECT_EQ(frame.GetDataState(), MainFrame::DataState::Unavailable);
  EXPECT_NE(logged.find("Failed to initialize local dictionary: "), std::string::npos) << logged;
  EXPECT_TRUE(m_toasts->WaitFor("Failed to open the dictionary data"));

  // Nothing crashes, nothing is searched, and the file is left as it was.
  SetSearchText("river");
  velmor::testing::RunEventLoopFor(400);
  EXPECT_EQ(frame.GetSearchesStarted(), 0);
  SendMenu(6002);
  EXPECT_TRUE(m_toasts->WaitFor("The dictionary data is not available"));
  frame.ShowSearchResults("river", "");
  EXPECT_EQ(velmor::testing::ReadFile(m_path), std::string(4096, 'x'));
}

TEST_F(WindowTest, AMissingResourceFailsTheFirstStartAndTheNextStartTriesAgain) {
  const char* resources = std::getenv("VELMOR_RESOURCES_DIR");
  ASSERT_NE(resources, nullptr);
  const std::string shipped = resources;
  setenv("VELMOR_RESOURCES_DIR", velmor::testing::MakeTempDir("empty").c_str(), 1);
  unsetenv("VELMOR_DICTIONARY_KEY");

  MainFrame& frame = Open();
  ASSERT_TRUE(m_toasts->WaitFor("Failed to initialize dictionary data")) << m_toasts->Texts();
  EXPECT_EQ(m_toasts->Seen().front().text, kInitialising);
  EXPECT_TRUE(m_toasts->Seen().back().top);
  EXPECT_EQ(frame.GetDataState(), MainFrame::DataState::Unavailable);
  EXPECT_FALSE(fs::exists(m_path));  // nothing half-made is left
  Close();

  setenv("VELMOR_RESOURCES_DIR", shipped.c_str(), 1);
  Open();
  EXPECT_TRUE(m_toasts->WaitFor("Dictionary data initialised", 60000)) << m_toasts->Texts();
}

TEST_F(WindowTest, PagesStoredMoreThanADayAgoAreDroppedAtStart) {
  MakeDictionary({{1, "Glossary"}}, {{"old", "a", 1}, {"new", "b", 1}});
  {
    velmor::dictdata::testing::RawDb db(m_path);
    db.exec("UPDATE dictionary SET formatted = '<p>old</p>', updated = datetime('now', '-2 days') WHERE word = 'old'");
    db.exec("UPDATE dictionary SET formatted = '<p>new</p>', updated = datetime('now', '-1 hours') WHERE word = 'new'");
  }
  Open();
  velmor::dictdata::testing::RawDb db(m_path);
  EXPECT_EQ(db.text("SELECT formatted FROM dictionary WHERE word = 'old'"), "<null>");
  EXPECT_EQ(db.text("SELECT formatted FROM dictionary WHERE word = 'new'"), "<p>new</p>");
}

}  // namespace
}  // namespace velmor::dictapp::testing
