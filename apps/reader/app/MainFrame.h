// The reader's window: the text to read, the Read (Pause, Resume), Paste,
// Clear and Stop buttons, and the word count. Text arrives by typing,
// pasting, a file, a "read" URL or the selection entry point; every reading
// starts through the Read button's event.
#pragma once

#include <wx/frame.h>

#include <memory>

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
  // Replaces the text with the file's; false (with the reason shown to the
  // user) when it cannot be read.
  bool LoadTextFromFile(const wxString& path, int unused = 0);
  // Restores the window if minimised, raises it and gives it the focus.
  void BringToFront();

 private:
  void CreateControls();
  void BindEvents();
  wxButton* MakeButton(int id, const wxString& label, const wxString& art);
  void ShowState(int state);
  void QueueReadEvent();
  bool ConfirmFile(const wxString& path);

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
};

}  // namespace velmor::reader
