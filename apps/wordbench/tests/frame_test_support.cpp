/*
 * Supplies what the frame tests stand on: a fresh store for each test, scripted answers to modal
 * dialogs, and helpers that act on the frame as a user would. SetUp removes the old store,
 * PrepareStore may fill a new one, and Open creates the frame on that same path. The dialog hooks
 * answer message boxes and file choosers without showing them, while the program's own dialogs run
 * for real under WithAddDialog. Page loads and jobs finish later in the event loop, so the helpers
 * wait for them by running it.
 */
#include "apps/wordbench/tests/frame_test_support.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include <filesystem>

#include "apps/wordbench/AddWordDialog.h"
#include "apps/wordbench/DDListView.h"
#include "apps/wordbench/WordbenchConfig.h"
#include "platform/app_group_container.h"
#include "shared/dialogs/AppGroupAccess.h"
#include "shared/dialogs/ToastNotification.h"
#include "testing/gui_test_support.h"
#include "userdict/DatabasePath.h"

namespace velmor::wordbench::testing {

std::string StorePath() {
  return velmor::userdict::userDictionaryPathIn(
      dialogs::GetAppGroupApplicationSupportDirectory(velmor::platform::kAppGroupId).utf8_string());
}

void ResetEditorState() {
  const std::filesystem::path store = StorePath();
  // SQLite's side files go along with the database, since a leftover log could be applied to the
  // next test's store. Removing a file that does not exist is no error.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(store.string() + suffix);
  CloseWordbenchConfig();
}

void PrepareStore(const std::function<void(userdict::QuorinUserDictionary&)>& fill) {
  // Local, so the store is gone again before the frame opens the same file. A second call adds to
  // what the first one stored.
  userdict::QuorinUserDictionary store;
  ASSERT_TRUE(store.initialize(StorePath()));
  fill(store);
}

DialogScript::DialogScript(std::vector<Answer> answers) : m_answers(answers.begin(), answers.end()) { Register(); }

// The toolkit keeps a pointer to a registered hook, so it has to be withdrawn before the object
// goes.
DialogScript::~DialogScript() { Unregister(); }

// wxWidgets calls this before a modal dialog is shown. wxID_NONE lets it appear; any other value
// becomes the result of ShowModal without the dialog appearing.
int DialogScript::Enter(wxDialog* dialog) {
  Seen shown;
  if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
    shown = {"message",          box->GetCaption(), box->GetMessage(), box->GetMessageDialogStyle(),
             box->GetYesLabel(), box->GetNoLabel(), wxString(),        wxString()};
  } else if (auto* file = dynamic_cast<wxFileDialog*>(dialog)) {
    shown.kind = "file";
    shown.caption = file->GetMessage();
    shown.style = file->GetWindowStyle();
    shown.wildcard = file->GetWildcard();
    shown.defaultFileName = file->GetFilename();
  } else {
    return wxID_NONE;  // the program's own dialogs show for real
  }
  // Recorded before the answer is looked up, so a dialog nobody expected is in the list too.
  seen.push_back(shown);
  if (m_answers.empty()) {
    ADD_FAILURE() << "unexpected dialog: " << shown.kind << " \"" << shown.caption << "\" " << shown.message;
    // Cancels, as a dialog left waiting for a user would hang the test.
    return wxID_CANCEL;
  }
  Answer answer = std::move(m_answers.front());
  // Taken off the queue before it runs: an answer may run the event loop, and a dialog opened from
  // there must get the next answer.
  m_answers.pop_front();
  return answer(dialog);
}

// Fails the test for a message box or file chooser that reaches this hook, and cancels it so that
// the run goes on.
int UnexpectedDialogs::Enter(wxDialog* dialog) {
  if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
    ADD_FAILURE() << "unexpected message box \"" << box->GetCaption() << "\": " << box->GetMessage();
    return wxID_CANCEL;
  }
  if (dynamic_cast<wxFileDialog*>(dialog)) {
    ADD_FAILURE() << "unexpected file dialog";
    return wxID_CANCEL;
  }
  return wxID_NONE;
}

DialogScript::Answer Reply(int id) {
  return [id](wxDialog*) { return id; };
}

DialogScript::Answer ChooseFile(const std::string& path) {
  // The path is captured by value, because the answer runs long after this call has returned.
  return [path](wxDialog* dialog) {
    auto* file = dynamic_cast<wxFileDialog*>(dialog);
    EXPECT_NE(file, nullptr) << "expected a file dialog";
    if (!file) return static_cast<int>(wxID_CANCEL);
    const wxString wanted = wxString::FromUTF8(path);
    file->SetPath(wanted);
    // GTK's file chooser takes the path in from its event loop.
    EXPECT_TRUE(velmor::testing::WaitFor([&] { return file->GetPath() == wanted; })) << file->GetPath();
    return static_cast<int>(wxID_OK);
  };
}

DialogScript::Answer ShowIt() {
  // Uses up one answer and is recorded like the others, but lets the dialog come up.
  return [](wxDialog*) { return static_cast<int>(wxID_NONE); };
}

// The text is that of the first static text among the toast's children; with no toast up it is
// empty.
wxString ToastText() {
  dialogs::ToastNotification* toast = dialogs::ToastNotification::s_currentToast;
  if (!toast) return wxString();
  for (wxWindow* child : toast->GetChildren())
    if (auto* text = dynamic_cast<wxStaticText*>(child)) return text->GetLabel();
  return wxString();
}

void FrameTest::SetUp() { ResetEditorState(); }

void FrameTest::TearDown() {
  if (m_frame) {
    // A job may still be working for the frame, so it has to end before the frame is destroyed.
    WaitForJobs();
    m_frame->Destroy();
    m_frame = nullptr;
  }
  // Destroy only marks a top-level window for deletion; the event loop carries it out.
  velmor::testing::RunEventLoopFor(50);
}

KivraPDictFrame* FrameTest::Open() {
  // The toolkit owns the frame and frees it after Destroy; m_frame just points to it.
  m_frame = new KivraPDictFrame(kWordbenchName);
  EXPECT_TRUE(m_frame->StoreReady());
  velmor::testing::ShowAndWait(m_frame);
  WaitForPage();
  return m_frame;
}

void FrameTest::WaitForPage() {
  EXPECT_TRUE(velmor::testing::WaitFor([this] { return !m_frame->RefreshPending(); })) << "no page came";
}

void FrameTest::WaitForJobs(int timeoutMs) {
  EXPECT_TRUE(velmor::testing::WaitFor([this] { return m_frame->RunningJobs() == 0; }, timeoutMs))
      << "a job still runs";
  // A finished job may have asked for a new page, so the list is current only after this second
  // wait.
  WaitForPage();
}

void FrameTest::SelectType(int type) {
  m_frame->TypeChoice()->SetSelection(type);
  // SetSelection sends no event, so the one a user's choice would cause is sent by hand.
  wxCommandEvent event(wxEVT_COMBOBOX, m_frame->TypeChoice()->GetId());
  event.SetEventObject(m_frame->TypeChoice());
  event.SetInt(type);
  m_frame->TypeChoice()->GetEventHandler()->ProcessEvent(event);
  WaitForPage();
}

void FrameTest::Menu(int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(m_frame);
  // Handled before this returns, including any modal dialogs, so their answers must be scripted
  // beforehand. Jobs it starts may still be running.
  m_frame->GetEventHandler()->ProcessEvent(event);
}

void FrameTest::Activate(long row) {
  wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, m_frame->List()->GetId());
  event.SetEventObject(m_frame->List());
  // The handler learns the row from the event alone; nothing is selected in the list. When this
  // opens a dialog it returns only once that is closed, hence its use inside WithAddDialog.
  event.m_itemIndex = row;
  m_frame->List()->GetEventHandler()->ProcessEvent(event);
}

wxString FrameTest::Status() const { return m_frame->GetStatusBar()->GetStatusText(0); }

wxString FrameTest::PageText() const { return m_frame->PageLabel()->GetLabel(); }

std::vector<std::array<wxString, 3>> FrameTest::Rows() const {
  std::vector<std::array<wxString, 3>> rows;
  DDListView* list = m_frame->List();
  for (long i = 0; i < list->GetItemCount(); ++i)
    rows.push_back({list->GetItemText(i, 0), list->GetItemText(i, 1), list->GetItemText(i, 2)});
  return rows;
}

std::vector<wxString> FrameTest::Words() const {
  std::vector<wxString> words;
  for (const auto& row : Rows()) words.push_back(row[0]);
  return words;
}

// open blocks in the dialog's modal loop, so act has to run from within that loop while the dialog
// is up.
void FrameTest::WithAddDialog(const std::function<void()>& open, const std::function<void(AddWordDialog*)>& act) {
  velmor::testing::RunModal(
      [&] {
        open();
        return 0;
      },
      [&] {
        auto* dialog = velmor::testing::FindModalDialog<AddWordDialog>();
        ASSERT_NE(dialog, nullptr) << "the dialog is not up";
        act(dialog);
        // A dialog that act left open is cancelled, or open would not return. The pointer is only
        // compared until the dialog is known to be up still, as act may have closed it.
        if (velmor::testing::FindModalDialog<AddWordDialog>() == dialog) dialog->EndModal(wxID_CANCEL);
      });
}

}  // namespace velmor::wordbench::testing
