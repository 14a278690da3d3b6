#include "apps/dictionary/app/tests/window_fixture.h"

#include <wx/app.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/webview.h>

#include <cstdlib>

#include "apps/dictionary/app/window/CustomSearchCtrl.h"
#include "apps/dictionary/data/tests/dictionary_fixture.h"
#include "shared/dialogs/ToastNotification.h"
#include "shared/text/PathHelpers.h"
#include "testing/gui_test_support.h"

namespace velmor::dictapp::testing {

using velmor::testing::StandinRequest;

namespace {

// An article page as the encyclopaedia's skin builds it, with the parts the
// window hides.
velmor::testing::StandinResponse Article(const StandinRequest& request) {
  const std::string title = request.QueryValues()["title"];
  return velmor::testing::Reply(200,
                                "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
                                    "</title></head><body><div class=\"vector-header-container\">Site header</div>"
                                    "<div class=\"vector-page-toolbar\">Toolbar</div><h1 id=\"firstHeading\">" +
                                    title + "</h1><p id=\"text\">Article text</p></body></html>",
                                "text/html; charset=utf-8");
}

// Looks at direct children only; the null returned when none is a text becomes "?" in the log.
wxStaticText* TextOf(wxWindow* toast) {
  for (wxWindow* child : toast->GetChildren())
    if (auto* text = dynamic_cast<wxStaticText*>(child)) return text;
  return nullptr;
}

}  // namespace

// The timer ticks only while an event loop runs, so code that cannot wait for one calls Check
// itself.
ToastLog::ToastLog() {
  m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Check(); });
  m_timer.Start(10);
}

void ToastLog::Check() {
  dialogs::ToastNotification* toast = dialogs::ToastNotification::s_currentToast;
  // One toast stays current over many ticks; comparing it with the last one seen records it once.
  if (!toast || toast == m_last) return;
  m_last = toast;
  wxStaticText* text = TextOf(toast);
  const wxWindow* parent = toast->GetParent();
  // The toast's upper edge decides: with a parent at y 40 and 600 high, a toast at y 339 counts as
  // top, one at 340 as bottom.
  const bool top = parent && toast->GetPosition().y < parent->GetPosition().y + parent->GetSize().y / 2;
  m_seen.push_back({text ? text->GetLabel() : wxString("?"), top});
}

// Searches the whole log, so a toast recorded before the call satisfies it at once.
bool ToastLog::WaitFor(const wxString& text, int timeoutMs) {
  return velmor::testing::WaitFor(
      [&] {
        Check();
        for (const Toast& toast : m_seen)
          if (toast.text == text) return true;
        return false;
      },
      timeoutMs);
}

wxString ToastLog::Texts() const {
  wxString all;
  for (const Toast& toast : m_seen) all += toast.text + (toast.top ? " (top)\n" : " (bottom)\n");
  return all;
}

void WindowTest::SetUp() {
  m_wikipedia = std::make_unique<velmor::testing::HttpStandin>(Article);
  setenv("VELMOR_DICTIONARY_SERVICE_URL", m_service.BaseUrl().c_str(), 1);
  setenv("VELMOR_WIKIPEDIA_URL", (m_wikipedia->BaseUrl() + "/en").c_str(), 1);
  setenv("VELMOR_TAMIL_WIKIPEDIA_URL", (m_wikipedia->BaseUrl() + "/ta").c_str(), 1);
  m_path = text::GetDictionaryPath();
  ASSERT_FALSE(m_path.empty());
  m_toasts = std::make_unique<ToastLog>();
}

void WindowTest::TearDown() {
  Close();
  m_toasts.reset();
  velmor::testing::RunEventLoopFor(50);
}

void WindowTest::MakeDictionary(const std::vector<std::pair<int, std::string>>& sources, const Rows& rows) {
  { dictdata::DictionaryManager tables(m_path); }
  velmor::dictdata::testing::RawDb db(m_path);
  // One transaction for all the inserts, so they are committed together.
  db.exec("BEGIN");
  for (const auto& [id, name] : sources) {
    db.exec("INSERT INTO sources (id, description) VALUES (" + std::to_string(id) + ", '" + name + "')");
  }
  for (const auto& [word, definition, source] : rows) {
    db.exec("INSERT INTO dictionary (word, definition, source) VALUES ('" + word + "', '" + definition + "', " +
            std::to_string(source) + ")");
  }
  db.exec("COMMIT");
}

MainFrame& WindowTest::Open() {
  m_frame = new MainFrame("Velmor Dictionary Manager");
  m_frame->SetPosition(wxPoint(40, 40));
  // Catches a toast raised by the constructor, before the timer has had a chance to tick.
  m_toasts->Check();
  velmor::testing::ShowAndWait(m_frame);
  // The stores open on a worker.
  EXPECT_TRUE(velmor::testing::WaitFor([this] { return m_frame->GetDataState() != MainFrame::DataState::Opening; }));
  return *m_frame;
}

// Does nothing without a window, so a test may close it itself and tear-down may call this again.
void WindowTest::Close() {
  if (!m_frame) return;
  // Kept only as an address to look up in the list of pending deletions; it is not dereferenced
  // once the window is destroyed.
  MainFrame* closed = m_frame;
  m_frame->Destroy();
  m_frame = nullptr;
  // The window, and the toast it may still show, go at the next idle time,
  // late on a busy machine: a window opened next must not find them.
  EXPECT_TRUE(velmor::testing::WaitFor([closed] { return !wxTheApp->IsScheduledForDestruction(closed); }));
}

void WindowTest::SetSearchText(const wxString& text) { m_frame->GetSearchCtrl()->SetValue(text); }

std::vector<wxString> WindowTest::ListRows() const {
  std::vector<wxString> rows;
  for (const wxString& row : m_frame->GetResultsList()->GetStrings()) rows.push_back(row);
  return rows;
}

wxString WindowTest::Label() const { return m_frame->GetResultsLabel()->GetLabel(); }

bool WindowTest::WaitForSearches(int shown, int timeoutMs) {
  return velmor::testing::WaitFor([&] { return m_frame->GetSearchesShown() >= shown; }, timeoutMs);
}

// A failed script returns its message as the result, so a comparison in the test fails with the
// reason visible.
wxString WindowTest::RunScriptIn(int page, const wxString& script) {
  wxWebView* view = m_frame->GetResultView(page);
  velmor::testing::WaitFor([view] { return !view->IsBusy(); });
  wxString result;
  if (!view->RunScript(script, &result)) return "(script failed: " + result + ")";
  return result;
}

// The timeout applies to each of the two waits, so the call can take up to twice as long.
bool WindowTest::WaitForPage(int page, int count, int timeoutMs) {
  if (!velmor::testing::WaitFor([&] { return m_frame->GetShownCount(page) >= count; }, timeoutMs)) return false;
  // Loaded once the view's document is the page last given to it.
  wxWebView* view = m_frame->GetResultView(page);
  return velmor::testing::WaitFor(
      [&] { return !view->IsBusy() && view->GetPageSource() == wxString(m_frame->GetShownHtml(page)); }, timeoutMs);
}

void WindowTest::SelectRow(const wxString& word) {
  wxListBox* list = m_frame->GetResultsList();
  // Case-sensitive, since "river" and "River" can be separate rows.
  const int row = list->FindString(word, true);
  ASSERT_NE(row, wxNOT_FOUND) << word;
  list->SetSelection(row);
  // SetSelection on a list box sends no event, so the one a user's click would cause is built and
  // dispatched here.
  wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
  event.SetEventObject(list);
  event.SetInt(row);
  list->GetEventHandler()->ProcessEvent(event);
}

// Unlike ChangeSelection, SetSelection also sends the page-change events, so the window reacts as
// to a click on the tab.
void WindowTest::SelectPage(int page) { m_frame->GetNotebook()->SetSelection(page); }

// Handled before the call returns, without opening a menu.
void WindowTest::SendMenu(int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  m_frame->ProcessWindowEvent(event);
}

}  // namespace velmor::dictapp::testing
