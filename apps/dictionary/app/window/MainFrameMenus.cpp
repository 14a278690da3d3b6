// The File and Help menus: custom dictionaries (import on a worker, delete
// through a chooser), the cached pages, About and Quit.
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "apps/dictionary/app/window/DeleteDictionaryDialog.h"
#include "apps/dictionary/app/window/MainFrame.h"
#include "shared/dialogs/BulletPointDialog.h"
#include "shared/dialogs/WxPathHelpers.h"

namespace velmor::dictapp {

namespace {

// The same ids tie each menu item to its handler in AddMenuItems. Quit and About use the stock
// wxWidgets ids instead.
enum MenuId { kImportCustomDictionary = 6000, kDeleteCustomDictionary = 6001, kClearCachedData = 6002 };

// Shown by the import, delete and clear handlers when a store they need is null: while the stores
// are still being opened or set up, or after that failed.
constexpr char kNotAvailable[] = "The dictionary data is not available";

}  // namespace

// Runs once from the constructor, when the stores are usually still opening on a worker. The items
// are enabled from the start all the same, so each handler that uses a store checks its pointer
// first.
void MainFrame::AddMenuItems() {
  auto* file = new wxMenu;
  file->Append(kImportCustomDictionary, "Import Custom Dictionary", "");
  file->AppendSeparator();
  file->Append(kDeleteCustomDictionary, "Delete Custom Dictionary", "");
  file->AppendSeparator();
  file->Append(kClearCachedData, "Clear Cached Data", "");
  file->AppendSeparator();
  // With a stock id and an empty label, wxWidgets supplies the platform's usual text. The same
  // holds for wxID_ABOUT below.
  file->Append(wxID_EXIT, "", "");
  auto* help = new wxMenu;
  help->Append(wxID_ABOUT, "", "");
  auto* bar = new wxMenuBar;
  bar->Append(file, "&File");
  bar->Append(help, "&Help");
  SetMenuBar(bar);

  Bind(wxEVT_MENU, &MainFrame::OnImportCustomDictionary, this, kImportCustomDictionary);
  Bind(wxEVT_MENU, &MainFrame::OnDeleteCustomDictionary, this, kDeleteCustomDictionary);
  Bind(wxEVT_MENU, &MainFrame::OnClearCachedData, this, kClearCachedData);
  Bind(wxEVT_MENU, &MainFrame::OnExit, this, wxID_EXIT);
  Bind(wxEVT_MENU, &MainFrame::OnAbout, this, wxID_ABOUT);
}

// Asks for the file on the UI thread, then hands the reading to a worker. The outcome comes back
// to OnDictionaryImportComplete as a number, or as an error when the task failed.
void MainFrame::OnImportCustomDictionary(wxCommandEvent&) {
  const wxString path =
      m_chooseFile ? m_chooseFile() : dialogs::PromptForFileName({"csv", "txt"}, dialogs::FileMode::Open);
  if (path.empty()) {
    ShowToast("No file was selected", false, 3000);
    return;
  }
  // Tested after the file was chosen, so stores that finish opening while the dialog is up still
  // count.
  if (!m_remoteDictionary) {
    ShowToast(kNotAvailable, false, 3000, true);
    return;
  }
  // 10000000 ms is over two and a half hours, so the notice does not run out during an ordinary
  // import.
  ShowToast("Importing dictionary data. Please wait. This may take some time ...", false, 10000000);
  // Each import has a channel of its own, so that every one ends with its
  // own completion toast.
  const std::string channel = "import-" + std::to_string(++m_importsStarted);
  // The worker gets its own reference to the store and a UTF-8 copy of the path, and touches no
  // member of the window. Only the second function, which runs on the UI thread, does.
  m_tasks.Run<int>(
      channel,
      [store = m_remoteDictionary, file = path.utf8_string()] {
        // Only files named as CSV or text files are read.
        if (file.find(".csv") == std::string::npos && file.find(".txt") == std::string::npos) return 0;
        return store->ImportCsvData(file);
      },
      [this](velmor::app::TaskResult<int> result) {
        if (result.ok()) {
          OnDictionaryImportComplete(result.value());
        } else {
          wxLogError("Failed to import dictionary data: %s", wxString::FromUTF8(result.error()));
          ShowToast("Failed to import dictionary data", false, 3000, true);
        }
      });
}

// A result of zero or more is the number of words added, and negative values are refusals. For
// example, 250 clears the search cache and reports 250 words; 0 reports 0 words and keeps the
// cache, since nothing changed; -2 means the name was refused and -1 the header.
void MainFrame::OnDictionaryImportComplete(int result) {
  if (result >= 0) {
    if (result > 0) DictionariesChanged();
    ShowToast(wxString::Format("%d words imported from custom dictionary!", result), false, 3000);
  } else if (result == -2) {
    ShowToast("Dictionary name can't be used. Import aborted!", false, 3000);
  } else if (result == -1) {
    ShowToast("Invalid dictionary header. Import aborted!", false, 3000);
  }
}

// The search answers were made from the dictionaries as they were.
void MainFrame::DictionariesChanged() { m_searchState->ClearCache(); }

// Needs both stores: the web-service client lists and deletes the dictionaries, and the local
// store drops the rendered pages afterwards. All of it runs on the UI thread.
void MainFrame::OnDeleteCustomDictionary(wxCommandEvent&) {
  if (!m_remoteDictionary || !m_localDictionary) {
    ShowToast(kNotAvailable, false, 3000, true);
    return;
  }
  std::vector<wxString> names;
  try {
    for (const std::wstring& name : m_remoteDictionary->GetCustomDictionaryNames()) names.emplace_back(name);
  } catch (const std::exception& error) {
    wxLogError("Failed to read the custom dictionaries: %s", wxString::FromUTF8(error.what()));
    ShowToast("Failed to read the custom dictionaries", false, 3000, true);
    return;
  }
  if (names.empty()) {
    wxMessageBox("There are no custom dictionaries to delete", "Delete Custom Dictionary", wxOK | wxICON_INFORMATION,
                 this);
    return;
  }
  {
    // The function reports each deletion to the dialog as true or false. It catches store errors
    // itself, so that none escapes through the dialog's event handling.
    DeleteDictionaryDialog chooser(this, names, [this](const wxString& name) {
      try {
        const int deleted = DeleteSelectedDictionary(name);
        ShowToast(wxString::Format("%d words deleted from %s", deleted, name), false, 3000);
        return true;
      } catch (const std::exception& error) {
        wxLogError("Failed to delete the custom dictionary %s: %s", name, wxString::FromUTF8(error.what()));
        ShowToast("Failed to delete " + name, false, 3000, true);
        return false;
      }
    });
    chooser.ShowModal();
  }
  // Done once after the dialog closes, even when nothing was deleted: an emptied cache only costs
  // new queries, while a kept one could still offer deleted words.
  DictionariesChanged();
  try {
    // The argument is an age in days: start-up passes 1 to keep the last day's pages, and 0 spares
    // none. Rendered pages may still contain the deleted words.
    m_localDictionary->CleanUpCachedFormattedData(0);
  } catch (const std::exception& error) {
    // Only logged, because the deletions themselves have already been done and reported.
    wxLogError("Failed to clear the cached data: %s", wxString::FromUTF8(error.what()));
  }
}

// Returns the number of words deleted, 0 for a source that is not a custom dictionary. Store
// errors pass through to the chooser's function, which reports them.
int MainFrame::DeleteSelectedDictionary(const wxString& name) {
  const int source = m_remoteDictionary->GetSourceIdForDescription(name.ToStdWstring());
  wxLogDebug("I can delete words with source = %d", source);
  // Only a custom dictionary's words are ever deleted (an unknown name has
  // just been added as a new, empty custom dictionary).
  if (source < dictdata::kFirstCustomDictionaryId) return 0;
  return m_remoteDictionary->DeleteCustomWords(source);
}

// Drops the rendered pages only. The search cache stays, as the dictionaries have not changed.
void MainFrame::OnClearCachedData(wxCommandEvent&) {
  if (!m_localDictionary) {
    ShowToast(kNotAvailable, false, 3000, true);
    return;
  }
  try {
    m_localDictionary->CleanUpCachedFormattedData(0);
    ShowToast("Cached data cleared", false, 3000);
  } catch (const std::exception& error) {
    wxLogError("Failed to clear the cached data: %s", wxString::FromUTF8(error.what()));
    ShowToast("Failed to clear the cached data", false, 3000, true);
  }
}

void MainFrame::OnAbout(wxCommandEvent&) {
  wxArrayString credits;
  credits.Add(
      "Glossaries made from the Tamil translations of GTK, GLib and other free software, and country and "
      "language names from iso-codes (https://salsa.debian.org/iso-codes-team/iso-codes), as Debian ships them.");
  credits.Add("Sorkuvai lexicon entries, as the dictionary web service returns them, used with permission.");
  credits.Add(
      "Wikipedia articles (https://www.wikipedia.org) under CC BY-SA 4.0 "
      "(https://creativecommons.org/licenses/by-sa/4.0/).");
  dialogs::BulletPointDialog about(this, "Velmor Kivra 12", "The following third-party resources are used:", credits,
                                   "Velmor Dictionary Manager Version 1.0.0", "", wxOK);
  about.ShowModal();
}

// The forced close cannot be vetoed by a close handler. wxWidgets destroys the frame later, not
// inside this call, and the destructor then shuts off workers' answers.
void MainFrame::OnExit(wxCommandEvent&) { Close(true); }

}  // namespace velmor::dictapp
