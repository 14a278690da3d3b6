// The reader's URL form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "apps/reader/app/ReadUrl.h"
#include "testing/captured_log.h"

namespace velmor::reader {

namespace {

using Action = ReadUrl::Action;

TEST(ParseReadUrl, TheFormsOfTheReadHost) {
  // An empty warning means that none may be given, so some URLs are ignored silently. Ignored URLs
  // must also leave the value empty.
  const struct {
    const char* url;
    Action action;
    const char* value;
    const char* warning;
  } cases[] = {
      // A percent-encoded Tamil sentence.
      {"tarnelmacreader://read?text=%E0%AE%85%E0%AE%AE%E0%AF%8D%E0%AE%AE%E0%AE%BE%20%E0%AE%B5%E0%AE%BE.",
       Action::SetText, "அம்மா வா.", ""},
      {"tarnelmacreader://read?text=அம்மா", Action::SetText, "அம்மா", ""},
      {"tarnelmacreader://read?text=1+2%3D3", Action::SetText, "1+2=3", ""},
      {"tarnelmacreader://read?text=line%0Atwo", Action::SetText, "line\ntwo", ""},
      {"tarnelmacreader://read?text=", Action::SetText, "", ""},
      {"tarnelmacreader://read?file=/home/u/My%20Notes.txt", Action::LoadFile, "/home/u/My Notes.txt", ""},
      {"any-scheme://read?text=abc", Action::SetText, "abc", ""},
      // The first part of two pieces decides; parts before it are skipped.
      {"tarnelmacreader://read?x&text=abc&file=/etc/passwd", Action::SetText, "abc", ""},
      {"tarnelmacreader://read?a=1&text=abc", Action::Ignore, "", "Received unexpected parameter: 'a'"},
      {"tarnelmacreader://read?text=a=b", Action::Ignore, "", ""},
      // A backslash reaches the split as "%5C" and escapes nothing.
      {"tarnelmacreader://read?text=a\\=b", Action::Ignore, "", ""},
      {"tarnelmacreader://read?text=a\\&b", Action::SetText, "a\\", ""},
      {"tarnelmacreader://read", Action::Ignore, "", ""},
      {"tarnelmacreader://action/fromKivraIME", Action::Ignore, "", "Unexpected URL host: action"},
      {"tarnelmacreader://other?text=abc", Action::Ignore, "", "Unexpected URL host: other"},
      {"not a url", Action::Ignore, "", "Unexpected URL host: "},
      {"tarnelmacreader://read?text=%FF%FE", Action::Ignore, "", "The value of 'text' in the URL is not UTF-8 text"},
      // A lone "%" stays.
      {"tarnelmacreader://read?text=100%25%20and%", Action::SetText, "100% and%", ""},
  };
  // Splitting comes before decoding: in "text=1+2%3D3" the encoded sign is part of the value and
  // gives "1+2=3", while a bare one in "text=a=b" makes three pieces and the URL is ignored. A
  // plus sign stays a plus, and the scheme is not checked.
  for (const auto& c : cases) {
    // Some of the URLs hold bare Tamil letters, so they are converted explicitly as UTF-8 rather
    // than by the current locale.
    const ReadUrl parsed = ParseReadUrl(wxString::FromUTF8(c.url));
    EXPECT_EQ(parsed.action, c.action) << c.url;
    EXPECT_EQ(parsed.value.utf8_string(), c.value) << c.url;
    EXPECT_EQ(parsed.warning.utf8_string(), c.warning) << c.url;
  }
}

// The table above expects the same URL to give the parameter's name alone. The value may be the
// user's own text, so it appears only while debugging.
TEST(ParseReadUrl, TheUnexpectedValueIsLoggedOnlyWithDebugOn) {
  // Must exist before the parse, because the debug setting decides how the warning is worded.
  velmor::testing::CapturedLog debugging(/*debug=*/true);
  EXPECT_EQ(ParseReadUrl("tarnelmacreader://read?a=1&text=abc").warning, "Received unexpected parameter: 'a' = '1'");
}

}  // namespace

}  // namespace velmor::reader
