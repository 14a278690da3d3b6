// The command line (an optional URL, "--selection"), the hand-over message
// and the selection entry point's text.
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <optional>
#include <string>
#include <vector>

#include "shared/app/HandOverMessage.h"
#include "shared/app/LaunchRequest.h"
#include "shared/app/SelectionText.h"
#include "testing/gui_test_support.h"

namespace {

using velmor::app::DecodeHandOver;
using velmor::app::EncodeHandOver;
using velmor::app::HandOverFor;
using velmor::app::HandOverMessage;
using velmor::app::LaunchRequest;
using velmor::app::ParseLaunchCommandLine;
using velmor::app::ReadSelectionText;

// Builds the argument array as main receives it: the program's name first and a null pointer last.
// The null is not counted, so one argument makes three entries and a count of 2.
std::optional<LaunchRequest> Parse(const std::vector<wxString>& arguments, bool withSelection,
                                   wxString* usage = nullptr) {
  std::vector<const wxChar*> argv = {wxT("/usr/bin/program")};
  for (const wxString& argument : arguments) argv.push_back(argument.wc_str());
  argv.push_back(nullptr);
  return ParseLaunchCommandLine(static_cast<int>(argv.size()) - 1, argv.data(), withSelection, usage);
}

// Runs a table of command lines through the parser, with the selection entry point switched on or
// off for each. Refused lines must also leave a usage text.
TEST(LaunchCommandLine, UrlAndSelection) {
  const wxString tamilUrl = wxString::FromUTF8("kivratamildict://lookup?word=அம்மா");
  struct Case {
    std::vector<wxString> arguments;
    bool withSelection;
    // An empty optional stands for a refusal, which differs from an accepted line with an empty
    // URL, as the first case shows.
    std::optional<std::pair<wxString, bool>> expected;  // url, selection; nothing: refused
  };
  const Case cases[] = {
      {{}, true, {{"", false}}},
      {{"kivratamildict://lookup?word=x"}, false, {{"kivratamildict://lookup?word=x", false}}},
      {{tamilUrl}, true, {{tamilUrl, false}}},
      {{"tarnelmacreader://read?text=a b"}, true, {{"tarnelmacreader://read?text=a b", false}}},
      {{"--selection"}, true, {{"", true}}},
      {{"--selection", "x://y"}, true, {{"x://y", true}}},
      {{"--selection"}, false, std::nullopt},  // a program without the entry point
      {{"a://1", "b://2"}, true, std::nullopt},
      {{"-u"}, true, std::nullopt},
      {{"--Selection"}, true, std::nullopt},
  };
  for (const Case& c : cases) {
    wxString usage;
    const auto parsed = Parse(c.arguments, c.withSelection, &usage);
    SCOPED_TRACE(c.arguments.empty() ? wxString("(none)") : c.arguments[0]);
    // ASSERT, not EXPECT: the lines below dereference `expected`, which must not happen when only
    // one of the two has a value.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << usage;
    if (!parsed) {
      EXPECT_NE(usage.find("Usage"), wxString::npos) << usage;
      continue;
    }
    EXPECT_EQ(parsed->url, c.expected->first);
    EXPECT_EQ(parsed->selection, c.expected->second);
  }
}

TEST(HandOverMessage, WireForm) {
  // The Tamil text with a line break checks that neither is changed on the way, and the empty URL
  // that it comes back as a URL and not as an activation.
  const HandOverMessage messages[] = {
      HandOverMessage::Activate(),
      HandOverMessage::Url("kivratamildict://lookup?word=x"),
      HandOverMessage::Text(wxString::FromUTF8("வணக்கம் உலகம்\nsecond line")),
      HandOverMessage::Url(""),
  };
  for (const auto& message : messages) {
    const auto decoded = DecodeHandOver(EncodeHandOver(message));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(*decoded == message) << EncodeHandOver(message);
  }
  EXPECT_EQ(EncodeHandOver(HandOverMessage::Url(wxString::FromUTF8("x://அ"))), "Ux://\xE0\xAE\x85");
  // Bytes that are no message.
  for (const std::string& bytes : {std::string(), std::string("Xabc"), std::string("Aextra"),
                                   std::string("U\xE0\xAE", 3), std::string("Tbad\xFF"), std::string("Ua\0b", 4)}) {
    // In turn: no bytes, an unknown kind, bytes after an activation, a UTF-8 sequence cut short, a
    // byte that UTF-8 does not allow, and a NUL inside the text. The last needs its explicit
    // length of 4, or the string would end at the NUL.
    EXPECT_FALSE(DecodeHandOver(bytes).has_value()) << bytes;
  }
}

TEST(HandOverMessage, FromTheCommandLine) {
  EXPECT_TRUE(HandOverFor({"kivratamildict://lookup?word=x", false}) ==
              HandOverMessage::Url("kivratamildict://lookup?word=x"));
  // A default request, with neither URL nor selection, only brings the running copy forward.
  EXPECT_TRUE(HandOverFor({}) == HandOverMessage::Activate());
}

TEST(SelectionText, ThePrimarySelectionFirstThenTheClipboard) {
  const wxString selected = wxString::FromUTF8("தமிழ் selected");
  const wxString copied = wxString::FromUTF8("நகல் copied");
  // The two places get different texts, so the result shows which one was read.
  velmor::testing::OfferText(copied, false);
  velmor::testing::OfferText(selected, true);
  EXPECT_EQ(ReadSelectionText(), selected);
  // HandOverFor reads the selection itself when the request's flag is set.
  EXPECT_TRUE(HandOverFor({"", true}) == HandOverMessage::Text(selected));

  // No selection: the clipboard's text.
  wxTheClipboard->UsePrimarySelection(true);
  // Acts on the primary selection alone because of the switch above; the clipboard must keep
  // `copied` for the check below.
  wxTheClipboard->Clear();
  wxTheClipboard->UsePrimarySelection(false);
  EXPECT_EQ(ReadSelectionText(), copied);
}

}  // namespace
