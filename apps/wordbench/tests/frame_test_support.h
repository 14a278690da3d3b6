// Set-up of the editor's window tests: the store at its real place in the
// test's own home (prepared before the window opens it), scripted answers to
// the modal dialogs, and a fixture that opens the main window.
#pragma once

#include <gtest/gtest.h>
#include <wx/modalhook.h>

#include <array>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "apps/wordbench/KivraPDictFrame.h"
#include "apps/wordbench/tests/store_test_support.h"
#include "testing/patience.h"

namespace velmor::wordbench {

// Failure messages show toolkit strings as text.
inline void PrintTo(const wxString& text, std::ostream* out) { *out << '"' << text.utf8_string() << '"'; }

class AddWordDialog;
class TextImporterDialog;

}  // namespace velmor::wordbench

namespace velmor::wordbench::testing {

// "<shared container>/Library/Application Support/kivrauser.data".
std::string StorePath();
// Removes the store's files and closes the editor's configuration, which the
// next use reads from the test's own folder (100 rows per page).
void ResetEditorState();
// Fills the store file before a window opens it (its own connection,
// closed on return).
void PrepareStore(const std::function<void(userdict::QuorinUserDictionary&)>& fill);

// Answers the message boxes and file dialogs in the order they come, one
// answer each, and records what each showed; one with no answer left fails
// the test and is cancelled. An answer of wxID_NONE lets it show for real.
// The program's own dialogs (add and edit, text importer) always show.
class DialogScript : public wxModalDialogHook {
 public:
  using Answer = std::function<int(wxDialog*)>;
  struct Seen {
    wxString kind;  // "message" or "file"
    wxString caption, message;
    long style = 0;
    wxString yesLabel, noLabel;          // message boxes
    wxString wildcard, defaultFileName;  // file dialogs
  };
  explicit DialogScript(std::vector<Answer> answers = {});
  ~DialogScript() override;
  void Add(Answer answer) { m_answers.push_back(std::move(answer)); }
  bool AllUsed() const { return m_answers.empty(); }
  std::vector<Seen> seen;

 protected:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog*) override {}

 private:
  std::deque<Answer> m_answers;
};

DialogScript::Answer Reply(int id);
DialogScript::Answer ChooseFile(const std::string& path);
DialogScript::Answer ShowIt();

// The text of the toast on screen, or empty.
wxString ToastText();

// Registered first, so that a DialogScript takes precedence: a message box
// or file dialog that no script answers fails the test instead of waiting
// for a user.
class UnexpectedDialogs : public wxModalDialogHook {
 public:
  UnexpectedDialogs() { Register(); }
  ~UnexpectedDialogs() override { Unregister(); }

 protected:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog*) override {}
};

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the main window, shows it and waits for its first page.
  KivraPDictFrame* Open();
  // Waits until the refresh on its way has shown its page.
  void WaitForPage();
  // Waits until no import job runs (and its page is shown).
  void WaitForJobs(int timeoutMs = 2 * velmor::testing::kPatienceMs);
  void SelectType(int type);
  void Menu(int id);
  // Activates (double-click or Return) the row.
  void Activate(long row);
  wxString Status() const;
  wxString PageText() const;
  std::vector<std::array<wxString, 3>> Rows() const;
  std::vector<wxString> Words() const;
  // Shows the add or edit dialog with `open` and runs `act` on it while it
  // is up; cancels it when `act` left it open.
  void WithAddDialog(const std::function<void()>& open, const std::function<void(AddWordDialog*)>& act);

  KivraPDictFrame* m_frame = nullptr;

 private:
  UnexpectedDialogs m_unexpected;
};

}  // namespace velmor::wordbench::testing
