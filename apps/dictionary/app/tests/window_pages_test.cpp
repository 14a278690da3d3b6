// The result pages in their web views (made when a page first shows a
// word): the Dictionaries page merged from the
// service and the local store, the Sorkuvai page, the encyclopaedia article
// from its stand-in with the site's parts hidden, look-up URLs and words from
// the selection, the system dictionary button, markup shown as text, and
// the loading indicator.
#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/webview.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "apps/dictionary/app/model/DictionaryPages.h"
#include "apps/dictionary/app/tests/window_fixture.h"
#include "apps/dictionary/app/window/CustomSearchCtrl.h"
#include "apps/dictionary/app/window/LoadingIndicator.h"
#include "apps/dictionary/data/tests/dictionary_fixture.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"

namespace velmor::dictapp::testing {
namespace {

using velmor::testing::Reply;
using velmor::testing::RunEventLoopFor;
using velmor::testing::WaitFor;

const wxString kTamil = wxString::FromUTF8("தமிழ்");

class PagesWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    MakeDictionary({{1, "Tamil-English Glossary"}, {2, "English-Tamil Glossary"}}, {{"தமிழ்", "Tamil (the language)", 1},
                                                                                    {"தமிழ்", "", 1},
                                                                                    {"அம்மா", "mother", 1},
                                                                                    {"river", "ஆறு", 2},
                                                                                    {"<script>", "markup", 2}});
    m_service.AddEntry("Tamil-English Glossary", "தமிழ்", "Tamil", 1);
    m_service.AddEntry("Online Dictionary", "தமிழ்", "the Tamil language; sweetness", 9);
    m_service.AddSorkuvai("தமிழ்", {{"tamilWord", "தமிழ்"},
                                   {"transliteration", "tamiḻ, n."},
                                   {"partOfSpeech", "பெ."},
                                   {"list1", {"Tamil", "sweetness"}},
                                   {"definitions",
                                    {{{"tamilText", "தமிழ்நாட்டின் மொழி"},
                                      {"englishText", "the language of Tamil Nadu"},
                                      {"example", "<Italics>தமிழ் இனிது</Italics>"}}}}});
  }
  std::vector<std::string> Requested(const std::string& endpoint) const {
    std::vector<std::string> words;
    for (const auto& request : m_service.Requests())
      if (request.path == "/ptvr_dictionary/" + endpoint) words.push_back(request.QueryValues()["word"]);
    return words;
  }
};

TEST_F(PagesWindowTest, APageMakesItsWebViewWhenAWordIsFirstShownThere) {
  MainFrame& frame = Open();
  // Until then each page shows the placeholder, drawn by the window: no web
  // view, so no web engine process runs yet.
  for (int page = 0; page < 3; ++page) EXPECT_EQ(frame.GetResultView(page), nullptr) << page;
  RunEventLoopFor(300);
  velmor::testing::SaveScreenshot(frame.GetScreenRect(), "PagesWindowTest.Placeholder");

  SetSearchText(kTamil);
  ASSERT_TRUE(WaitForSearches(1));
  SelectRow(kTamil);
  ASSERT_TRUE(WaitForPage(0, 1));
  EXPECT_EQ(RunScriptIn(0, "document.querySelector('h1').textContent"), kTamil);
  EXPECT_EQ(frame.GetResultView(2), nullptr);
}

TEST_F(PagesWindowTest, TheWindowsOwnPagesShareOneWebViewAndEachShowsWhatItShowedLast) {
  MainFrame& frame = Open();
  SetSearchText(kTamil);
  ASSERT_TRUE(WaitForSearches(1));
  SelectRow(kTamil);
  ASSERT_TRUE(WaitForPage(0, 1));
  SelectPage(1);
  ASSERT_TRUE(WaitForPage(1, 1));
  // One view (one web engine process) for both, now on the Sorkuvai page.
  EXPECT_EQ(frame.GetResultView(0), frame.GetResultView(1));
  EXPECT_EQ(RunScriptIn(1, "document.querySelector('.all-meanings').textContent"), "Tamil, sweetness");

  // Without a selected row a page change renders nothing: the Dictionaries
  // page shows again what it showed.
  frame.GetResultsList()->SetSelection(wxNOT_FOUND);
  SelectPage(0);
  wxWebView* view = frame.GetResultView(0);
  ASSERT_TRUE(WaitFor([&] { return !view->IsBusy() && view->GetPageSource() == wxString(frame.GetShownHtml(0)); }));
  EXPECT_EQ(RunScriptIn(0, "document.querySelector('h1').textContent"), kTamil);
  EXPECT_EQ(frame.GetShownCount(0), 1);
  RunEventLoopFor(300);
  velmor::testing::SaveScreenshot(frame.GetScreenRect(), "PagesWindowTest.DictionariesPageAgain");
}

TEST_F(PagesWindowTest, ATamilWordOnEachPage) {
  MainFrame& frame = Open();
  SetSearchText(kTamil);
  ASSERT_TRUE(WaitForSearches(1));
  SelectRow(kTamil);
  ASSERT_TRUE(WaitForPage(0, 1));
  // One section per dictionary: the service's definitions first, then the
  // local ones that have a definition.
  EXPECT_EQ(RunScriptIn(0, "document.querySelector('h1').textContent"), kTamil);
  EXPECT_EQ(RunScriptIn(0,
                        "Array.from(document.querySelectorAll('.dictionary-name')).map(e => e.textContent)"
                        ".join('|')"),
            "Online Dictionary|Tamil-English Glossary");
  EXPECT_EQ(RunScriptIn(0, "Array.from(document.querySelectorAll('.definition')).map(e => e.textContent).join('|')"),
            "1.the Tamil language; sweetness|1.Tamil|2.Tamil (the language)");
  RunEventLoopFor(300);
  // The screen's pixels: the web view draws in a process of its own.
  velmor::testing::SaveScreenshot(frame.GetScreenRect());

  SelectPage(1);
  ASSERT_TRUE(WaitForPage(1, 1));
  EXPECT_EQ(RunScriptIn(1, "document.querySelector('h1').textContent"), wxString::FromUTF8("தமிழ் (tamiḻ n.)"));
  EXPECT_EQ(RunScriptIn(1, "document.querySelector('.all-meanings').textContent"), "Tamil, sweetness");
  EXPECT_EQ(RunScriptIn(1, "document.querySelector('.example').textContent"), wxString::FromUTF8("தமிழ் இனிது"));
  RunEventLoopFor(300);
  velmor::testing::SaveScreenshot(frame.GetScreenRect(), "PagesWindowTest.SorkuvaiPage");

  // Both pages were stored: shown again without asking the service.
  const size_t asked = m_service.Requests().size();
  SelectPage(0);
  ASSERT_TRUE(WaitForPage(0, 2));
  SelectPage(1);
  ASSERT_TRUE(WaitForPage(1, 2));
  EXPECT_EQ(m_service.Requests().size(), asked);
  EXPECT_EQ(Requested("lookup"), (std::vector<std::string>{"தமிழ்"}));
  EXPECT_EQ(Requested("sorkuvai"), (std::vector<std::string>{"தமிழ்"}));
}

TEST_F(PagesWindowTest, AFailingServiceShowsTheLocalEntriesOnceAndIsAskedAgainNextTime) {
  m_service.SetOverride([](const auto&) { return std::optional(Reply(503, "{}")); });
  MainFrame& frame = Open();
  frame.ShowSearchResults(kTamil, "");
  ASSERT_TRUE(WaitForPage(0, 1));
  EXPECT_EQ(RunScriptIn(0, "Array.from(document.querySelectorAll('.definition')).map(e => e.textContent).join('|')"),
            "1.Tamil (the language)");
  frame.ShowSearchResults(kTamil, "");
  ASSERT_TRUE(WaitForPage(0, 2));
  EXPECT_EQ(Requested("lookup").size(), 2u);

  // The lexicon: said in words under the word, while loading the indicator
  // turns; not stored.
  SelectPage(1);
  frame.ShowSearchResults(kTamil, "");
  EXPECT_TRUE(frame.IsLoading(1));
  EXPECT_TRUE(frame.GetLoadingIndicator()->IsShown());
  EXPECT_TRUE(frame.GetLoadingIndicator()->IsRunning());
  ASSERT_TRUE(WaitForPage(1, 1));
  EXPECT_FALSE(frame.IsLoading(1));
  EXPECT_FALSE(frame.GetLoadingIndicator()->IsShown());
  EXPECT_EQ(RunScriptIn(1, "document.querySelector('h1').textContent"), kTamil);
  EXPECT_EQ(RunScriptIn(1, "document.querySelector('.unreachable').textContent"),
            "The Sorkuvai service could not be reached. Check the internet connection and try again.");
  RunEventLoopFor(300);
  velmor::testing::SaveScreenshot(frame.GetScreenRect(), "PagesWindowTest.SorkuvaiUnreachable");
  velmor::dictdata::testing::RawDb db(m_path);
  EXPECT_EQ(db.integer("SELECT COUNT(*) FROM dictionary WHERE formatted IS NOT NULL OR sorkuvai IS NOT NULL"), 0);
}

TEST_F(PagesWindowTest, AWordCarryingAScriptIsShownAsText) {
  m_service.AddEntry("Online Dictionary", "<script>",
                     "<img src=x onerror=\"window.ran=1\"><script>window.ran=2</script>", 9);
  MainFrame& frame = Open();
  frame.HandleCustomURL("kivratamildict://lookup?word=%3Cscript%3E");
  ASSERT_TRUE(WaitForPage(0, 1));
  EXPECT_EQ(frame.GetSearchCtrl()->GetValue(), "<script>");
  EXPECT_EQ(RunScriptIn(0, "document.querySelector('h1').textContent"), "<script>");
  EXPECT_EQ(RunScriptIn(0, "String(document.scripts.length) + ' ' + String(window.ran)"), "0 undefined");
  EXPECT_NE(RunScriptIn(0, "document.body.textContent").Find("<script>window.ran=2</script>"), wxNOT_FOUND);
}

TEST_F(PagesWindowTest, LookUpUrlsFillTheSearchFieldAndShowThePageWithItsHeading) {
  MainFrame& frame = Open();
  // Two words: the first is looked up, the page is headed by both.
  frame.HandleCustomURL(
      "kivramactamildict://lookup?from=ime&word=%E0%AE%A4%E0%AE%AE%E0%AE%BF%E0%AE%B4%E0%AF%8D%20"
      "%E0%AE%85%E0%AE%AE%E0%AF%8D%E0%AE%AE%E0%AE%BE");
  EXPECT_EQ(frame.GetSearchCtrl()->GetValue(), kTamil);
  EXPECT_EQ(frame.GetShownCount(0), 0);  // the page follows 100 ms later
  ASSERT_TRUE(WaitForPage(0, 1));
  EXPECT_EQ(RunScriptIn(0, "document.querySelector('h1').textContent"), wxString::FromUTF8("அம்மா   ➙   தமிழ்"));
  ASSERT_TRUE(WaitForSearches(1));
  EXPECT_EQ(ListRows().front(), kTamil);

  // A URL followed at once by a selection: only the selection's page.
  frame.HandleCustomURL("kivratamildict://lookup?word=river");
  frame.OnLookupWord(L"அம்மா");
  ASSERT_TRUE(WaitForPage(0, 2));
  RunEventLoopFor(300);
  EXPECT_EQ(frame.GetShownCount(0), 2);
  EXPECT_EQ(frame.GetSearchCtrl()->GetValue(), wxString::FromUTF8("அம்மா"));
  EXPECT_EQ(RunScriptIn(0, "document.querySelector('h1').textContent"), wxString::FromUTF8("அம்மா"));

  // Another host, or no word: nothing changes.
  frame.HandleCustomURL("kivramactamildict://action/fromKivraIME");
  frame.HandleCustomURL("kivratamildict://LOOKUP?word=river");
  frame.HandleCustomURL("kivratamildict://lookup?word");
  RunEventLoopFor(300);
  EXPECT_EQ(frame.GetSearchCtrl()->GetValue(), wxString::FromUTF8("அம்மா"));
  EXPECT_EQ(frame.GetShownCount(0), 2);
}

TEST_F(PagesWindowTest, TheEncyclopaediaPageComesFromTheSiteOfTheWordsScriptWithTheSitesPartsHidden) {
  MainFrame& frame = Open();
  // The pages come, however slowly the web engine starts on a busy machine.
  frame.SetWikipediaTimeLimit(120000);
  SelectPage(2);
  frame.ShowSearchResults("River bank", "");
  wxWebView* view = frame.GetResultView(2);
  ASSERT_TRUE(WaitFor([&] { return view->GetCurrentTitle() == "River bank" && !view->IsBusy(); }))
      << view->GetCurrentTitle();
  ASSERT_TRUE(WaitFor([&] {
    return RunScriptIn(2, "getComputedStyle(document.querySelector('.vector-header-container')).display") == "none";
  }));
  EXPECT_EQ(RunScriptIn(2, "getComputedStyle(document.querySelector('.vector-page-toolbar')).display"), "none");
  EXPECT_EQ(RunScriptIn(2, "getComputedStyle(document.getElementById('text')).display"), "block");

  frame.ShowSearchResults(kTamil, "");
  ASSERT_TRUE(WaitFor([&] { return view->GetCurrentTitle() == kTamil && !view->IsBusy(); }));
  std::vector<std::string> targets;
  for (const auto& request : m_wikipedia->Requests()) targets.push_back(request.target);
  EXPECT_EQ(targets, (std::vector<std::string>{"/en/w/index.php?title=River%20bank",
                                               "/ta/w/index.php?title=%e0%ae%a4%e0%ae%ae%e0%ae%bf%e0%ae%b4%e0%af%8d"}));
  // The other pages were not rendered.
  EXPECT_EQ(frame.GetShownCount(0), 0);
  EXPECT_TRUE(m_service.Requests().empty());
}

TEST_F(PagesWindowTest, AnEncyclopaediaThatCannotBeReachedIsSaidInWords) {
  // Nothing listens on the address any more.
  const std::string closed = m_wikipedia->BaseUrl();
  m_wikipedia.reset();
  setenv("VELMOR_TAMIL_WIKIPEDIA_URL", (closed + "/ta").c_str(), 1);
  MainFrame& frame = Open();
  SelectPage(2);
  frame.ShowSearchResults(kTamil, "");
  EXPECT_TRUE(frame.IsLoading(2));
  EXPECT_TRUE(frame.GetLoadingIndicator()->IsRunning());
  wxWebView* view = frame.GetResultView(2);
  ASSERT_TRUE(WaitFor([&] { return !frame.IsLoading(2); }));
  EXPECT_FALSE(frame.GetLoadingIndicator()->IsShown());
  ASSERT_TRUE(WaitFor([&] { return !view->IsBusy() && view->GetPageSource().Find("unreachable") != wxNOT_FOUND; }))
      << view->GetPageSource();
  EXPECT_EQ(RunScriptIn(2, "document.querySelector('h1').textContent"), kTamil);
  EXPECT_EQ(RunScriptIn(2, "document.querySelector('.unreachable').textContent"),
            "Wikipedia could not be reached. Check the internet connection and try again.");
  // Only that: not the web engine's own words.
  EXPECT_EQ(RunScriptIn(2, "document.body.textContent"),
            kTamil + "Wikipedia could not be reached. Check the internet connection and try again.");
  RunEventLoopFor(300);
  velmor::testing::SaveScreenshot(frame.GetScreenRect(), "PagesWindowTest.WikipediaUnreachable");
}

// A server that takes the connection and never answers: the article gives
// up at its time limit (here shortened), as the service's pages do, and says
// so in the words of an unreachable encyclopaedia. An article asked for
// while another still loads replaces it: the one left behind is no failure.
// The time limit is taken when a load starts: only a load that should give
// up gets the short one, so that a busy machine (a web engine slow to
// start, an answer that comes late) makes no load meant to succeed give up.
TEST_F(PagesWindowTest, AnEncyclopaediaThatNeverAnswersGivesUpAtItsTimeLimit) {
  constexpr int kShortLimitMs = 5000;
  constexpr int kLongLimitMs = 120000;
  // Tamil words go to the silent server, Latin ones to the answering one.
  velmor::testing::HttpStandin silent([](const StandinRequest&) {
    velmor::testing::StandinResponse response;
    response.silent = true;
    return response;
  });
  setenv("VELMOR_TAMIL_WIKIPEDIA_URL", (silent.BaseUrl() + "/ta").c_str(), 1);
  const wxString unreachable = "Wikipedia could not be reached. Check the internet connection and try again.";
  const wxString mother = wxString::FromUTF8("அம்மா");
  MainFrame& frame = Open();
  SelectPage(2);
  // An article on show, then two that never come, the second asked for
  // while the first still loads (the first is replaced, not given up).
  frame.SetWikipediaTimeLimit(kLongLimitMs);
  frame.ShowSearchResults("River bank", "");
  wxWebView* view = frame.GetResultView(2);
  ASSERT_TRUE(WaitFor([&] { return view->GetCurrentTitle() == "River bank" && !frame.IsLoading(2); }));
  frame.SetWikipediaTimeLimit(kLongLimitMs);
  frame.ShowSearchResults(kTamil, "");
  EXPECT_TRUE(frame.IsLoading(2));
  ASSERT_TRUE(WaitFor([&] { return silent.Requests().size() == 1; }));
  frame.SetWikipediaTimeLimit(kShortLimitMs);
  frame.ShowSearchResults(mother, "");
  ASSERT_TRUE(WaitFor([&] { return silent.Requests().size() == 2; }));
  EXPECT_TRUE(frame.IsLoading(2));
  EXPECT_TRUE(frame.GetLoadingIndicator()->IsRunning());
  ASSERT_TRUE(WaitFor([&] { return !frame.IsLoading(2); }));
  EXPECT_FALSE(frame.GetLoadingIndicator()->IsShown());
  ASSERT_TRUE(WaitFor([&] { return !view->IsBusy() && view->GetPageSource().Find("unreachable") != wxNOT_FOUND; }))
      << view->GetPageSource();
  EXPECT_EQ(RunScriptIn(2, "document.body.textContent"), mother + unreachable);
  RunEventLoopFor(300);
  velmor::testing::SaveScreenshot(frame.GetScreenRect(), "PagesWindowTest.WikipediaNeverAnswers");

  // An article that answers, asked for while a silent one loads: it stays,
  // also past the time limit the silent one had.
  frame.SetWikipediaTimeLimit(kShortLimitMs);
  frame.ShowSearchResults(kTamil, "");
  ASSERT_TRUE(WaitFor([&] { return silent.Requests().size() == 3; }));
  frame.SetWikipediaTimeLimit(kLongLimitMs);
  frame.ShowSearchResults("River bank", "");
  ASSERT_TRUE(WaitFor([&] { return view->GetCurrentTitle() == "River bank" && !view->IsBusy(); }))
      << view->GetCurrentTitle();
  EXPECT_FALSE(frame.IsLoading(2));
  RunEventLoopFor(kShortLimitMs + 1000);
  EXPECT_EQ(view->GetCurrentTitle(), "River bank");
  EXPECT_EQ(RunScriptIn(2, "document.getElementById('text').textContent"), "Article text");
}

// While a word's page is looked up (a slow service), the page shows the
// word and that it is loading: never the placeholder's "Select a word",
// whether the page had no web view yet or the shared view comes over from
// the Dictionaries page.
TEST_F(PagesWindowTest, WhileASorkuvaiPageLoadsThePageSaysSo) {
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = true;
    void Set(bool hold) {
      {
        std::lock_guard lock(mutex);
        held = hold;
      }
      changed.notify_all();
    }
  };
  auto gate = std::make_shared<Gate>();
  m_service.SetOverride([gate](const StandinRequest& request) -> std::optional<velmor::testing::StandinResponse> {
    if (request.path == "/ptvr_dictionary/sorkuvai") {
      std::unique_lock lock(gate->mutex);
      gate->changed.wait(lock, [&] { return !gate->held; });
    }
    return std::nullopt;
  });
  // Let every held request go, however the test ends.
  const std::shared_ptr<void> release(nullptr, [gate](void*) { gate->Set(false); });
  const wxString loading = wxString(DictionaryPages::kLoadingText);

  MainFrame& frame = Open();
  SelectPage(1);
  SetSearchText(kTamil);
  ASSERT_TRUE(WaitForSearches(1));
  SelectRow(kTamil);
  ASSERT_TRUE(WaitFor([&] { return Requested("sorkuvai").size() == 1; }));
  EXPECT_TRUE(frame.IsLoading(1));
  ASSERT_NE(frame.GetResultView(1), nullptr);
  EXPECT_TRUE(WaitFor([&] { return RunScriptIn(1, "document.body.textContent") == kTamil + loading; }))
      << RunScriptIn(1, "document.body.textContent");
  RunEventLoopFor(300);
  velmor::testing::SaveScreenshot(frame.GetScreenRect(), "PagesWindowTest.SorkuvaiPageLoading");
  gate->Set(false);
  ASSERT_TRUE(WaitForPage(1, 1));
  EXPECT_EQ(RunScriptIn(1, "document.body.textContent").Find(loading), wxNOT_FOUND);

  // Another word, shown first on the Dictionaries page; then its Sorkuvai
  // page, slow again.
  const wxString mother = wxString::FromUTF8("அம்மா");
  gate->Set(true);
  SelectPage(0);
  ASSERT_TRUE(WaitForPage(0, 1));
  SetSearchText(mother);
  ASSERT_TRUE(WaitForSearches(2));
  SelectRow(mother);
  ASSERT_TRUE(WaitForPage(0, 2));
  SelectPage(1);
  ASSERT_TRUE(WaitFor([&] { return Requested("sorkuvai").size() == 2; }));
  EXPECT_TRUE(frame.IsLoading(1));
  EXPECT_TRUE(WaitFor([&] { return RunScriptIn(1, "document.body.textContent") == mother + loading; }))
      << RunScriptIn(1, "document.body.textContent");
  gate->Set(false);
  ASSERT_TRUE(WaitForPage(1, 2));
  EXPECT_EQ(RunScriptIn(1, "document.body.textContent").Find(loading), wxNOT_FOUND);
  EXPECT_FALSE(frame.IsLoading(1));
}

// The indicator draws itself: dots while it turns, none once stopped, at
// the size of a small icon.
TEST_F(PagesWindowTest, TheLoadingIndicatorShowsDotsOnlyWhileItTurns) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Loading");
  auto* indicator = new LoadingIndicator(frame, wxID_ANY);
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(indicator, 0, wxALL, 8);
  frame->SetSizerAndFit(sizer);
  velmor::testing::ShowAndWait(frame);
  EXPECT_GE(indicator->GetSize().x, 16);
  EXPECT_EQ(indicator->GetSize().x, indicator->GetSize().y);
  // Pixels of the indicator unlike its first one (a corner, never inked).
  auto inked = [&](const std::string& name) {
    wxImage image(wxString::FromUTF8(velmor::testing::SaveScreenshot(indicator, name).string()), wxBITMAP_TYPE_PNG);
    const unsigned char* rgb = image.GetData();
    int count = 0;
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i)
      count += rgb[3 * i] != rgb[0] || rgb[3 * i + 1] != rgb[1] || rgb[3 * i + 2] != rgb[2];
    return count;
  };
  EXPECT_EQ(inked("loading-indicator-stopped"), 0);
  indicator->Start();
  EXPECT_TRUE(indicator->IsRunning());
  velmor::testing::RunEventLoopFor(250);
  EXPECT_GT(inked("loading-indicator-turning"), 0);
  indicator->Stop();
  EXPECT_FALSE(indicator->IsRunning());
  EXPECT_EQ(inked("loading-indicator-stopped-again"), 0);
  frame->Destroy();
}

TEST_F(PagesWindowTest, TheSystemDictionaryButtonOpensTheTypedTextElseTheSelectedRow) {
  const auto record = velmor::testing::RegisterRecordingUrlHandler("dict");
  MainFrame& frame = Open();
  SetSearchText("river bank");
  // The button beside the search field.
  wxWindow* button = nullptr;
  for (wxWindow* child : frame.GetSearchCtrl()->GetParent()->GetChildren())
    if (dynamic_cast<wxBitmapButton*>(child)) button = child;
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetToolTipText(), "Search in the system's built-in dictionary");
  velmor::testing::Press(button);
  EXPECT_EQ(velmor::testing::WaitForOpenedUrl(record), "dict://river%20bank");
}

}  // namespace
}  // namespace velmor::dictapp::testing
