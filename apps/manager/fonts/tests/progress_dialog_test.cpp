// The download progress dialog over a real manager downloading from a
// stand-in service: rows, counters, the three summaries, auto-close, cancel.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "apps/manager/fonts/FontPackProgressDialog.h"
#include "platform/app_group_container.h"
#include "shared/support/ActivityBatcher.h"
#include "shared/support/KivraUserDefaults.h"
#include "testing/gui_test_support.h"
#include "testing/http_standin.h"
#include "testing/test_support.h"

namespace velmor::fonts {

namespace {

using velmor::testing::HttpStandin;
using velmor::testing::MessageBoxAnswerer;
using velmor::testing::Press;
using velmor::testing::Reply;
using velmor::testing::RunEventLoopFor;
using velmor::testing::StandinRequest;
using velmor::testing::StandinResponse;
using velmor::testing::WaitFor;

// A PNG of the window as it is on screen, in the build tree.
void SaveScreenshot(wxWindow* window, const std::string& name) {
  // Refresh only marks the window as needing a repaint; Update carries it out at once, before the
  // picture is taken.
  window->Refresh();
  window->Update();
  RunEventLoopFor(1500);  // the gauge moves to its value in an animation
  EXPECT_FALSE(velmor::testing::SaveScreenshot(window, name).empty());
}

wxString Cell(wxListCtrl* list, long row, int column) { return list->GetItemText(row, column); }

int RowImage(wxListCtrl* list, long row) {
  wxListItem item;
  item.SetId(row);
  item.SetColumn(0);
  // The mask tells GetItem which attributes to fill in; the image index has to be asked for here
  // to be read below. The tests expect 0 for a waiting row, 2 for a complete one and 3 for a
  // failed one.
  item.SetMask(wxLIST_MASK_IMAGE);
  list->GetItem(item);
  return item.GetImage();
}

// Runs the dialog over a real manager whose events first go to m_console. The dialog takes the
// target over when it is constructed and gives it back when it is destroyed, and the tests follow
// that through the manager's current target and the completions counted on the console's side.
class ProgressDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    support::ActivityBatcher::Initialize(velmor::platform::kAppGroupId);
    // Counts only what reaches the console's own target, so it stays at 0 for downloads that end
    // while a dialog is the target.
    m_console.Bind(wxEVT_DOWNLOAD_COMPLETE, [this](wxCommandEvent&) { ++m_consoleCompletions; });
    m_manager = std::make_unique<AddOnFontPackManager>("u1", wxString::FromUTF8(m_server.BaseUrl()), "12.1.10", "Linux",
                                                       &m_console);
  }
  void TearDown() override {
    // This has to precede the reset: destroying the manager waits for its downloads, and those
    // would be waiting for answers the server is still holding.
    m_held = false;  // the manager waits for its downloads
    m_manager.reset();
    support::ActivityBatcher::Shutdown();
  }

  // The description may be empty, in which case the dialog shows the id instead. The size is only
  // what the row displays; it need not match the 4096 bytes the server sends.
  AddOnFontPackInfo Pack(const std::string& id, const std::string& path, const std::string& description = "",
                         std::int64_t size = 2048) {
    AddOnFontPackInfo pack;
    pack.pack_id = wxString::FromUTF8(id);
    pack.description = wxString::FromUTF8(description);
    pack.download_url = wxString::FromUTF8(m_server.BaseUrl() + path);
    pack.file_size = size;
    return pack;
  }

  // While set, the service holds its answers, so that the downloads are
  // under way for as long as the test needs.
  std::atomic<bool> m_held{false};
  HttpStandin m_server{[this](const StandinRequest& request) -> StandinResponse {
    // Blocks the request inside the server until a test clears m_held; the flag is atomic because
    // the test changes it from another thread.
    velmor::testing::PollUntil([this] { return !m_held; });
    // Only /ok delivers a file. Any other path is a 404, so a test makes a pack fail just by
    // giving it another path.
    StandinResponse r = request.path == "/ok" ? Reply(200, std::string(4096, 'F'), "application/octet-stream")
                                              : Reply(404, "gone", "text/plain");
    r.delayMs = 300;
    return r;
  }};
  // Declared before m_manager so that it outlives it, since the manager keeps a pointer to it.
  wxEvtHandler m_console;  // the manager's target before the dialog
  int m_consoleCompletions = 0;
  std::unique_ptr<AddOnFontPackManager> m_manager;
};

TEST_F(ProgressDialog, AllSucceedAndTheDialogClosesByItself) {
  m_held = true;  // until the waiting rows have been seen
  auto* dialog = new FontPackProgressDialog(
      nullptr, {Pack("p1", "/ok", "தமிழ் எழுத்துருக்கள்", 1536), Pack("p2", "/ok", "Grantha", 1048576), Pack("p3", "/ok")},
      m_manager.get());
  EXPECT_EQ(dialog->GetTitle(), "Velmor Kivra Add-On Font Packs");
  // The constructor has already taken the target over, before the dialog is shown, so no event of
  // the downloads can go past it.
  EXPECT_EQ(m_manager->GetEventTarget(), dialog);
  EXPECT_EQ(dialog->m_statusText->GetLabel(), "Downloading 3 font packs...");
  EXPECT_EQ(dialog->GetSize(), wxSize(600, 400));
  // ShowModal blocks until the dialog ends, so the checks are passed as a second function that
  // runs while the dialog is open; the result is what ended it.
  const int result =
      velmor::testing::RunModal([&] { return dialog->ShowModal(); },
                                [&] {
                                  EXPECT_EQ(dialog->m_progressText->GetLabel(), "0 / 3 completed");
                                  wxListCtrl* list = dialog->m_packsList;
                                  // Still waiting only because the server holds its answers;
                                  // without that a quick download could have changed the row
                                  // already.
                                  EXPECT_EQ(Cell(list, 0, 0), "Waiting");
                                  EXPECT_EQ(Cell(list, 0, 1), wxString::FromUTF8("தமிழ் எழுத்துருக்கள்"));
                                  // 1536 bytes divided by 1024 is 1.5.
                                  EXPECT_EQ(Cell(list, 0, 2), "1.5 KB");
                                  EXPECT_EQ(Cell(list, 0, 3), "Pending");
                                  EXPECT_EQ(Cell(list, 2, 1), "p3");  // no description
                                  EXPECT_EQ(RowImage(list, 0), 0);
                                  SaveScreenshot(dialog, "fontpacks-progress-waiting");
                                  m_held = false;
                                  // A failed ASSERT inside this function leaves only the function,
                                  // not the test: the checks after the modal loop still run.
                                  ASSERT_TRUE(WaitFor([&] { return dialog->m_downloadsComplete; }));
                                  EXPECT_EQ(dialog->m_statusText->GetLabel(), "Successfully downloaded 3 font packs!");
                                  EXPECT_EQ(dialog->m_statusText->GetForegroundColour(), wxColour(0, 128, 0));
                                  EXPECT_EQ(dialog->m_progressText->GetLabel(), "3 / 3 completed");
                                  // The gauge counts finished packs, not bytes: 3 of 3.
                                  EXPECT_EQ(dialog->m_overallGauge->GetValue(), 3);
                                  EXPECT_TRUE(dialog->m_closeButton->IsEnabled());
                                  EXPECT_FALSE(dialog->m_cancelButton->IsEnabled());
                                  EXPECT_EQ(Cell(list, 1, 0), "Complete");
                                  EXPECT_EQ(Cell(list, 1, 3), "Downloaded successfully");
                                  EXPECT_EQ(RowImage(list, 1), 2);
                                  // Started because all downloads succeeded; the next test shows
                                  // that one failure is enough for no timer to be made.
                                  EXPECT_TRUE(dialog->m_autoCloseTimer && dialog->m_autoCloseTimer->IsRunning());
                                  SaveScreenshot(dialog, "fontpacks-progress-success");
                                  // Nothing pressed: the auto-close ends the dialog.
                                });
  // OK without any button pressed, so the auto-close gives the same result as the Close button.
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(dialog->m_successCount, 3);
  // Destroy defers the deletion to the event loop, so the members read above are still there, and
  // the target comes back only some time later.
  dialog->Destroy();
  // The dialog is deleted when the loop is next idle, which a busy machine
  // takes a while to reach; its deletion gives the manager back its target.
  EXPECT_TRUE(WaitFor([&] { return m_manager->GetEventTarget() == &m_console; }));
}

TEST_F(ProgressDialog, SomeFailed) {
  auto* dialog = new FontPackProgressDialog(
      nullptr, {Pack("a", "/ok"), Pack("b", "/missing", "Brahmi"), Pack("c", "/ok")}, m_manager.get());
  const int result =
      velmor::testing::RunModal([&] { return dialog->ShowModal(); },
                                [&] {
                                  ASSERT_TRUE(WaitFor([&] { return dialog->m_downloadsComplete; }));
                                  EXPECT_EQ(dialog->m_statusText->GetLabel(), "Downloaded 2 packs (1 failed)");
                                  EXPECT_EQ(dialog->m_statusText->GetForegroundColour(), wxColour(180, 120, 0));
                                  // A failed pack counts as completed as well, so the first number
                                  // still reaches 3 and the failures are given in brackets.
                                  EXPECT_EQ(dialog->m_progressText->GetLabel(), "3 / 3 completed (1 failed)");
                                  EXPECT_EQ(Cell(dialog->m_packsList, 1, 0), "Failed");
                                  EXPECT_EQ(Cell(dialog->m_packsList, 1, 3), "Download failed");
                                  EXPECT_EQ(RowImage(dialog->m_packsList, 1), 3);
                                  EXPECT_EQ(dialog->m_autoCloseTimer, nullptr);  // stays until closed
                                  // Failures move the gauge too: two successes and one failure
                                  // make 3.
                                  EXPECT_EQ(dialog->m_overallGauge->GetValue(), 3);
                                  SaveScreenshot(dialog, "fontpacks-progress-some-failed");
                                  // Lets the event loop run for a while, to show that the dialog
                                  // does not close on its own after a failure.
                                  RunEventLoopFor(300);
                                  EXPECT_TRUE(dialog->IsModal());
                                  Press(dialog->m_closeButton);
                                });
  // Closing after the downloads are over gives OK even when some failed; the counters below tell
  // the caller how many.
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(dialog->m_successCount, 2);
  EXPECT_EQ(dialog->m_failedCount, 1);
  // The modal loop has ended, so the dialog is deleted directly and its destructor runs at once,
  // unlike the deferred Destroy in the first test.
  delete dialog;
}

TEST_F(ProgressDialog, AllFailed) {
  // Neither path is /ok, so the server answers both with 404.
  auto* dialog = new FontPackProgressDialog(nullptr, {Pack("a", "/x"), Pack("b", "/y")}, m_manager.get());
  const int result =
      velmor::testing::RunModal([&] { return dialog->ShowModal(); },
                                [&] {
                                  ASSERT_TRUE(WaitFor([&] { return dialog->m_downloadsComplete; }));
                                  EXPECT_EQ(dialog->m_statusText->GetLabel(), "All downloads failed");
                                  EXPECT_EQ(dialog->m_statusText->GetForegroundColour(), wxColour(180, 0, 0));
                                  SaveScreenshot(dialog, "fontpacks-progress-all-failed");
                                  Press(dialog->m_closeButton);
                                });
  // OK means only that the downloads ended before the dialog was closed. With no success at all it
  // is still not a cancel.
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(dialog->m_successCount, 0);
  delete dialog;
}

TEST_F(ProgressDialog, CancelDuringDownloads) {
  // Keeps the downloads unfinished for the whole dialog, which is what makes the cancel button ask
  // before it acts.
  m_held = true;
  auto* dialog =
      new FontPackProgressDialog(nullptr, {Pack("a", "/ok"), Pack("b", "/ok"), Pack("c", "/missing")}, m_manager.get());
  std::vector<MessageBoxAnswerer::Asked> asked;
  const int result = velmor::testing::RunModal([&] { return dialog->ShowModal(); },
                                               [&] {
                                                 {
                                                   // Lives only in this block, so that it is gone
                                                   // before the one answering Yes takes its place; what
                                                   // it was asked is copied out first.
                                                   MessageBoxAnswerer no(wxID_NO);
                                                   Press(dialog->m_cancelButton);
                                                   asked = no.asked;
                                                 }
                                                 EXPECT_TRUE(dialog->IsModal());
                                                 // Answering No changes nothing: the dialog stays
                                                 // open and the cancelled flag stays clear.
                                                 EXPECT_FALSE(dialog->m_downloadsCancelled);
                                                 MessageBoxAnswerer yes(wxID_YES);
                                                 Press(dialog->m_cancelButton);
                                               });
  // The answer Yes ends the modal loop at once, although no download has finished yet.
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_TRUE(dialog->m_downloadsCancelled);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, "Cancel Downloads");
  EXPECT_EQ(asked[0].message,
            "Are you sure you want to cancel the remaining downloads?\n\nAlready completed downloads will be kept.");
  EXPECT_TRUE(asked[0].style & wxICON_QUESTION);
  delete dialog;  // the downloads still run
  // The destructor has handed the target back by the time delete returns, so this needs no
  // waiting.
  EXPECT_EQ(m_manager->GetEventTarget(), &m_console);
  // Released only now, with the dialog gone, so that all three completions must go to the
  // console's target. Cancelling closes the dialog but does not stop the transfers: "a" and "b"
  // are still saved, and the missing pack reports its failure.
  m_held = false;
  // They finish, are recorded, and report to the console's target only.
  ASSERT_TRUE(WaitFor([&] { return m_consoleCompletions == 3; }));
  EXPECT_TRUE(m_manager->IsPackAlreadyDownloaded("a"));
  EXPECT_TRUE(m_manager->IsPackAlreadyDownloaded("b"));
}

TEST_F(ProgressDialog, ClosingTheWindow) {
  m_held = true;
  auto* dialog = new FontPackProgressDialog(nullptr, {Pack("a", "/ok")}, m_manager.get());
  std::vector<MessageBoxAnswerer::Asked> asked;
  int result = velmor::testing::RunModal([&] { return dialog->ShowModal(); },
                                         [&] {
                                           {
                                             MessageBoxAnswerer no(wxID_NO);
                                             // Goes through the window's close event, as the title
                                             // bar's button does, and not through the cancel
                                             // button; its question has a text of its own.
                                             dialog->Close();
                                             asked = no.asked;
                                           }
                                           EXPECT_TRUE(dialog->IsModal());  // refused
                                           MessageBoxAnswerer yes(wxID_YES);
                                           dialog->Close();
                                         });
  EXPECT_EQ(result, wxID_CANCEL);
  // The No was asked exactly once; the second Close was answered by the other answerer and is not
  // in this list.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, "Downloads In Progress");
  EXPECT_EQ(asked[0].message, "Downloads are still in progress. Do you want to cancel them?");
  delete dialog;
  m_held = false;
  // The first download must be over before the next dialog starts, so that its completion is
  // counted on the console and the second dialog finds pack "a" already downloaded.
  WaitFor([&] { return m_consoleCompletions == 1; });

  // After completion, closing ends with OK and stops the auto-close.
  auto* done = new FontPackProgressDialog(nullptr, {Pack("a", "/ok")}, m_manager.get());
  result = velmor::testing::RunModal([&] { return done->ShowModal(); },
                                     [&] {
                                       ASSERT_TRUE(WaitFor([&] { return done->m_downloadsComplete; }));
                                       done->Close();
                                       // The timer object still exists after the close but no
                                       // longer runs, so it cannot fire on a dialog that has
                                       // already ended.
                                       EXPECT_FALSE(done->m_autoCloseTimer->IsRunning());
                                     });
  EXPECT_EQ(result, wxID_OK);
  delete done;
}

TEST_F(ProgressDialog, AnAlreadyDownloadedPackIsDoneAtOnce) {
  // Both steps are needed: the manager takes a pack as downloaded only when it is recorded and its
  // file exists. The content does not matter here.
  velmor::testing::WriteFile(std::string(m_manager->GetDownloadDirectory().utf8_str()) + "/have.fpk2", "x");
  m_manager->MarkPackAsDownloaded("have", m_manager->GetDownloadDirectory() + "/have.fpk2");
  auto* dialog = new FontPackProgressDialog(nullptr, {Pack("have", "/ok")}, m_manager.get());
  std::vector<wxString> states;
  // Handlers bound later are called first in wxWidgets, so this one sees the event before the
  // dialog's own; Skip passes it on so that the dialog still works as usual.
  dialog->Bind(wxEVT_DOWNLOAD_PROGRESS, [&](wxCommandEvent& e) {
    states.push_back("progress");
    e.Skip();
  });
  const int result = velmor::testing::RunModal([&] { return dialog->ShowModal(); },
                                               [&] {
                                                 ASSERT_TRUE(WaitFor([&] { return dialog->m_downloadsComplete; }));
                                                 EXPECT_EQ(Cell(dialog->m_packsList, 0, 0), "Complete");
                                                 Press(dialog->m_closeButton);
                                               });
  EXPECT_EQ(result, wxID_OK);
  // The pack goes straight to complete: no progress event, and, as the next check shows, no
  // request to the server.
  EXPECT_TRUE(states.empty());
  EXPECT_TRUE(m_server.Requests().empty());
  delete dialog;
}

TEST(FontPackSizes, Formatting) {
  // The unit is chosen before rounding: 1048575 is just below 1048576, so it stays in KB, and
  // 1023.999 is printed as 1024.0. MB is the largest unit, so 5000000000 / 1048576 gives 4768.4
  // MB; that size also needs more than 32 bits.
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0 B"},          {1023, "1023 B"},    {1024, "1.0 KB"},          {1536, "1.5 KB"}, {1048575, "1024.0 KB"},
      {1048576, "1.0 MB"}, {1572864, "1.5 MB"}, {5000000000, "4768.4 MB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(FontPackProgressDialog::FormatFileSize(bytes), text) << bytes;
}

}  // namespace

}  // namespace velmor::fonts
