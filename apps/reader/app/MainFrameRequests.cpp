// Text that reaches the window from outside: hand-overs from later copies of
// the program, "read" URLs, files and the selection entry point.
#include <wx/button.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

// After wx/msgdlg.h, which it builds on.
#include <wx/generic/msgdlgg.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "apps/reader/app/AudioReader.h"
#include "apps/reader/app/MainFrame.h"
#include "apps/reader/app/ReadUrl.h"
#include "apps/reader/app/ReaderLog.h"
#include "apps/reader/app/TextFileReading.h"

namespace velmor::reader {

using velmor::app::HandOverMessage;

void MainFrame::Handle(const HandOverMessage& message) {
  switch (message.kind) {
    case HandOverMessage::Kind::Url:
      log::Debug(kReaderLog,
                 [&] { return wxString("Calling HandleCustomURL(" + message.text + ") in mainFrame").utf8_string(); });
      // To the front first, so that a question about a file is seen.
      BringToFront();
      HandleCustomURL(message.text);
      break;
    case HandOverMessage::Kind::Text:
      log::Debug(kReaderLog,
                 [&] { return wxString("readWithTarnel: called with text='" + message.text + "'").utf8_string(); });
      BringToFront();
      // Without text the window still comes forward, but the present text and any reading stay as
      // they are.
      if (message.text.empty()) {
        wxLogWarning("readWithTarnel: No text was found in the selection or on the clipboard.");
        break;
      }
      log::Debug(kReaderLog, "readWithTarnel: Calling OnReadSelectedText");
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

// Ends in one of three ways: an ignored URL changes neither text nor reading, a file is checked,
// confirmed and loaded in the background, and plain text replaces the control's at once.
void MainFrame::HandleCustomURL(const wxString& url) {
  const ReadUrl request = ParseReadUrl(url);
  // Passed through "%s" so that a percent sign in the warning is not taken as a format.
  if (!request.warning.empty()) wxLogWarning("%s", request.warning);
  if (request.action == ReadUrl::Action::Ignore) return;
  if (request.action == ReadUrl::Action::LoadFile) {
    // Any program can open the reader's URLs: only the user lets one load a
    // file, named as it really is (a link may point anywhere).
    const auto file = CheckFile(request.value);
    // StartLoading gets the very file that was checked and shown; request.value is not resolved
    // again here.
    if (!file || !ConfirmFile(request.value, file->path)) return;
    log::Debug(kReaderLog, [&] { return wxString("Loading text from file: " + request.value).utf8_string(); });
    StartLoading(*file, /*readWhenLoaded=*/true);
    return;
  }
  // A file still loading would otherwise arrive later and replace this text.
  m_tasks.Cancel(kFileChannel);
  // OnRead pauses when the state is kReading and resumes the old lines when it is kPaused, so the
  // reader must be stopped before the read event for new text is queued.
  m_audioReader->StopReading();
  ShowState(AudioReader::kStopped);
  log::Debug(kReaderLog, [&] { return wxString("Setting text in control as: " + request.value).utf8_string(); });
  m_richText->SetValue(request.value);
  m_richText->SetInsertionPointEnd();
  log::Debug(kReaderLog, "Is contentSet flag set? YES");
  log::Debug(kReaderLog, "Firing event to read");
  QueueReadEvent();
}

// Refusals leave by the catch, the size limit's too, so the user is told here and callers just
// return. A file of exactly the limit passes this test; one byte more is refused.
std::optional<velmor::platform::ResolvedFile> MainFrame::CheckFile(const wxString& path) {
  try {
    velmor::platform::ResolvedFile file = velmor::platform::ResolveRegularFile(path.utf8_string());
    const std::uintmax_t limit = ReaderFileLimit();
    if (file.size > limit) throw std::runtime_error(TooLargeMessage(file.path.string(), file.size, limit));
    return file;
  } catch (const std::exception& error) {
    ShowFileProblem(path, error.what());
    return std::nullopt;
  }
}

bool MainFrame::ConfirmFile(const wxString& path, const std::filesystem::path& real) {
  const wxString realName = wxString::FromUTF8(real.string());
  wxString message =
      wxString::Format("Another program asks Tarnel Reader to read this file aloud:\n\n%s\n\n", realName);
  // The name given is added when it differs: asked for /tmp/a, a link resolved to /data/b, the
  // user sees /data/b and then /tmp/a.
  if (realName != path) message += wxString::Format("(It named the file as %s.)\n\n", path);
  // Cancel is the default button, and closing the dialog counts as a refusal, since wxID_YES alone
  // is consent.
  wxGenericMessageDialog ask(this, message + "Open and read it?", "Read a file?",
                             wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
  ask.SetYesNoLabels("Read", "Cancel");
  return ask.ShowModal() == wxID_YES;
}

void MainFrame::ShowFileProblem(const wxString& path, const std::string& reason) {
  log::Debug(kReaderLog, [&] { return wxString::Format("Cannot open file '%s'.", path).utf8_string(); });
  wxLogWarning("Cannot read the file %s: %s", path, wxString::FromUTF8(reason));
  wxGenericMessageDialog box(this,
                             wxString::Format("Cannot read the file\n\n%s\n\n%s", path, wxString::FromUTF8(reason)),
                             "Tarnel Reader", wxOK | wxICON_ERROR);
  box.ShowModal();
}

// Takes the same steps in the same order as a text URL: drop a pending file, stop, replace the
// text, queue the reading.
void MainFrame::OnReadSelectedText(const wxString& text) {
  m_tasks.Cancel(kFileChannel);
  m_audioReader->StopReading();
  ShowState(AudioReader::kStopped);
  m_richText->SetValue(text);
  m_richText->SetInsertionPointEnd();
  log::Debug(kReaderLog, "Firing event to read");
  QueueReadEvent();
}

// No question is asked, unlike for a URL's file, and the loaded text waits for the Read button.
bool MainFrame::LoadTextFromFile(const wxString& path, int) {
  const auto file = CheckFile(path);
  if (!file) return false;
  StartLoading(*file, /*readWhenLoaded=*/false);
  return true;
}

// The file is read and decoded on a thread of its own; the window goes on
// meanwhile and shows what it waits for. A newer file, text or selection
// drops this one's answer.
void MainFrame::StartLoading(const velmor::platform::ResolvedFile& file, bool readWhenLoaded) {
  const wxString name = wxString::FromUTF8(file.path.string());
  m_statusBar->SetStatusText(wxString::Format("Loading %s ...", name), 0);
  const std::uintmax_t limit = ReaderFileLimit();
  // The file, limit and name are captured by copy, as this function returns while the load goes
  // on; the first lambda touches no control, since it runs off the UI thread.
  m_tasks.Run<std::wstring>(
      kFileChannel, [file, limit] { return DecodeTextFile(velmor::platform::ReadResolvedFile(file, limit)); },
      [this, name, readWhenLoaded](velmor::app::TaskResult<std::wstring> loaded) {
        if (!loaded.ok()) {
          // The text has not changed, so no text event will replace the "Loading" message.
          UpdateWordCount();
          ShowFileProblem(name, loaded.error());
          return;
        }
        // Stopping waits until the load has succeeded: the old text is read on meanwhile, and a
        // failed load does not disturb it.
        m_audioReader->StopReading();
        ShowState(AudioReader::kStopped);
        log::Debug(kReaderLog, "Clearing m_richText");
        m_richText->Clear();
        const wxString text(std::move(loaded.value()));
        log::Debug(kReaderLog, [&] { return wxString::Format("Setting content from file: '%s'", text).utf8_string(); });
        m_richText->AppendText(text);
        log::Debug(kReaderLog, "Content set!");
        UpdateWordCount();
        if (!readWhenLoaded) return;
        log::Debug(kReaderLog, "Is contentSet flag set? YES");
        log::Debug(kReaderLog, "Firing event to read");
        QueueReadEvent();
      });
}

// The single way a reading starts: the Read button's event.
void MainFrame::QueueReadEvent() {
  // Queued rather than called, so OnRead runs after the present handler has returned; going
  // through OnRead also sets the buttons.
  wxCommandEvent read(wxEVT_BUTTON, ID_READ);
  read.SetEventObject(m_readButton);
  GetEventHandler()->AddPendingEvent(read);
}

}  // namespace velmor::reader
