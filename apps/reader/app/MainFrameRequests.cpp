// Text that reaches the window from outside: hand-overs from later copies of
// the program, "read" URLs, files and the selection entry point.
#include <wx/button.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <exception>

#include "apps/reader/app/AudioReader.h"
#include "apps/reader/app/MainFrame.h"
#include "apps/reader/app/ReadUrl.h"
#include "apps/reader/app/ReaderTrace.h"
#include "apps/reader/app/TextFileReading.h"

namespace velmor::reader {

using velmor::app::HandOverMessage;

void MainFrame::Handle(const HandOverMessage& message) {
  switch (message.kind) {
    case HandOverMessage::Kind::Url:
      LogToFile("Calling HandleCustomURL(" + message.text + ") in mainFrame");
      // To the front first, so that a question about a file is seen.
      BringToFront();
      HandleCustomURL(message.text);
      break;
    case HandOverMessage::Kind::Text:
      LogToFile("readWithTarnel: called with text='" + message.text + "'");
      BringToFront();
      if (message.text.empty()) {
        wxLogWarning("readWithTarnel: No text was found in the selection or on the clipboard.");
        break;
      }
      LogToFile("readWithTarnel: Calling OnReadSelectedText");
      OnReadSelectedText(message.text);
      break;
    case HandOverMessage::Kind::Activate:
      BringToFront();
      break;
  }
}

void MainFrame::BringToFront() {
  if (IsIconized()) Iconize(false);
  Raise();
  m_richText->SetFocus();
}

void MainFrame::HandleCustomURL(const wxString& url) {
  const ReadUrl request = ParseReadUrl(url);
  if (!request.warning.empty()) wxLogWarning("%s", request.warning);
  if (request.action == ReadUrl::Action::Ignore) return;
  if (request.action == ReadUrl::Action::LoadFile) {
    // Any program can open the reader's URLs: only the user lets one load a
    // file.
    if (!ConfirmFile(request.value)) return;
    m_audioReader->StopReading();
    ShowState(AudioReader::kStopped);
    LogToFile("Loading text from file: " + request.value);
    if (!LoadTextFromFile(request.value)) return;
  } else {
    m_audioReader->StopReading();
    ShowState(AudioReader::kStopped);
    LogToFile("Setting text in control as: " + request.value);
    m_richText->SetValue(request.value);
    m_richText->SetInsertionPointEnd();
  }
  LogToFile("Is contentSet flag set? YES");
  LogToFile("Firing event to read");
  QueueReadEvent();
}

bool MainFrame::ConfirmFile(const wxString& path) {
  wxMessageDialog ask(this,
                      wxString::Format("Another program asks Tarnel Reader to read this file aloud:\n\n%s\n\n"
                                       "Open and read it?",
                                       path),
                      "Read a file?", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
  ask.SetYesNoLabels("Read", "Cancel");
  return ask.ShowModal() == wxID_YES;
}

void MainFrame::OnReadSelectedText(const wxString& text) {
  m_audioReader->StopReading();
  ShowState(AudioReader::kStopped);
  m_richText->SetValue(text);
  m_richText->SetInsertionPointEnd();
  LogToFile("Firing event to read");
  QueueReadEvent();
}

bool MainFrame::LoadTextFromFile(const wxString& path, int) {
  wxString text;
  try {
    text = ReadFromFileMacOS(path);
  } catch (const std::exception& error) {
    LogToFile(wxString::Format("Cannot open file '%s'.", path));
    wxMessageBox(wxString::Format("Cannot read the file\n\n%s\n\n%s", path, wxString::FromUTF8(error.what())),
                 "Tarnel Reader", wxOK | wxICON_ERROR, this);
    return false;
  }
  LogToFile("Clearing m_richText");
  m_richText->Clear();
  LogToFile(wxString::Format("Setting content from file: '%s'", text));
  m_richText->AppendText(text);
  LogToFile("Content set!");
  return true;
}

// The single way a reading starts: the Read button's event.
void MainFrame::QueueReadEvent() {
  wxCommandEvent read(wxEVT_BUTTON, ID_READ);
  read.SetEventObject(m_readButton);
  GetEventHandler()->AddPendingEvent(read);
}

}  // namespace velmor::reader
