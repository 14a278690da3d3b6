// The word-list editor's main window: one page of the user dictionary's
// words, annotations, emoji or blacklist at a time, with a prefix filter, the
// page size, paging, Add, Refresh and Delete, the menus of file commands, and
// the imports that run as jobs on worker threads.
//
// The window's code is spread over one file per concern:
// KivraPDictFrame.cpp (construction, the store, Exit, About, closing),
// FrameList.cpp (controls, the list, paging, column widths),
// FrameEdits.cpp (add, edit, delete), FrameCommands.cpp (menus, exports,
// imports, seed files, deletion of all data), FrameJobs.cpp (jobs and their
// completion).
#pragma once

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listbase.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "apps/wordbench/model/ImportJobs.h"
#include "apps/wordbench/model/WordPage.h"
#include "shared/app/BackgroundTasks.h"
#include "userdict/QuorinUserDictionary.h"

class wxMenu;

namespace velmor::wordbench {

class DDListView;

// The window's title and the program's name in its texts.
inline constexpr char kWordbenchName[] = "Velmor Personal Wordbench";
// The window's first size (less on a screen whose work area is smaller).
inline constexpr int kInitialWidth = 550;
inline constexpr int kInitialHeight = 660;

class KivraPDictFrame : public wxFrame {
 public:
  // Identifiers of the menu items (Exit and About are the toolkit's).
  enum MenuId : int {
    kExportDictionaryData = 6000,
    kExportAnnotations = 6001,
    kExportWordlist = 6002,
    kImportDictionaryData = 6003,
    kImportAnnotations = 6004,
    kImportWordlist = 6005,
    kImportWordsFromDocument = 6006,
    kReimportSystemWords = 6007,
    kDeleteAllDictionaryData = 6008,
    kTextImporter = 6009,
  };

  explicit KivraPDictFrame(const wxString& title);
  ~KivraPDictFrame() override;

  // ---- The store (KivraPDictFrame.cpp) ----
  bool StoreReady() const { return m_storeReady; }
  // Where the store's file is (also when it could not be opened).
  const wxString& DictionaryPath() const { return m_dictionaryPath; }
  userdict::QuorinUserDictionary* GetStore() const { return m_store.get(); }

  // ---- The list (FrameList.cpp) ----
  // Reads the page on a worker thread (the store may be busy with an import)
  // and shows it when it comes; `then` runs after it is shown. A newer
  // refresh replaces one still on its way.
  void RefreshListItems(std::function<void()> then = {});
  // True from a refresh's start until its page is shown (or failed).
  bool RefreshPending() const { return m_refreshPending; }
  void UpdateColumnWidths();
  void UpdateUIStatus();
  void UpdateDeleteButtonState();
  void DeselectAllItems();
  static wxString titleForListType(int type, const wxString& prefix);

  // ---- Adding, editing, deleting (FrameEdits.cpp) ----
  // The store write behind the dialog's Add or Update button; answers the
  // store's code, which the dialog turns into a message.
  int addWord(const wxString& oldWord, const wxString& word, const wxString& shortcut, const wxString& annotation,
              bool blacklist);

  // ---- Imports started by the menus and the drop target (FrameCommands.cpp) ----
  void ImportDictionaryData(const wxString& path);
  void ImportWordsFromFile(const wxString& path);

  // ---- Jobs (FrameJobs.cpp) ----
  // While a job runs, the commands that change the store from the UI
  // thread (Add, Delete, editing, the exports, the seed files, Delete All,
  // the text importer) are disabled, so that the window never waits for
  // the store; paging, filtering and further imports go on.
  int RunningJobs() const { return m_runningJobs; }
  // Imports a dropped annotations file: at once, or as a job while others run.
  void ImportDroppedAnnotations(const wxString& path);
  void OnExtractionComplete(const wordbench::CountOutcome& outcome);
  void OnImportComplete(const wordbench::DataImportOutcome& outcome);

  // ---- Controls, for the dialogs and the tests ----
  wxTextCtrl* FilterField() const { return m_filter; }
  wxTextCtrl* RowsField() const { return m_rows; }
  wxComboBox* TypeChoice() const { return m_type; }
  wxStaticText* PageLabel() const { return m_pageLabel; }
  DDListView* List() const { return m_list; }
  wxButton* PrevButton() const { return m_prev; }
  wxButton* AddButton() const { return m_add; }
  wxButton* RefreshButton() const { return m_refresh; }
  wxButton* DeleteButton() const { return m_delete; }
  wxButton* NextButton() const { return m_next; }
  int CurrentPage() const { return m_currentPage; }
  bool HasMorePages() const { return m_hasMorePages; }

  // Menu command handlers (bound by AddMenuItems).
  void OnExportDictionaryData(wxCommandEvent& event);
  void OnExportAnnotations(wxCommandEvent& event);
  void OnExportWordsAndShortcuts(wxCommandEvent& event);
  void OnImportDictionaryData(wxCommandEvent& event);
  void OnImportAnnotations(wxCommandEvent& event);
  void OnImportWordsAndShortcuts(wxCommandEvent& event);
  void OnImportWordsFromFile(wxCommandEvent& event);
  void OnReimportSystemWords(wxCommandEvent& event);
  void OnDeleteAllDictionaryData(wxCommandEvent& event);
  void OnTextImporter(wxCommandEvent& event);
  void OnExit(wxCommandEvent& event);
  void OnAbout(wxCommandEvent& event);

 private:
  // Construction (KivraPDictFrame.cpp).
  void EnableHighDPIAwareness();
  void SetInitialSize();
  void FitMinimumToControls();
  bool InitDictionary();
  void InitGlobals();
  void OnClose(wxCloseEvent& event);

  // Menus and status bar (FrameCommands.cpp).
  void AddMenuItems();
  // The export commands: prompt, the store's write, the toast.
  void ExportTo(const std::string& extension, const wxString& baseName,
                const std::function<bool(userdict::QuorinUserDictionary&, const std::string&)>& write,
                const wxString& done);
  wxString PromptForImport(const std::vector<std::string>& extensions);

  // Controls and list (FrameList.cpp).
  void AddUIElements();
  void ShowPage(const wordbench::PageResult& page);
  void ApplyColumnWidths(int type);
  void ShowFilterState();
  void OnSearch(wxCommandEvent& event);
  void OnRowCountInput(wxCommandEvent& event);
  void OnTypeChanged(wxCommandEvent& event);
  void OnSelectionChanged(wxListEvent& event);
  void OnPrev(wxCommandEvent& event);
  void OnNext(wxCommandEvent& event);
  void OnRefresh(wxCommandEvent& event);
  void OnSize(wxSizeEvent& event);

  // Edits (FrameEdits.cpp).
  void OnAdd(wxCommandEvent& event);
  void OnItemActivated(wxListEvent& event);
  void OnDelete(wxCommandEvent& event);

  // Jobs (FrameJobs.cpp): `work` runs on a worker thread with the store
  // (never the window); `done` runs on the UI thread while the window lives.
  template <typename T>
  void StartJob(std::function<T(userdict::QuorinUserDictionary&)> work, std::function<void(T)> done);
  void JobEnded();
  void UpdateCommandsForJobs();
  void ShowCompletion(const wordbench::Completion& completion);

  std::shared_ptr<userdict::QuorinUserDictionary> m_store;
  bool m_storeReady = false;
  wxString m_dictionaryPath;
  int m_currentPage = 1;
  int m_shownRowsPerPage = 0;  // the page size of the page on show (0 before the first)
  bool m_hasMorePages = false;
  bool m_silentReimport = false;
  bool m_refreshPending = false;

  int m_runningJobs = 0;
  std::uint64_t m_jobSerial = 0;
  bool m_closeWhenJobsEnd = false;

  wxMenu* m_fileMenu = nullptr;
  wxMenu* m_toolsMenu = nullptr;
  wxTextCtrl* m_filter = nullptr;
  wxTextCtrl* m_rows = nullptr;
  wxComboBox* m_type = nullptr;
  wxStaticText* m_pageLabel = nullptr;
  DDListView* m_list = nullptr;
  wxButton* m_prev = nullptr;
  wxButton* m_add = nullptr;
  wxButton* m_refresh = nullptr;
  wxButton* m_delete = nullptr;
  wxButton* m_next = nullptr;

  // Last: destroyed first, so that no job's answer reaches a window that is
  // going away.
  velmor::app::BackgroundTasks m_tasks;
};

}  // namespace velmor::wordbench
