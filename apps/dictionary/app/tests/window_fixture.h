// Shared set-up of the dictionary window's tests: the dictionary database at
// the program's own path (filled by the test), the web service's stand-in
// and two encyclopaedia stand-ins on 127.0.0.1, the window itself, and a
// record of the toasts it shows.
#pragma once

#include <gtest/gtest.h>
#include <wx/timer.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "apps/dictionary/app/window/MainFrame.h"
#include "apps/dictionary/data/testing/DictionaryServiceStandin.h"
#include "testing/http_standin.h"
#include "testing/patience.h"

namespace velmor::dictapp::testing {

// Every toast shown while it lives: its text, and whether it stood in the
// upper half of its parent.
class ToastLog {
 public:
  struct Toast {
    wxString text;
    bool top;
  };
  ToastLog();
  // Looks at the toast on screen now (also done every 10 ms).
  void Check();
  // Waits until a toast with the text was seen.
  bool WaitFor(const wxString& text, int timeoutMs = velmor::testing::kPatienceMs);
  const std::vector<Toast>& Seen() const { return m_seen; }
  wxString Texts() const;

 private:
  wxTimer m_timer;
  std::vector<Toast> m_seen;
  const void* m_last = nullptr;
};

class WindowTest : public ::testing::Test {
 protected:
  using Rows = std::vector<std::tuple<std::string, std::string, int>>;

  void SetUp() override;
  void TearDown() override;

  // Creates the database at the program's path with the dictionaries and
  // rows (word, definition, source).
  void MakeDictionary(const std::vector<std::pair<int, std::string>>& sources, const Rows& rows);
  // Opens the window and waits until it is on screen.
  MainFrame& Open();
  void Close();

  // The text field of the search control.
  void SetSearchText(const wxString& text);
  // The list's rows.
  std::vector<wxString> ListRows() const;
  wxString Label() const;
  // Waits until `shown` searches were answered in the list.
  bool WaitForSearches(int shown, int timeoutMs = velmor::testing::kPatienceMs);
  // Runs a script in a result page once it has loaded; its text result.
  wxString RunScriptIn(int page, const wxString& script);
  // Waits until page 0 or 1 was given its `count`-th page since the window
  // opened and the web view loaded it.
  bool WaitForPage(int page, int count, int timeoutMs = velmor::testing::kPatienceMs);
  void SelectRow(const wxString& word);
  void SelectPage(int page);
  void SendMenu(int id);

  std::string m_path;
  velmor::dictdata::testing::DictionaryServiceStandin m_service;
  std::unique_ptr<velmor::testing::HttpStandin> m_wikipedia;
  MainFrame* m_frame = nullptr;
  std::unique_ptr<ToastLog> m_toasts;
};

}  // namespace velmor::dictapp::testing
