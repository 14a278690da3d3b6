// The result pages' HTML: golden fragments of each builder in both palettes,
// the lexicon's clean-ups and numbering, and texts shown as text.
#include <gtest/gtest.h>

#include "apps/dictionary/app/model/DictionaryPages.h"
#include "apps/dictionary/app/tests/page_text.h"

namespace velmor::dictapp {
namespace {

// The start of a page up to its open style element, without white space between the tags. The
// placeholder test also uses it to compare a complete page.
const std::wstring kHead =
    L"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
    L"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"><style>";

// Returns what stands between the body tags; 6 is the length of "<body>". A page without them
// gives "(no body)", so the comparison fails with a readable text.
std::wstring BodyOf(const std::wstring& page) {
  const size_t start = page.find(L"<body>");
  const size_t end = page.rfind(L"</body></html>");
  if (start == std::wstring::npos || end == std::wstring::npos) return L"(no body)";
  return page.substr(start + 6, end - start - 6);
}

// The closing mark includes the end of the head and the start of the body, so a sheet that is not
// followed directly by the body gives "(no style)". 7 is the length of "<style>".
std::wstring StyleOf(const std::wstring& page) {
  const size_t start = page.find(L"<style>");
  const size_t end = page.find(L"</style></head><body>");
  if (start == std::wstring::npos || end == std::wstring::npos) return L"(no style)";
  return page.substr(start + 7, end - start - 7);
}

// The braces rely on the order of SorkuvaiEntry's members: word, transliteration, part of speech,
// definitions.
dictdata::SorkuvaiEntry Entry(std::wstring word, std::wstring transliteration, std::wstring partOfSpeech,
                              std::vector<dictdata::SorkuvaiEntry::Definition> definitions) {
  return {std::move(word), std::move(transliteration), std::move(partOfSpeech), std::move(definitions)};
}

// The list named "Nothing yet in this list" is left out although it has a definition, so its name
// decides. "Online" has one empty text and still gets its section and the number 1.
TEST(DictionariesPage, SectionsNumberTheirDefinitionsAndSkipThePlaceholderList) {
  const DefinitionsMap definitions = {
      {L"English-Tamil Glossary", {L"ரத்து", L"விலக்கு"}},
      {L"Nothing yet in this list", {L"never shown"}},
      {L"Online", {L""}},
  };
  const std::wstring page = DictionaryPages(false).CreateHtmlContent(L"cancel", definitions);
  // A reverse search from position 0 can match only at the start, so this checks that the page
  // begins with kHead.
  EXPECT_EQ(page.rfind(kHead, 0), 0u);
  // The whole body is compared, so an extra tag, a changed order or white space between tags fails
  // the test.
  EXPECT_EQ(BodyOf(page),
            L"<h1>cancel</h1>"
            L"<div class=\"dictionary-section\"><h2 class=\"dictionary-name\">English-Tamil Glossary</h2>"
            L"<div class=\"definitions-list\">"
            L"<div class=\"definition\"><span class=\"definition-number\">1.</span>"
            L"<span class=\"definition-text\">ரத்து</span></div>"
            L"<div class=\"definition\"><span class=\"definition-number\">2.</span>"
            L"<span class=\"definition-text\">விலக்கு</span></div></div></div>"
            L"<div class=\"dictionary-section\"><h2 class=\"dictionary-name\">Online</h2>"
            L"<div class=\"definitions-list\">"
            L"<div class=\"definition\"><span class=\"definition-number\">1.</span>"
            L"<span class=\"definition-text\"></span></div></div></div>");
  // A dictionary without definitions keeps its heading and an empty list;
  // no dictionary at all leaves the heading alone.
  EXPECT_EQ(BodyOf(DictionaryPages(false).CreateHtmlContent(L"x", {{L"Empty", {}}})),
            L"<h1>x</h1><div class=\"dictionary-section\"><h2 class=\"dictionary-name\">Empty</h2>"
            L"<div class=\"definitions-list\"></div></div>");
  EXPECT_EQ(BodyOf(DictionaryPages(true).CreateHtmlContent(L"x", {})), L"<h1>x</h1>");
}

// Each rule is compared as a whole, so a change of spacing or property order in the sheet fails
// here too and must be made in both places.
TEST(DictionariesPage, PalettesColourTheStyleSheet) {
  struct Case {
    bool dark;
    const wchar_t *background, *text, *accent, *section;
  };
  for (const Case& c : {Case{false, L"white", L"black", L"#C17A3A", L"#f5f5f5"},
                        Case{true, L"#2b2b2b", L"#e0e0e0", L"#D68C45", L"#424242"}}) {
    // The definitions can be empty because only the style sheet is read.
    const std::wstring style = StyleOf(DictionaryPages(c.dark).CreateHtmlContent(L"x", {}));
    // Turned into strings so that they can be joined with the literals below.
    const std::wstring bg = c.background, text = c.text, accent = c.accent, section = c.section;
    EXPECT_TRUE(Has(style, L"body { background-color: " + bg + L"; color: " + text +
                               L"; font-family: Arial, sans-serif; line-height: 1.6; margin: 0; padding: 20px; "
                               L"transition: background-color 0.3s, color 0.3s }"))
        << c.dark;
    // The accent colour is used for this border, the definition numbers and the scrollbar thumb,
    // and each use is checked on its own.
    EXPECT_TRUE(Has(style,
                    L"h1 { font-family: 'Tamil Sangam MN', 'Kivra Brelquine New', Arial, sans-serif; "
                    L"font-size: 28px; margin-bottom: 20px; border-bottom: 2px solid " +
                        accent + L"; padding-bottom: 10px; transition: border-color 0.3s }"));
    EXPECT_TRUE(Has(style, L".dictionary-section { margin-bottom: 30px; background-color: " + section +
                               L"; border-radius: 8px; padding: 15px; box-shadow: 0 2px 4px rgba(0,0,0,0.1) }"));
    EXPECT_TRUE(Has(style,
                    L".definition { font-family: 'Tamil Sangam MN', 'Kivra Zorvik New', 'Kivra Brelquine "
                    L"New', 'Times New Roman', serif; font-size: 16px; margin-bottom: 10px; padding: 8px; "
                    L"border-radius: 5px; transition: background-color 0.3s; display: flex; "
                    L"padding-left: 35px }"));
    // The margin of -35px takes back the left padding of .definition, so the number starts at the
    // left edge of the box. Its width of 25px and right margin of 5px then put the text at 30px.
    // Change these values together.
    EXPECT_TRUE(Has(style, L".definition-number { font-weight: bold; color: " + accent +
                               L"; flex-shrink: 0; width: 25px; margin-left: -35px; margin-right: 5px }"));
    // The rules in the media block follow each other without white space, as in "}h1".
    EXPECT_TRUE(Has(style,
                    L"@media (max-width: 600px) { body { padding: 10px }h1 { font-size: 24px }"
                    L".dictionary-name { font-size: 18px }.definition { font-size: 14px } }"));
    // The thumb's border takes the page background and its fill the accent, so swapped colours
    // would show here.
    EXPECT_TRUE(Has(style, L"::-webkit-scrollbar-thumb { background-color: " + accent +
                               L"; border-radius: 6px; border: 3px solid " + bg + L" }"));
  }
}

// The word, the dictionary name and the definition are three separate ways into the page, and each
// carries markup of its own, including both kinds of quotes and an ampersand.
TEST(DictionariesPage, MarkupInAnyTextIsShownAsText) {
  const std::wstring page = DictionaryPages(false).CreateHtmlContent(
      L"<script>alert('x')</script>", {{L"<b>Dict</b>", {L"a & b <img src=x onerror=\"go()\">"}}});
  EXPECT_FALSE(Has(page, L"<script>"));
  EXPECT_FALSE(Has(page, L"<img"));
  // The exact entities also rule out escaping twice, which would turn "&lt;" into "&amp;lt;".
  EXPECT_TRUE(Has(page, L"<h1>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;</h1>"));
  EXPECT_TRUE(Has(page, L">&lt;b&gt;Dict&lt;/b&gt;</h2>"));
  EXPECT_TRUE(Has(page, L">a &amp; b &lt;img src=x onerror=&quot;go()&quot;&gt;</span>"));
}

TEST(SorkuvaiPage, MeaningsAndEntriesWithTheirPositions) {
  // Of the seven items in list1 three remain: the empty text, the second "mother", the number 7
  // and the null are dropped. The order is kept, and the markup in the last item is escaped.
  const nlohmann::json answer = {
      {"success", true},
      {"results",
       {{"Sorkuvai",
         {{{"tamilWord", "அம்மா"}, {"list1", {"mother", "", "mother", 7, "mom", nullptr, "<i>dam</i>"}}}}}}}};
  // The first entry carries the markers to be removed, the second has no definitions, and the
  // third shows that the numbering still counts the second. The fourth text of a definition, here
  // "source", does not appear on the page.
  const std::vector<dictdata::SorkuvaiEntry> entries = {
      Entry(L"அம்மா", L"ammā, n.;", L"<myfirstfont_13>பெ.</myfirstfont_13><Three_Space>",
            {{L"<Italics>தாய்</Italics>", L"mother", L"<Italics>அம்மா வந்தாள்</Italics>", L"source"},
             {L"பெண்", L"woman", L"", L""}}),
      Entry(L"அம்மை", L"ammai", L"n.", {}),
      Entry(L"அம்மன்", L"amman", L"n.", {{L"தெய்வம்", L"goddess", L"", L""}}),
  };
  const std::wstring page = DictionaryPages(false).FormatSorkuvaiContent(answer, entries);
  // The title keeps "n.;" and loses only the comma, while the entry header shows "ammā n". The
  // part of speech loses its markers but keeps its full stop. The second definition has an empty
  // example and so gets no example div.
  EXPECT_EQ(BodyOf(page),
            L"<h1>அம்மா (ammā n.;)</h1>"
            L"<div class=\"dictionary-section\"><h2 class=\"dictionary-name\">பொதுவெளிச் சொற்கள்</h2>"
            L"<div class=\"meanings-wrap\"><div class=\"all-meanings\">mother, mom, &lt;i&gt;dam&lt;/i&gt;</div>"
            L"</div></div>"
            L"<div class=\"dictionary-section\"><h2 class=\"dictionary-name\">செந்தமிழ்ச் சொற்பிறப்பியல் அகரமுதலி</h2>"
            L"<div class=\"lexicon-entry\"><div class=\"entry-header\"><span class=\"tamil-word\">அம்மா</span>"
            L"<sup>1</sup><span class=\"transliteration\">ammā n</span> <span class=\"part-of-speech\">பெ.</span>"
            L"</div>"
            L"<div class=\"definition\"><div class=\"definition-number\">1.</div><div class=\"definition-content\">"
            L"<div class=\"tamil-text\">தாய்</div><div class=\"english-text\">mother</div>"
            L"<div class=\"example\">அம்மா வந்தாள்</div></div></div>"
            L"<div class=\"definition\"><div class=\"definition-number\">2.</div><div class=\"definition-content\">"
            L"<div class=\"tamil-text\">பெண்</div><div class=\"english-text\">woman</div></div></div>"
            L"</div>"
            L"<div class=\"lexicon-entry\"><div class=\"entry-header\"><span class=\"tamil-word\">அம்மன்</span>"
            L"<sup>3</sup><span class=\"transliteration\">amman</span> <span class=\"part-of-speech\">n.</span>"
            L"</div>"
            L"<div class=\"definition\"><div class=\"definition-number\">1.</div><div class=\"definition-content\">"
            L"<div class=\"tamil-text\">தெய்வம்</div><div class=\"english-text\">goddess</div></div></div>"
            L"</div></div>");
}

// Meanings are shown only when success is the boolean true and the first element of the Sorkuvai
// array has an array named list1. The rows break these conditions in turn, and none may throw or
// spoil the rest of the page.
TEST(SorkuvaiPage, AnswersOfOtherShapesGiveNoMeanings) {
  const DictionaryPages pages(false);
  const std::vector<dictdata::SorkuvaiEntry> one = {Entry(L"அ", L"a", L"", {{L"t", L"e", L"", L""}})};
  // This element would give the meaning "m" if it were accepted, so a missing section shows that
  // the answer was refused.
  const nlohmann::json withList = {{"list1", {"m"}}};
  // In nlohmann's braces a list of pairs that each start with a string becomes an object and other
  // lists become arrays, so an empty array or object has to be named with array() or object().
  const nlohmann::json answers[] = {
      "",                                                                                      // a failed request
      {{"success", "true"}, {"results", {{"Sorkuvai", {withList}}}}},                          // not the value true
      {{"success", 1}, {"results", {{"Sorkuvai", {withList}}}}},                               //
      {{"success", true}, {"results", {{"Sorkuvai", {{{"list1", "m"}}}}}}},                    // list1 not an array
      {{"success", true}, {"results", {{"Sorkuvai", nlohmann::json::array()}}}},               // no element
      {{"success", true}, {"results", {{"Other", {withList}}}}},                               // no lexicon
      {{"success", true}, {"results", {{"Sorkuvai", {nlohmann::json::object(), withList}}}}},  // not the first
  };
  for (const nlohmann::json& answer : answers) {
    const std::wstring body = BodyOf(pages.FormatSorkuvaiContent(answer, one));
    EXPECT_FALSE(Has(body, L"all-meanings")) << answer.dump();
    // The title comes from the entry and not from the answer, so it must be there whatever the
    // answer looks like.
    EXPECT_TRUE(Has(body, L"<h1>அ (a)</h1>")) << answer.dump();
  }
  // No entries: the title alone.
  EXPECT_EQ(BodyOf(pages.FormatSorkuvaiContent("", {})), L"<h1>Dictionary Entry</h1>");
  // Meanings without entries.
  EXPECT_EQ(BodyOf(pages.FormatSorkuvaiContent(
                {{"success", true}, {"results", {{"Sorkuvai", {{{"list1", {"one", "two"}}}}}}}}, {})),
            L"<h1>Dictionary Entry</h1><div class=\"dictionary-section\"><h2 class=\"dictionary-name\">"
            L"பொதுவெளிச் சொற்கள்</h2><div class=\"meanings-wrap\"><div class=\"all-meanings\">one, two</div>"
            L"</div></div>");
}

// The page background, the text and the definition numbers follow the palette. The colours of the
// Tamil word, transliteration, part of speech and English text are the same in both, so those
// checks do not depend on dark.
TEST(SorkuvaiPage, TheSheetKeepsTheLexiconColoursInBothPalettes) {
  for (const bool dark : {false, true}) {
    // Without meanings and entries the page still carries its full style sheet.
    const std::wstring style = StyleOf(DictionaryPages(dark).FormatSorkuvaiContent("", {}));
    EXPECT_TRUE(Has(style, dark ? L"body { background-color: #2b2b2b; color: #e0e0e0;"
                                : L"body { background-color: white; color: black;"));
    // The first literal is made a string because two literals cannot be joined with "+".
    EXPECT_TRUE(Has(style, std::wstring(L".definition-number { font-weight: bold; color: ") +
                               (dark ? L"#D68C45" : L"#C17A3A") +
                               L"; flex-shrink: 0; width: 25px; margin-right: 10px }"));
    EXPECT_TRUE(Has(style,
                    L".tamil-word { color: #e53935; font-weight: bold; font-size: 20px; font-family: "
                    L"'Tamil Sangam MN', 'Kivra Brelquine New', Arial, sans-serif }"));
    EXPECT_TRUE(Has(style, L".transliteration { color: #1976D2; font-style: italic; margin-left: 5px }"));
    EXPECT_TRUE(Has(style, L".part-of-speech { color: #388E3C; margin-left: 5px }"));
    EXPECT_TRUE(Has(style,
                    L".english-text { color: #1976D2; font-style: italic; margin-bottom: 8px; "
                    L"padding-left: 15px }"));
    // The second brace closes the enclosing block, so this must stay the last rule in it.
    EXPECT_TRUE(Has(style, L".all-meanings { font-size: 14px } }"));
    // The 35px indent goes with the negative number margin of the Dictionaries sheet. Here the
    // number has no such margin, so the indent would push the definitions to the right.
    EXPECT_FALSE(Has(style, L"padding-left: 35px"));
  }
}

TEST(SorkuvaiPage, EntryTextsAreShownAsText) {
  // Only the known markers are removed. "<Italics>" around the image tag disappears, while "<u>"
  // is not one of them and has to come out escaped, like the tags in the word and the
  // transliteration.
  const std::vector<dictdata::SorkuvaiEntry> entries = {
      Entry(L"<script>x()</script>", L"t<b>", L"<u>n</u>", {{L"<Italics><img src=y></Italics>", L"&", L"\"", L""}})};
  // The empty answer gives no meanings, so the texts checked below come from the entry alone.
  const std::wstring page = DictionaryPages(false).FormatSorkuvaiContent("", entries);
  EXPECT_FALSE(Has(page, L"<script>"));
  EXPECT_FALSE(Has(page, L"<img"));
  EXPECT_FALSE(Has(page, L"<u>"));
  EXPECT_TRUE(Has(page, L"<h1>&lt;script&gt;x()&lt;/script&gt; (t&lt;b&gt;)</h1>"));
  // The image tag shows the order of the steps: the markers around it are gone, and what was left
  // was then escaped.
  EXPECT_TRUE(Has(page, L"<div class=\"tamil-text\">&lt;img src=y&gt;</div><div class=\"english-text\">&amp;</div>"));
}

// The placeholder is made without a DictionaryPages object, so the appearance is passed in. Its
// light colours, #f0f0f0 and #333333, differ from the white and black of the result pages, while
// its dark ones are the same as theirs.
TEST(PlaceholderPage, CentredTextInTheAppearancesColours) {
  EXPECT_EQ(DictionaryPages::CreateBlankHtmlContent(false),
            kHead +
                L"body { background-color: #f0f0f0; margin: 0; padding: 0; height: 100vh; display: flex; "
                L"justify-content: center; align-items: center; font-family: Arial, sans-serif; color: #333333 }"
                L"</style></head><body><div>Select a word to see its definition</div></body></html>");
  // The light page was compared in full, so for the dark one only the two colours are checked.
  const std::wstring dark = DictionaryPages::CreateBlankHtmlContent(true);
  EXPECT_TRUE(Has(dark, L"background-color: #2b2b2b;"));
  EXPECT_TRUE(Has(dark, L"color: #e0e0e0 }"));
}

}  // namespace
}  // namespace velmor::dictapp
