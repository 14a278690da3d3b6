// The Dictionaries and Sorkuvai pages against the service's stand-in: the
// merge of the service's and the local entries, stored pages, and pages made
// after a failed request, which are shown but not stored.
#include <gtest/gtest.h>

#include <tuple>

#include "apps/dictionary/app/model/PageBuilder.h"
#include "apps/dictionary/app/tests/page_text.h"
#include "apps/dictionary/data/testing/DictionaryServiceStandin.h"
#include "apps/dictionary/data/tests/dictionary_fixture.h"

namespace velmor::dictapp {
namespace {

using velmor::dictdata::testing::DictionaryServiceStandin;
using velmor::dictdata::testing::DictionaryTest;
using velmor::testing::Reply;

// The search goes on one character after each hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
size_t Count(const std::wstring& text, const std::wstring& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::wstring::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

class PageBuilderTest : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    // "river" has a local text in Glossary and an empty one in Names. The service adds another
    // Glossary text and an empty Online entry, so this one word covers a shared group, a dropped
    // local entry and a kept service entry.
    makeDictionary({{1, "Glossary"}, {2, "Names"}},
                   {{"river", "ஆறு", 1}, {"river", "", 2}, {"தமிழ்", "Tamil", 1}, {"<script>", "markup", 1}});
    m_service.AddEntry("Glossary", "river", "நதி", 1);
    m_service.AddEntry("Online", "river", "", 8);
    m_service.AddSorkuvai("தமிழ்", {{"tamilWord", "தமிழ்"},
                                   {"transliteration", "tamiḻ"},
                                   {"list1", {"Tamil"}},
                                   {"definitions", {{{"tamilText", "ஒரு மொழி"}, {"englishText", "a language"}}}}});
    m_local = std::make_shared<dictdata::DictionaryManager>(m_path);
    m_remote = std::make_shared<dictdata::DictionaryManagerRemote>(m_path, m_service.BaseUrl(), m_service.ApiKey());
  }
  // Makes a new builder for each call, so a page reported as coming from the store cannot come
  // from the memory of an earlier builder.
  PageBuilder builder(bool dark = false) const { return PageBuilder(m_local, m_remote, dark); }
  // Lets a test prove that a page was shown without asking the service.
  size_t requests() const { return m_service.Requests().size(); }

  DictionaryServiceStandin m_service;
  std::shared_ptr<dictdata::DictionaryManager> m_local;
  std::shared_ptr<dictdata::DictionaryManagerRemote> m_remote;
};

TEST_F(PageBuilderTest, ServiceAndLocalEntriesShareTheirSectionsAndThePageIsStored) {
  // An empty heading puts the word itself in the h1.
  const BuiltPage page = builder().DictionariesPage(L"river", L"");
  EXPECT_FALSE(page.fromStore);
  EXPECT_TRUE(page.stored);
  EXPECT_TRUE(Has(page.html,
                  L"<h1>river</h1><div class=\"dictionary-section\"><h2 class=\"dictionary-name\">Glossary</h2>"
                  L"<div class=\"definitions-list\"><div class=\"definition\"><span class=\"definition-number\">1."
                  L"</span><span class=\"definition-text\">நதி</span></div><div class=\"definition\">"
                  L"<span class=\"definition-number\">2.</span><span class=\"definition-text\">ஆறு</span></div>"
                  L"</div></div>"))
      << page.html;
  // The service's entry without a definition is shown; the local one is not
  // ("Names" has none with a definition).
  EXPECT_TRUE(Has(page.html,
                  L"<h2 class=\"dictionary-name\">Online</h2><div class=\"definitions-list\"><div "
                  L"class=\"definition\"><span class=\"definition-number\">1.</span><span "
                  L"class=\"definition-text\"></span>"));
  EXPECT_FALSE(Has(page.html, L">Names<"));
  // One request brings the entries of both service dictionaries.
  EXPECT_EQ(requests(), 1u);

  // Shown again from the store, with its first heading, without a request.
  const BuiltPage again = builder().DictionariesPage(L"RIVER", L"other heading");
  // "RIVER" finds the page made for "river", so case does not matter here. The whole HTML was
  // stored, heading included, so the new heading has no effect.
  EXPECT_TRUE(again.fromStore);
  EXPECT_EQ(again.html, page.html);
  EXPECT_EQ(requests(), 1u);
}

TEST_F(PageBuilderTest, AFailedRequestShowsTheLocalEntriesOnceAndStoresNothing) {
  m_service.SetOverride([](const auto&) { return std::optional(Reply(500, "{}")); });
  const BuiltPage page = builder().DictionariesPage(L"river", L"நதி   ➙   river");
  EXPECT_FALSE(page.stored);
  EXPECT_TRUE(Has(page.html, L"<h1>நதி   ➙   river</h1>"));
  // Once only: local entries used in place of the missing answer and then merged with the local
  // entries again would appear twice.
  EXPECT_EQ(Count(page.html, L"ஆறு"), 1u);
  // An empty text means that no page is stored for the word.
  EXPECT_EQ(m_local->GetFormattedDefinitionForWord(L"river"), L"");
  // The next look-up asks again, and once the service answers, stores.
  m_service.SetOverride(nullptr);
  EXPECT_TRUE(builder().DictionariesPage(L"river", L"").stored);
  EXPECT_NE(m_local->GetFormattedDefinitionForWord(L"river"), L"");
}

// "cloud" is known to the service alone. Although the service answers, the second look-up does not
// find a stored page, so two look-ups cost two requests.
TEST_F(PageBuilderTest, AWordWithoutALocalRowIsMadeAnewEveryTime) {
  m_service.AddEntry("Online", "cloud", "மேகம்", 8);
  EXPECT_TRUE(Has(builder().DictionariesPage(L"cloud", L"").html, L"மேகம்"));
  EXPECT_FALSE(builder().DictionariesPage(L"cloud", L"").fromStore);
  EXPECT_EQ(requests(), 2u);
}

TEST_F(PageBuilderTest, SorkuvaiPagesAreStoredOnlyAfterASuccessfulAnswer) {
  const BuiltPage page = builder(true).SorkuvaiPage(L"தமிழ்");
  EXPECT_TRUE(page.stored);
  EXPECT_TRUE(Has(page.html, L"<h1>தமிழ் (tamiḻ)</h1>"));
  EXPECT_TRUE(Has(page.html, L"<div class=\"all-meanings\">Tamil</div>"));
  EXPECT_TRUE(Has(page.html, L"<div class=\"tamil-text\">ஒரு மொழி</div>"));
  EXPECT_TRUE(Has(page.html, L"background-color: #2b2b2b"));
  // This builder is light and the page was made by a dark one, so the palette plays no part in
  // finding a stored page.
  EXPECT_TRUE(builder().SorkuvaiPage(L"தமிழ்").fromStore);

  // Failed requests say so under the word; an answer that does not report
  // success gives the page with its title alone. Neither is stored.
  std::string body;
  int status = 200;
  // The reply reads status and body by reference, so the loop changes the answer by assigning to
  // them.
  m_service.SetOverride([&](const auto&) { return std::optional(Reply(status, body)); });
  const std::wstring unreachable =
      L"<h1>river</h1><div class=\"dictionary-section unreachable\">The Sorkuvai service could not be reached. Check "
      L"the internet connection and try again.</div>";
  // A status of 500 and a body that is not JSON both count as a failed request. An answer that
  // parses but reports no success counts as an answer without entries, which gives the title
  // "Dictionary Entry".
  for (const auto& [code, answer, shown] : std::vector<std::tuple<int, std::string, std::wstring>>{
           {500, "{}", unreachable},
           {200, "not json", unreachable},
           {200, R"({"success": false, "results": {"Sorkuvai": []}})", L"<body><h1>Dictionary Entry</h1></body>"}}) {
    status = code;
    body = answer;
    // Each round looks up the same word, which works because no earlier round stored a page for
    // it.
    const BuiltPage failed = builder().SorkuvaiPage(L"river");
    EXPECT_FALSE(failed.stored) << answer;
    EXPECT_TRUE(Has(failed.html, shown)) << answer;
    EXPECT_EQ(m_local->GetFormattedSorkuvaiForWord(L"river"), L"") << answer;
  }
}

// The word reaches the page as the heading and the service's text as a definition, and each must
// be escaped. The first check covers the whole page, so a raw tag in either place fails it.
TEST_F(PageBuilderTest, AWordCarryingMarkupIsShownAsText) {
  m_service.AddEntry("Online", "<script>", "<script>alert(1)</script>", 8);
  const BuiltPage page = builder().DictionariesPage(L"<script>", L"");
  EXPECT_FALSE(Has(page.html, L"<script>"));
  EXPECT_TRUE(Has(page.html, L"<h1>&lt;script&gt;</h1>"));
  EXPECT_TRUE(Has(page.html, L"&lt;script&gt;alert(1)&lt;/script&gt;"));
}

}  // namespace
}  // namespace velmor::dictapp
