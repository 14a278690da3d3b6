// The window's start: the first start with the shipped data, an empty or
// damaged database (kept aside and set up again), a missing resource
// (retried at the next start), and the clean-up of old stored pages.
#include <wx/listbox.h>

#include <algorithm>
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

// Two tests compare the first toast with this text exactly, down to the space before the dots, so
// a new wording in the program has to be copied here.
const wxString kInitialising = "Initialising dictionary data. Please wait. This may take some time ...";

TEST_F(WindowTest, FirstStartUnpacksTheShippedDataThenItsWordsAreFound) {
  // The shipped data opens only with the built-in key.
  unsetenv("VELMOR_DICTIONARY_KEY");
  // No MakeDictionary() comes before Open() here: the missing file is what makes this a first
  // start, so the test stops at once if one is there.
  ASSERT_FALSE(fs::exists(m_path));
  MainFrame& frame = Open();
  // Read without a wait: the notice must be out by the time Open() returns, ahead of the long
  // set-up it announces.
  ASSERT_FALSE(m_toasts->Seen().empty());
  EXPECT_EQ(m_toasts->Seen().front().text, kInitialising);
  EXPECT_FALSE(m_toasts->Seen().front().top);

  // The higher limit leaves the set-up time to store the whole shipped glossary; the search below
  // relies on it being finished.
  ASSERT_TRUE(m_toasts->WaitFor("Dictionary data initialised", 60000)) << m_toasts->Texts();
  EXPECT_TRUE(m_toasts->Seen().back().top);
  EXPECT_EQ(frame.GetDataState(), MainFrame::DataState::Ready);
  EXPECT_TRUE(fs::exists(m_path));

  // A word of the shipped glossary, and its page.
  SetSearchText("cance");
  ASSERT_TRUE(WaitForSearches(1));
  EXPECT_EQ(Label(), "Search Results:");
  const auto rows = ListRows();
  // An assertion that ends the test, since SelectRow() below needs the row to be in the list.
  ASSERT_NE(std::find(rows.begin(), rows.end(), "cancel"), rows.end());
  SelectRow("cancel");
  ASSERT_TRUE(WaitForPage(0, 1));
  EXPECT_NE(frame.GetShownHtml(0).find(L"ரத்து"), std::wstring::npos);
}

TEST_F(WindowTest, AnEmptyOrDamagedDatabaseIsKeptAsideAndSetUpAgainFromTheShippedData) {
  // The shipped data opens only with the built-in key.
  unsetenv("VELMOR_DICTIONARY_KEY");
  MakeDictionary({{1, "Glossary"}}, {{"river", "ஆறு", 1}});
  // Taken before the loop first overwrites the file, so that the truncated case begins as a real
  // database and breaks off half way through.
  const std::string sound = velmor::testing::ReadFile(m_path);
  // Each damage in turn; each damaged file is kept under a name of its own.
  const std::vector<std::pair<std::string, std::string>> damages = {
      {"zero bytes", ""},
      {"junk", std::string(4096, 'x')},
      {"truncated", sound.substr(0, sound.size() / 2)},
  };
  // Runs parallel to `damages`: round i expects its file under entry i. The kept files stay in
  // place from round to round, which is what makes the suffix count up: none, then "-2", then
  // "-3".
  const std::vector<std::string> keptAs = {m_path + ".damaged", m_path + ".damaged-2", m_path + ".damaged-3"};
  for (size_t i = 0; i < damages.size(); ++i) {
    SCOPED_TRACE(damages[i].first);
    // From the second round on, this removes the working database that the round before has set
    // up.
    fs::remove(m_path);
    velmor::testing::WriteFile(m_path, damages[i].second);
    // A new log for each round: the "was damaged" toast reads the same every time, and one left
    // from the last round would satisfy the wait below. It has to exist before Open() so that the
    // first toast is caught.
    m_toasts = std::make_unique<ToastLog>();
    // Descriptor 2, standard error, is captured from before Open() until Finish(), so the line
    // about the move falls inside it.
    CaptureFd err(2);
    MainFrame& frame = Open();
    ASSERT_TRUE(m_toasts->WaitFor(
        "The dictionary data was damaged and is being set up again from the shipped data. Please wait. This may "
        "take some time ..."))
        << m_toasts->Texts();
    // The toast gives the bare file name, such as "dict_collection.data.damaged-2" when i is 1,
    // while the log line checked below carries the full path.
    const wxString done =
        wxString::Format("The dictionary data was set up again. The damaged data was kept as \"%s\" beside it.",
                         fs::path(keptAs[i]).filename().string());
    ASSERT_TRUE(m_toasts->WaitFor(done, 60000)) << m_toasts->Texts();
    EXPECT_TRUE(m_toasts->Seen().back().top);
    const std::string logged = err.Finish();
    EXPECT_NE(logged.find("The dictionary database was moved aside to " + keptAs[i]), std::string::npos) << logged;
    EXPECT_EQ(frame.GetDataState(), MainFrame::DataState::Ready);
    // Compared byte for byte: the damaged file must be moved as it was, even when it is empty.
    EXPECT_EQ(velmor::testing::ReadFile(keptAs[i]), damages[i].second);
    if (i == 0) {
      velmor::testing::RunEventLoopFor(300);
      velmor::testing::SaveScreenshot(frame.GetScreenRect(), "WindowTest.DamagedDatabaseSetUpAgain");
    }

    // The shipped glossary's words are found again.
    SetSearchText("cance");
    ASSERT_TRUE(WaitForSearches(1));
    const auto rows = ListRows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "cancel"), rows.end());
    // The window is closed before the next round replaces the database file under it.
    Close();
  }
  // Checked once more after the last round, because a later move could have overwritten a file
  // kept earlier.
  for (size_t i = 0; i < damages.size(); ++i) EXPECT_EQ(velmor::testing::ReadFile(keptAs[i]), damages[i].second);
}

TEST_F(WindowTest, ADatabaseThatHoldsNoDictionaryIsSetUpAgainButOneWithOnlyItsOwnWordsIsKept) {
  unsetenv("VELMOR_DICTIONARY_KEY");
  // What opening a zero-byte file used to make: the tables, no dictionary.
  { dictdata::DictionaryManager tables(m_path); }
  // The manager above is destroyed at the end of its braces, so the window opens a readable
  // database that has tables but no dictionary; this must count as damage too.
  Open();
  ASSERT_TRUE(m_toasts->WaitFor(
      "The dictionary data was set up again. The damaged data was kept as \"dict_collection.data.damaged\" beside it.",
      60000))
      << m_toasts->Texts();
  Close();

  // A dictionary without entries is the person's, and stays.
  fs::remove(m_path);
  // One dictionary row with no words: the row alone must be enough for the database to be kept.
  MakeDictionary({{101, "My words"}}, {});
  const std::string before = velmor::testing::ReadFile(m_path);
  // The first half has left toasts in the old log, and the check below expects none at all.
  m_toasts = std::make_unique<ToastLog>();
  MainFrame& frame = Open();
  EXPECT_EQ(frame.GetDataState(), MainFrame::DataState::Ready);
  velmor::testing::RunEventLoopFor(300);
  EXPECT_TRUE(m_toasts->Seen().empty()) << m_toasts->Texts();
  // The first half already took the name ".damaged", so another move would show up as
  // ".damaged-2".
  EXPECT_FALSE(fs::exists(m_path + ".damaged-2"));
}

TEST_F(WindowTest, ADamagedDatabaseWithoutShippedDataLeavesTheWindowWithoutData) {
  // An empty directory stands in for the resources, so the set-up finds nothing to unpack.
  // MakeDictionary() is not called here, hence the database's folder is created by hand.
  setenv("VELMOR_RESOURCES_DIR", velmor::testing::MakeTempDir("empty").c_str(), 1);
  fs::create_directories(fs::path(m_path).parent_path());
  velmor::testing::WriteFile(m_path, std::string(4096, 'x'));
  CaptureFd err(2);
  MainFrame& frame = Open();
  EXPECT_TRUE(m_toasts->WaitFor("Failed to initialize dictionary data")) << m_toasts->Texts();
  const std::string logged = err.Finish();
  EXPECT_EQ(frame.GetDataState(), MainFrame::DataState::Unavailable);
  EXPECT_NE(logged.find("Failed to initialize dictionary data: "), std::string::npos) << logged;

  // Nothing crashes, nothing is searched, and the damaged file is kept.
  SetSearchText("river");
  // A search that must not happen cannot be waited for; the loop runs on long enough for a
  // debounced one to start.
  velmor::testing::RunEventLoopFor(400);
  EXPECT_EQ(frame.GetSearchesStarted(), 0);
  SendMenu(6002);
  EXPECT_TRUE(m_toasts->WaitFor("The dictionary data is not available"));
  frame.ShowSearchResults("river", "");
  // The junk was moved aside before the set-up failed, and no half-made database may take its
  // place.
  EXPECT_FALSE(fs::exists(m_path));
  EXPECT_EQ(velmor::testing::ReadFile(m_path + ".damaged"), std::string(4096, 'x'));
}

TEST_F(WindowTest, AMissingResourceFailsTheFirstStartAndTheNextStartTriesAgain) {
  const char* resources = std::getenv("VELMOR_RESOURCES_DIR");
  ASSERT_NE(resources, nullptr);
  // Copied into a string because setenv() below may invalidate the pointer that getenv() returned.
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

  // With the resources back and still no file at m_path, the second Open() goes through the first
  // start again and must now succeed.
  setenv("VELMOR_RESOURCES_DIR", shipped.c_str(), 1);
  Open();
  EXPECT_TRUE(m_toasts->WaitFor("Dictionary data initialised", 60000)) << m_toasts->Texts();
}

TEST_F(WindowTest, PagesStoredMoreThanADayAgoAreDroppedAtStart) {
  MakeDictionary({{1, "Glossary"}}, {{"old", "a", 1}, {"new", "b", 1}});
  {
    // The braces close this connection before the window opens the same file.
    velmor::dictdata::testing::RawDb db(m_path);
    // One page on each side of the one-day limit, by its `updated` time: two days old goes, one
    // hour old stays.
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
