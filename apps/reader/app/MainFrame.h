// The reader's window: the text to read, the Read (Pause, Resume), Paste,
// Clear and Stop buttons, and the word count. Text arrives by typing,
// pasting, a file, a "read" URL or the selection entry point; every reading
// starts through the Read button's event.
#pragma once

#include <wx/frame.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/regular_file.h"
#include "shared/app/BackgroundTasks.h"
#include "shared/app/HandOverMessage.h"

class wxButton;
class wxPanel;
class wxStatusBar;
class wxTextCtrl;

namespace velmor::reader {

class AudioReader;

class MainFrame : public wxFrame {
 public:
  enum { ID_READ = wxID_HIGHEST + 1, ID_PASTE, ID_CLEAR, ID_STOP, ID_TEXT };
  // The face the text is shown in when installed.
  static constexpr const char* kKivraFace = "Zemqa Brelquine";

  MainFrame();
  ~MainFrame() override;

  // What a later copy of the program (or this copy's own command line)
  // hands over: a URL, the selected text, or only the wish to come forward.
  void Handle(const velmor::app::HandOverMessage& message);
  // A "read" URL (see ReadUrl.h): the text, or a file the user confirms,
  // replaces the text and is read from its first line. Another URL only
  // leaves a line in the log.
  void HandleCustomURL(const wxString& url);
  // Replaces the text with `text` and reads it.
  void OnReadSelectedText(const wxString& text);
  // Starts replacing the text with the file's, read and decoded off the UI
  // thread (the status bar says so meanwhile); false, with the reason shown
  // to the user, when it is refused at once: missing, not a regular file, or
  // larger than the reader's limit (ReaderFileLimit). A file that then
  // cannot be read or decoded is reported when that is known.
  bool LoadTextFromFile(const wxString& path, int unused = 0);
  // Restores the window if minimised, raises it and gives it the focus.
  void BringToFront();

 private:
  void CreateControls();
  void BindEvents();
  wxButton* MakeButton(int id, const wxString& label, const wxString& art);
  void ShowState(int state);
  void QueueReadEvent();
  std::optional<velmor::platform::ResolvedFile> CheckFile(const wxString& path);
  bool ConfirmFile(const wxString& path, const std::filesystem::path& real);
  void ShowFileProblem(const wxString& path, const std::string& reason);
  void StartLoading(const velmor::platform::ResolvedFile& file, bool readWhenLoaded);

  void OnRead(wxCommandEvent& event);
  void OnPaste(wxCommandEvent& event);
  void OnClear(wxCommandEvent& event);
  void OnStop(wxCommandEvent& event);
  void OnTextChanged(wxCommandEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnDoneReading(wxCommandEvent& event);

  void DoPaste();
  void UpdateWordCount();
  void SetKivraFont();

  wxPanel* m_buttonPanel = nullptr;
  wxTextCtrl* m_richText = nullptr;
  wxStatusBar* m_statusBar = nullptr;
  wxButton* m_readButton = nullptr;
  wxButton* m_pasteButton = nullptr;
  wxButton* m_clearButton = nullptr;
  wxButton* m_stopButton = nullptr;
  std::unique_ptr<AudioReader> m_audioReader;
  static constexpr const char* kFileChannel = "file";
  velmor::app::BackgroundTasks m_tasks;
};

}  // namespace velmor::reader
