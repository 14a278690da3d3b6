// The look-up URL grammar, as a table.
#include <gtest/gtest.h>

#include "apps/dictionary/app/window/LookupUrl.h"

namespace velmor::dictapp {
namespace {

// Stands in a request's display text between the rest of the search text and its first word.
const wxString kArrow = wxString::FromUTF8("   \xE2\x9E\x99   ");
const wxString kAmma = wxString::FromUTF8("அம்மா");
// The UTF-8 bytes of kAmma: five code points of three bytes each.
const wxString kAmmaEncoded = "%E0%AE%85%E0%AE%AE%E0%AF%8D%E0%AE%AE%E0%AE%BE";

struct Case {
  wxString url;
  bool isLookup;
  std::vector<std::pair<wxString, wxString>> requests;  // word, display
  size_t unexpected = 0;
};

// The decoded value is split at white space: the first piece is the word, the second goes before
// the arrow, and in "  a b c " the third is dropped. An encoded "#" ends the text. An empty value
// still makes one request, with an empty word, whereas a second "=" or bytes that are not UTF-8
// make none. The URL remains a look-up in those cases, as the host alone, compared with case,
// decides that.
TEST(LookupUrlTest, Grammar) {
  const Case cases[] = {
      {"kivramactamildict://lookup?word=" + kAmmaEncoded, true, {{kAmma, kAmma}}},
      // Raw UTF-8 in the URL (as a shell passes it).
      {"kivratamildict://lookup?word=" + kAmma, true, {{kAmma, kAmma}}},
      {"kivratamildict://lookup?word=river%20bank", true, {{"river", "bank" + kArrow + "river"}}},
      {"x://lookup?word=%20%20a%09b%0Ac%20", true, {{"a", "b" + kArrow + "a"}}},
      {"x://lookup?word=a%23b", true, {{"a", "a"}}},
      {"x://lookup?word=a%20%23b", true, {{"a", "a"}}},
      {"x://lookup?word=a#b", true, {{"a", "a"}}},  // the fragment is not part of the query
      {"x://lookup?word=c++", true, {{"c++", "c++"}}},
      {"x://lookup?word=", true, {{"", ""}}},
      {"x://lookup?word=%20%20", true, {{"", ""}}},
      {"x://LOOKUP?word=a", false, {}},
      {"kivramactamildict://action/fromKivraIME", false, {}},
      {"x://lookup?word", true, {}},
      {"x://lookup?word=a=b", true, {}},
      // The URI parser escapes a backslash, so it is text, not an escape.
      {"x://lookup?word=a\\=b", true, {}},
      {"x://lookup?word=a\\&b", true, {{"a\\", "a\\"}}},
      {"x://lookup?from=ime&word=a", true, {{"a", "a"}}, 1},
      {"x://lookup?word=a&word=b%20c&x=1", true, {{"a", "a"}, {"b", "c" + kArrow + "b"}}, 1},
      {"x://lookup?word=%FF%FE", true, {}},  // not UTF-8
      {"x://lookup", true, {}},
  };
  for (const Case& c : cases) {
    const ParsedLookupUrl parsed = ParseLookupUrl(c.url);
    EXPECT_EQ(parsed.isLookup, c.isLookup) << c.url;
    // Turned into pairs so that one comparison covers number, order and content.
    std::vector<std::pair<wxString, wxString>> requests;
    for (const LookupRequest& request : parsed.requests) requests.emplace_back(request.word, request.display);
    EXPECT_EQ(requests, c.requests) << c.url;
    // Only the count is compared here; the next test checks a name and its value.
    EXPECT_EQ(parsed.unexpected.size(), c.unexpected) << c.url;
  }
}

TEST(LookupUrlTest, TheWordAsItStoodAndDecoded) {
  // The word is kept both raw and decoded, while another parameter is kept decoded: "%41" is
  // reported as "A".
  const ParsedLookupUrl parsed = ParseLookupUrl("x://lookup?other=%41&word=" + kAmmaEncoded);
  // ASSERT, because the next lines index the first element.
  ASSERT_EQ(parsed.words.size(), 1u);
  EXPECT_EQ(parsed.words[0].first, kAmmaEncoded);
  EXPECT_EQ(parsed.words[0].second, kAmma);
  ASSERT_EQ(parsed.unexpected.size(), 1u);
  EXPECT_EQ(parsed.unexpected[0], std::make_pair(wxString("other"), wxString("A")));
  EXPECT_EQ(parsed.host, "lookup");
}

// The scheme alone counts, compared with case, so the action URL is accepted here although it is
// no look-up.
TEST(LookupUrlTest, TheProgramsOwnSchemes) {
  EXPECT_TRUE(IsDictionaryUrl("kivratamildict://lookup?word=a"));
  EXPECT_TRUE(IsDictionaryUrl("kivramactamildict://lookup?word=a"));
  EXPECT_TRUE(IsDictionaryUrl("kivramactamildict://action/fromKivraIME"));
  EXPECT_FALSE(IsDictionaryUrl("KIVRATAMILDICT://lookup?word=a"));
  EXPECT_FALSE(IsDictionaryUrl("https://lookup?word=a"));
  EXPECT_FALSE(IsDictionaryUrl(""));
}

}  // namespace
}  // namespace velmor::dictapp
