// The main window's menus and status bar, the export commands, the import
// commands (whose long work runs as jobs, FrameJobs.cpp), the seed files,
// the deletion of all data and the text importer.
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include <ctime>

#include "apps/wordbench/ErrorReport.h"
#include "apps/wordbench/KivraPDictFrame.h"
#include "apps/wordbench/TextImporterDialog.h"
#include "apps/wordbench/model/FileNames.h"
#include "apps/wordbench/model/ImportJobs.h"
#include "apps/wordbench/model/SeedFiles.h"
#include "apps/wordbench/model/WordbenchLog.h"
#include "platform/resources_dir.h"
#include "shared/dialogs/ToastNotification.h"
#include "shared/dialogs/WxPathHelpers.h"

namespace velmor::wordbench {

namespace {

// The pointer is dropped at once, so a toast cannot be changed or withdrawn from here once it is
// shown. The duration is in milliseconds: 3000 is three seconds.
void Toast(wxWindow* parent, const wxString& text, dialogs::ToastPosition position, int durationMs,
           dialogs::MessageType type = dialogs::MessageType::Info) {
  new dialogs::ToastNotification(parent, text, position, durationMs, type);
}

}  // namespace

// The File and Tools menus are kept in members because UpdateCommandsForJobs greys out their
// entries by id, so this has to run before the first job starts. The import entries are not greyed
// there: another import may be started while one runs, and StartJob gives each a channel of its
// own.
void KivraPDictFrame::AddMenuItems() {
  m_fileMenu = new wxMenu;
  m_fileMenu->Append(kExportDictionaryData, "Export Dictionary Data");
  m_fileMenu->Append(kExportAnnotations, "Export Annotations");
  m_fileMenu->Append(kExportWordlist, "Export Wordlist");
  m_fileMenu->AppendSeparator();
  m_fileMenu->Append(kImportDictionaryData, "Import Dictionary Data");
  m_fileMenu->Append(kImportAnnotations, "Import Annotations");
  m_fileMenu->Append(kImportWordlist, "Import Wordlist");
  m_fileMenu->AppendSeparator();
  m_fileMenu->Append(kImportWordsFromDocument, "Import Words from Document");
  m_fileMenu->AppendSeparator();
  m_fileMenu->Append(kReimportSystemWords, "Reimport System Words");
  m_fileMenu->AppendSeparator();
  m_fileMenu->Append(kDeleteAllDictionaryData, "Delete All Dictionary Data");
  m_fileMenu->AppendSeparator();
  // With an empty label wxWidgets supplies the stock text for the id, here and for wxID_ABOUT
  // below.
  m_fileMenu->Append(wxID_EXIT, "");
  m_toolsMenu = new wxMenu;
  m_toolsMenu->Append(kTextImporter, "Text Importer");
  auto* helpMenu = new wxMenu;
  helpMenu->Append(wxID_ABOUT, "");

  auto* bar = new wxMenuBar;
  bar->Append(m_fileMenu, "&File");
  bar->Append(m_toolsMenu, "&Tools");
  bar->Append(helpMenu, "&Help");
  // The frame now owns the bar, and the bar its menus, so none of them is deleted by hand.
  SetMenuBar(bar);
  // The bar has to exist before the first SetStatusText. It has a single field, hence the index 0
  // wherever the status is set.
  CreateStatusBar(1);
  SetStatusText(kWordbenchName, 0);

  // Pairs each menu id with its handler. A new command needs both an Append above and a row here;
  // without the row its entry shows but does nothing. Some names differ between the two:
  // kExportWordlist leads to OnExportWordsAndShortcuts.
  const struct {
    int id;
    void (KivraPDictFrame::*handler)(wxCommandEvent&);
  } bindings[] = {
      {kExportDictionaryData, &KivraPDictFrame::OnExportDictionaryData},
      {kExportAnnotations, &KivraPDictFrame::OnExportAnnotations},
      {kExportWordlist, &KivraPDictFrame::OnExportWordsAndShortcuts},
      {kImportDictionaryData, &KivraPDictFrame::OnImportDictionaryData},
      {kImportAnnotations, &KivraPDictFrame::OnImportAnnotations},
      {kImportWordlist, &KivraPDictFrame::OnImportWordsAndShortcuts},
      {kImportWordsFromDocument, &KivraPDictFrame::OnImportWordsFromFile},
      {kReimportSystemWords, &KivraPDictFrame::OnReimportSystemWords},
      {kDeleteAllDictionaryData, &KivraPDictFrame::OnDeleteAllDictionaryData},
      {wxID_EXIT, &KivraPDictFrame::OnExit},
      {kTextImporter, &KivraPDictFrame::OnTextImporter},
      {wxID_ABOUT, &KivraPDictFrame::OnAbout},
  };
  for (const auto& binding : bindings) Bind(wxEVT_MENU, binding.handler, this, binding.id);
}

// ---- Exports ----

void KivraPDictFrame::ExportTo(const std::string& extension, const wxString& baseName,
                               const std::function<bool(userdict::QuorinUserDictionary&, const std::string&)>& write,
                               const wxString& done) {
  // The three exports share this path: ask for a file, let the write callback fill it, then
  // report. The callback uses the store directly on the UI thread, so no export starts while an
  // import job is running. The menu entries are greyed then too.
  if (m_runningJobs > 0) return;
  // Proposes "<base>-YYYYMMDD-HHMMSS.<extension>".
  const wxString path = dialogs::PromptForFileName(
      {extension}, dialogs::FileMode::Save,
      wxString::FromUTF8(wordbench::DefaultSaveName(baseName.utf8_string(), {extension}, std::time(nullptr))));
  // A cancelled export ends without a message, unlike a cancelled import, for which
  // PromptForImport shows a toast.
  if (path.empty()) return;
  const wxString name = wxFileName(path).GetFullName();
  // A failed export is said so, never reported as written.
  wxString failure;
  // A writer can fail in two ways, by returning false or by throwing. Both end up as text in
  // failure, and an empty failure means the file was written.
  try {
    if (!write(*m_store, path.utf8_string())) failure = "the file could not be written";
  } catch (...) {
    // Takes no argument and describes the exception being handled, so it has to be called inside
    // the catch block.
    failure = CurrentExceptionText();
  }
  if (!failure.empty()) {
    ShowErrorMessage("Failed to export to " + name, failure, this);
    return;
  }
  // The done text must hold exactly one %s, which takes the file name without its folder: "Words
  // exported to %s" becomes "Words exported to list.txt".
  Toast(this, wxString::Format(done, name), dialogs::ToastPosition::Bottom, 3000);
}

void KivraPDictFrame::OnExportDictionaryData(wxCommandEvent&) {
  ExportTo(
      "data", "KivraWordlistData",
      [](userdict::QuorinUserDictionary& store, const std::string& path) {
        return store.exportDatabaseToJson(path, true);
      },
      "Dictionary data exported to %s");
}

void KivraPDictFrame::OnExportAnnotations(wxCommandEvent&) {
  // Captured by reference, which works because ExportTo calls the writer before it returns. When
  // the prompt is cancelled or a job is running the writer is not called, the count stays 0 and no
  // warning appears.
  int leftOut = 0;
  ExportTo(
      "txt", "KivraAnnotations",
      [&leftOut](userdict::QuorinUserDictionary& store, const std::string& path) {
        // The exporter returns a number, and only a negative one is a failure. A result of 0 still
        // counts as a successful export.
        return store.exportAnnotationsToTextFile(path, &leftOut) >= 0;
      },
      "Annotations exported to %s");
  // Annotations brought in by a word-list or data import may belong to words
  // that no line of the file can hold: said, never passed over in silence.
  if (leftOut > 0) {
    wxMessageBox(wxString::Format("%d annotations were left out of the file: their words contain a colon (:) or a "
                                  "line break, start with #, or start or end with a space, which an annotations "
                                  "file cannot hold. Export Wordlist and Export Dictionary Data keep them.",
                                  leftOut),
                 "Export Annotations", wxOK | wxICON_WARNING, this);
  }
}

void KivraPDictFrame::OnExportWordsAndShortcuts(wxCommandEvent&) {
  ExportTo(
      "txt", "KivraWordllist",
      [](userdict::QuorinUserDictionary& store, const std::string& path) {
        // As with annotations, 0 is success and only a negative result makes ExportTo show an
        // error.
        return store.exportWordsToCSVFile(path) >= 0;
      },
      "Words exported to %s");
}

// ---- Imports ----

wxString KivraPDictFrame::PromptForImport(const std::vector<std::string>& extensions) {
  // An empty result means the user cancelled and has already been told so, so callers simply
  // return.
  const wxString path = dialogs::PromptForFileName(extensions, dialogs::FileMode::Open);
  if (path.empty()) Toast(this, "No file was selected", dialogs::ToastPosition::Bottom, 3000);
  return path;
}

void KivraPDictFrame::OnImportDictionaryData(wxCommandEvent&) {
  const wxString path = PromptForImport({"data"});
  if (path.empty()) return;
  ImportDictionaryData(path);
  // ImportDictionaryData returns as soon as the job is started or declined, so this shows the list
  // as it stands now. The imported rows appear with the refresh that ShowCompletion makes when the
  // job ends.
  RefreshListItems();
}

void KivraPDictFrame::OnImportWordsFromFile(wxCommandEvent&) {
  const wxString path = PromptForImport({"docx", "txt"});
  if (path.empty()) return;
  ImportWordsFromFile(path);
  RefreshListItems();
}

void KivraPDictFrame::OnImportAnnotations(wxCommandEvent&) {
  const wxString path = PromptForImport({"txt"});
  if (path.empty()) return;
  // The Yes and No buttons are relabelled below, so "Add" answers wxID_YES and "Cancel" wxID_NO.
  // wxNO_DEFAULT puts the Enter key on "Cancel", as the import cannot be undone.
  wxMessageDialog ask(this,
                      "Annotations from selected file will be added to your personal wordlist.\nThis is not "
                      "reversible. Okay to add?",
                      "Import Annotations from File", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
  ask.SetYesNoLabels("Add", "Cancel");
  if (ask.ShowModal() != wxID_YES) {
    log::Debug(kWordbenchLog, "Canceled");
    return;
  }
  Toast(this, "Adding annotations from file. This may take some time...", dialogs::ToastPosition::Top, 3000);
  // The path becomes a plain UTF-8 string that the job holds by value, because the job runs on a
  // worker thread after this handler has returned.
  const std::string file = path.utf8_string();
  // The first callback runs on the worker and touches only the store it is given. The second runs
  // on the UI thread, so it may use the window.
  StartJob<wordbench::CountOutcome>(
      [file](userdict::QuorinUserDictionary& store) { return wordbench::RunAnnotationsImport(store, file); },
      [this](wordbench::CountOutcome outcome) { OnExtractionComplete(outcome); });
}

void KivraPDictFrame::OnImportWordsAndShortcuts(wxCommandEvent&) {
  const wxString path = PromptForImport({"txt"});
  if (path.empty()) return;
  wxMessageDialog ask(this,
                      "Words, shortcuts and annotations from selected file will be added to your personal "
                      "wordlist.\nThis is not reversible. Okay to add?",
                      "Import Words and Shortcuts from File", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
  ask.SetYesNoLabels("Add", "Cancel");
  if (ask.ShowModal() != wxID_YES) {
    log::Debug(kWordbenchLog, "Canceled");
    return;
  }
  Toast(this, "Adding words, shortcuts and annotations from file. This may take some time...",
        dialogs::ToastPosition::Top, 3000);
  const std::string file = path.utf8_string();
  // Takes the same route as the annotations import, with another reader. Both yield a CountOutcome
  // and so share OnExtractionComplete.
  StartJob<wordbench::CountOutcome>(
      [file](userdict::QuorinUserDictionary& store) { return wordbench::RunWordListImport(store, file); },
      [this](wordbench::CountOutcome outcome) { OnExtractionComplete(outcome); });
}

void KivraPDictFrame::ImportDictionaryData(const wxString& path) {
  wxMessageDialog ask(this,
                      "If you choose replace, it will delete all existing data first. This is not reversible. How "
                      "would you like to proceed?",
                      "Import Dictionary Data", wxYES_NO | wxCANCEL | wxYES_DEFAULT | wxICON_QUESTION);
  // Here Yes means merge and No means replace, so No is not a refusal; only the third button
  // cancels. Merging is the default because replacing deletes the existing data first.
  ask.SetYesNoLabels("Merge new data with existing data", "Replace existing data with new data");
  const int answer = ask.ShowModal();
  // Tests for the two answers that go on, so that Cancel and closing the box both leave the data
  // untouched.
  if (answer != wxID_YES && answer != wxID_NO) {
    log::Debug(kWordbenchLog, "Cancelled");
    return;
  }
  // From here the answer can only be Yes or No, so false means replace. The job captures the flag
  // by value along with the path.
  const bool merge = answer == wxID_YES;
  Toast(this,
        merge ? "Importing and merging dictionary data. This may take some time ..."
              : "Importing and replacing dictionary data. This may take some time ...",
        dialogs::ToastPosition::Top, 10000);
  const std::string file = path.utf8_string();
  StartJob<wordbench::DataImportOutcome>(
      [file, merge](userdict::QuorinUserDictionary& store) { return wordbench::RunDataImport(store, file, merge); },
      [this](wordbench::DataImportOutcome outcome) { OnImportComplete(outcome); });
}

void KivraPDictFrame::ImportWordsFromFile(const wxString& path) {
  wxMessageDialog ask(this,
                      "Data will be extracted from the selected file and added to your personal wordlist.\nThis is "
                      "not reversible. Okay to extract and add?",
                      "Import Words from File", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
  if (ask.ShowModal() != wxID_YES) {
    log::Debug(kWordbenchLog, "Canceled");
    return;
  }
  const wxString extracting = "Extracting words from file. This may take some time...";
  Toast(this, extracting, dialogs::ToastPosition::Top, 10000);
  SetStatusText(extracting, 0);
  // Repaints the window now, so that the new status text is drawn before the job is started
  // instead of waiting for the event loop.
  Update();
  const std::string file = path.utf8_string();
  StartJob<wordbench::CountOutcome>(
      [file](userdict::QuorinUserDictionary& store) { return wordbench::RunWordExtraction(store, file); },
      [this](wordbench::CountOutcome outcome) { OnExtractionComplete(outcome); });
}

// ---- Seed files, deletion, text importer ----

void KivraPDictFrame::OnReimportSystemWords(wxCommandEvent&) {
  // The seed files are read into the store on the UI thread and not as a job, so this is refused
  // while an import is running.
  if (m_runningJobs > 0) return;
  // Resets m_silentReimport on every way out, an exception included, so that a silent request
  // holds for one run only. The flag is still set when it is tested below, since the destructor
  // runs after the return is decided.
  struct ClearSilent {
    bool& flag;
    ~ClearSilent() { flag = false; }
  } clear{m_silentReimport};
  const wordbench::SeedImportResult result = wordbench::ImportSeedFiles(
      *m_store, [](const std::string& name) { return velmor::platform::FindResource(name).string(); });
  // An incomplete import or a silent one changes neither the list nor the status bar.
  if (!result.complete || m_silentReimport) return;
  // The summary replaces the refresh's own status text.
  const wxString summary(wordbench::SeedSummary(result));
  // The page is read on a worker and ShowPage then writes its own status text, so a summary set
  // right here would be overwritten. It is passed as the follow-up step, which runs after
  // ShowPage, and is captured by value to last until then.
  RefreshListItems([this, summary] { SetStatusText(summary, 0); });
}

// Deletion needs two separate confirmations, each with No as the default. The store is touched
// only after both were answered with Yes.
void KivraPDictFrame::OnDeleteAllDictionaryData(wxCommandEvent&) {
  if (m_runningJobs > 0) return;
  const wxString caption = "Delete Dictionary Data";
  const long style = wxYES_NO | wxNO_DEFAULT | wxICON_WARNING;
  wxMessageDialog first(this,
                        "All dictionary data will be completely deleted. This is not reversible. Are you sure you "
                        "want to delete?",
                        caption, style);
  if (first.ShowModal() != wxID_YES) return;
  wxMessageDialog second(this, "One more chance to change your mind. Are you sure you want to delete?", caption, style);
  if (second.ShowModal() != wxID_YES) return;
  const bool deleted = m_store->deleteAllData();
  if (deleted) {
    Toast(this, "All dictionary data deleted!", dialogs::ToastPosition::Bottom, 3000);
  } else {
    ShowErrorMessage("The dictionary data could not be deleted", "the database refused the change", this);
  }
  // Runs after a failure too, so the list shows what the store really holds. The page number may
  // now lie past the end; RefreshListItems then shows the last page there is.
  RefreshListItems();
}

void KivraPDictFrame::OnTextImporter(wxCommandEvent&) {
  if (m_runningJobs > 0) return;
  TextImporterDialog dialog(this, wxID_ANY, "Text Importer", wxDefaultPosition, wxSize(500, 400),
                            wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  // The dialog is modal, so it can live on the stack: ShowModal returns only once it is closed.
  dialog.ShowModal();
}

}  // namespace velmor::wordbench
