/*
 * Checks the file dialog wrapper, the word extraction and the PNG resource loader with no user
 * present. A modal hook answers each file dialog before it appears and records its title, filter,
 * style and parent, so a test sees both how the dialog was set up and the empty name that a cancel
 * returns.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/modalhook.h>

#include "shared/dialogs/WxPathHelpers.h"
#include "testing/test_support.h"

namespace velmor::dialogs {

namespace {

// Answers every file dialog with `answer` without showing it, recording how
// it was set up.
class FileDialogAnswerer : public wxModalDialogHook {
 public:
  // The hook is active exactly as long as the object lives, so it must be declared before the call
  // it should answer.
  explicit FileDialogAnswerer(int answer) : m_answer(answer) { Register(); }
  ~FileDialogAnswerer() override { Unregister(); }
  wxString title, wildcard;
  long style = 0;
  bool hasParent = true;
  int shown = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    auto* files = dynamic_cast<wxFileDialog*>(dialog);
    // wxID_NONE lets any other kind of dialog open as usual; a different value becomes the result
    // of ShowModal() at once.
    if (!files) return wxID_NONE;
    ++shown;
    title = files->GetMessage();
    wildcard = files->GetWildcard();
    style = files->GetWindowStyle();
    hasParent = files->GetParent() != nullptr;
    return m_answer;
  }
  void Exit(wxDialog*) override {}

 private:
  int m_answer;
};

TEST(FileDialog, Wildcard) {
  EXPECT_EQ(FileDialogWildcard({"csv", "txt"}), "csv files (*.csv)|*.csv|txt files (*.txt)|*.txt");
  EXPECT_EQ(FileDialogWildcard({"data"}), "data files (*.data)|*.data");
  EXPECT_EQ(FileDialogWildcard({}), "");
}

TEST(FileDialog, OpenCancelled) {
  FileDialogAnswerer answer(wxID_CANCEL);
  EXPECT_EQ(PromptForFileName({"csv", "txt"}, FileMode::Open), "");
  EXPECT_EQ(answer.shown, 1);
  EXPECT_EQ(answer.title, "Open file");
  EXPECT_EQ(answer.wildcard, "csv files (*.csv)|*.csv|txt files (*.txt)|*.txt");
  EXPECT_TRUE(answer.style & wxFD_OPEN);
  EXPECT_TRUE(answer.style & wxFD_FILE_MUST_EXIST);
  EXPECT_FALSE(answer.hasParent);
}

TEST(FileDialog, EveryOtherModeSaves) {
  // Saving is the fallback: the value cast from 5 gets the save title and the overwrite prompt
  // too.
  for (const FileMode mode : {FileMode::Save, static_cast<FileMode>(5)}) {
    // A new hook for each mode starts with empty fields, so nothing recorded in the first pass can
    // satisfy the second.
    FileDialogAnswerer answer(wxID_CANCEL);
    EXPECT_EQ(PromptForFileName({"csv"}, mode), "");
    EXPECT_EQ(answer.title, "Save file");
    EXPECT_TRUE(answer.style & wxFD_SAVE);
    EXPECT_TRUE(answer.style & wxFD_OVERWRITE_PROMPT);
  }
}

TEST(WxPathHelpers, ExtractWordFromString) {
  // The word ends at the first #, so word#a#b gives word and a leading # gives an empty string.
  // The Tamil case checks that cutting keeps characters of several bytes whole.
  const std::pair<const char*, const char*> cases[] = {
      {"#abc", ""}, {"word#a#b", "word"}, {"word", "word"}, {"", ""}, {"சொல்#1", "சொல்"},
  };
  for (const auto& [text, word] : cases)
    EXPECT_EQ(ExtractWordFromString(wxString::FromUTF8(text)), wxString::FromUTF8(word)) << text;
}

TEST(WxPathHelpers, LoadPngResourceIsAlwaysNull) {
  EXPECT_FALSE(LoadPngResource(0).IsOk());
  EXPECT_FALSE(LoadPngResource(128).IsOk());
}

}  // namespace

}  // namespace velmor::dialogs
