// The import jobs: each runs on a worker thread of its own with the store
// (shared with the window; the store lets one operation in at a time) and
// reports back to the window on the UI thread. The window counts the running
// jobs and closes only once none runs.
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "apps/wordbench/ErrorReport.h"
#include "apps/wordbench/KivraPDictFrame.h"
#include "apps/wordbench/model/DropRules.h"
#include "shared/dialogs/ToastNotification.h"

namespace velmor::wordbench {

template <typename T>
void KivraPDictFrame::StartJob(std::function<T(userdict::QuorinUserDictionary&)> work, std::function<void(T)> done) {
  ++m_runningJobs;
  UpdateCommandsForJobs();
  // A channel of its own per job: every job reports, none replaces another.
  const std::string channel = "import-" + std::to_string(++m_jobSerial);
  std::shared_ptr<userdict::QuorinUserDictionary> store = m_store;
  m_tasks.Run<T>(
      channel, [store, work = std::move(work)] { return work(*store); },
      [this, done = std::move(done)](velmor::app::TaskResult<T> result) {
        if (result.ok()) {
          done(std::move(result.value()));
        } else {
          // The job bodies catch the store's errors; this is anything else.
          ShowCompletion({.message = ("Import failed: " + wxString::FromUTF8(result.error())).ToStdWstring(),
                          .refresh = true,
                          .failed = true});
        }
        JobEnded();
      });
}

template void KivraPDictFrame::StartJob<wordbench::CountOutcome>(
    std::function<wordbench::CountOutcome(userdict::QuorinUserDictionary&)>,
    std::function<void(wordbench::CountOutcome)>);
template void KivraPDictFrame::StartJob<wordbench::DataImportOutcome>(
    std::function<wordbench::DataImportOutcome(userdict::QuorinUserDictionary&)>,
    std::function<void(wordbench::DataImportOutcome)>);

void KivraPDictFrame::JobEnded() {
  if (m_runningJobs > 0) --m_runningJobs;
  UpdateCommandsForJobs();
  if (m_runningJobs == 0 && m_closeWhenJobsEnd) Close(true);
}

void KivraPDictFrame::UpdateCommandsForJobs() {
  const bool idle = m_runningJobs == 0;
  m_add->Enable(idle);
  UpdateDeleteButtonState();
  for (int id :
       {kExportDictionaryData, kExportAnnotations, kExportWordlist, kReimportSystemWords, kDeleteAllDictionaryData}) {
    m_fileMenu->Enable(id, idle);
  }
  m_toolsMenu->Enable(kTextImporter, idle);
}

void KivraPDictFrame::ImportDroppedAnnotations(const wxString& path) {
  const wxString name = wxFileName(path).GetFullName();
  const std::string file = path.utf8_string();
  auto tell = [this, name](const wordbench::CountOutcome& outcome) {
    if (!outcome.error.empty()) {
      ShowErrorMessage("The annotations could not be imported from " + name, wxString::FromUTF8(outcome.error), this);
      return;
    }
    wxMessageBox(wxString(wordbench::AnnotationsDropMessage(outcome.count, name.ToStdWstring())), "Import Annotations",
                 wxOK | wxICON_INFORMATION, this);
  };
  if (m_runningJobs == 0) {
    // The list keeps its rows until the next refresh.
    tell(wordbench::RunAnnotationsImport(*m_store, file));
    return;
  }
  // The store is busy with an import: this one waits its turn on a worker.
  StartJob<wordbench::CountOutcome>(
      [file](userdict::QuorinUserDictionary& store) { return wordbench::RunAnnotationsImport(store, file); }, tell);
}

void KivraPDictFrame::OnExtractionComplete(const wordbench::CountOutcome& outcome) {
  ShowCompletion(wordbench::CompletionOf(outcome));
}

void KivraPDictFrame::OnImportComplete(const wordbench::DataImportOutcome& outcome) {
  ShowCompletion(wordbench::CompletionOf(outcome));
}

void KivraPDictFrame::ShowCompletion(const wordbench::Completion& completion) {
  if (completion.alert) {
    // Rows left out must not pass by in a toast: the user closes the box.
    ShowErrorMessage("The word list was not imported whole", wxString(completion.message), this);
  } else {
    new dialogs::ToastNotification(this, wxString(completion.message), dialogs::ToastPosition::Top, 3000,
                                   completion.failed ? dialogs::MessageType::Error : dialogs::MessageType::Info);
  }
  if (!completion.refresh || m_closeWhenJobsEnd) return;
  // Runs from the event loop's queue, which an error must not leave.
  try {
    RefreshListItems();
  } catch (...) {
    ShowErrorMessage("The list could not be read", CurrentExceptionText(), this);
  }
}

}  // namespace velmor::wordbench
