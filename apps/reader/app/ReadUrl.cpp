/*
 * Turns a URL into an action and its value in two stages. ParseReadUrl checks the host, then
 * splits the query while it is still percent-encoded, and hands only the value of the first usable
 * pair to PercentDecode. The action starts as Ignore and changes only for a known key, so the
 * early returns with a warning leave the URL ignored.
 */
#include "apps/reader/app/ReadUrl.h"

#include <wx/arrstr.h>
#include <wx/uri.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "apps/reader/app/ReaderLog.h"
#include "shared/text/StringConvert.h"

namespace velmor::reader {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%" with two hexadecimal digits is a byte; anything else stays as it is.
std::optional<wxString> PercentDecode(const wxString& encoded) {
  const std::string in = encoded.utf8_string();
  std::string bytes;
  for (std::size_t i = 0; i < in.size(); ++i) {
    // Both digits must be there: "%4" at the end is copied as it stands, while "%41" gives 4 * 16
    // + 1 = 65, the letter "A".
    if (in[i] == '%' && i + 2 < in.size()) {
      const int high = HexDigit(in[i + 1]), low = HexDigit(in[i + 2]);
      if (high >= 0 && low >= 0) {
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    bytes += in[i];
  }
  // UTF-8 is checked only once all bytes are gathered, since one character can span several
  // escapes: "%E0%AE%85" is three bytes but one character.
  try {
    return wxString(text::utf8ToWstring(bytes));
  } catch (const std::range_error&) {
    return std::nullopt;
  }
}

}  // namespace

ReadUrl ParseReadUrl(const wxString& url) {
  ReadUrl result;
  log::Debug(kReaderLog, [&] { return wxString::Format("URL in HandleCustomURL: '%s'", url).utf8_string(); });
  const wxURI uri(url);
  log::Debug(kReaderLog, [&] { return wxString::Format("Received URL: '%s'", uri.BuildURI()).utf8_string(); });
  const wxString host = uri.GetServer();
  const wxString query = uri.GetQuery();
  log::Debug(kReaderLog, [&] { return wxString::Format("Host: '%s'", host).utf8_string(); });
  log::Debug(kReaderLog, [&] { return wxString::Format("Query: '%s'", query).utf8_string(); });
  if (host != "read") {
    result.warning = wxString::Format("Unexpected URL host: %s", host);
    return result;
  }
  for (const wxString& part : wxSplit(query, '&')) {
    const wxArrayString pair = wxSplit(part, '=');
    // An "=" inside a value must arrive as "%3D": "text=a=b" makes three pieces and is skipped.
    if (pair.size() != 2) continue;
    const wxString& key = pair[0];
    log::Debug(kReaderLog,
               [&] { return wxString::Format("key='%s', encodedValue: '%s'", key, pair[1]).utf8_string(); });
    // Decoding comes after both splits, so "%26" in a value becomes "&" without ending the pair.
    const auto value = PercentDecode(pair[1]);
    if (!value) {
      result.warning = wxString::Format("The value of '%s' in the URL is not UTF-8 text", key);
      return result;
    }
    log::Debug(kReaderLog, [&] { return wxString("   decodedValue: " + *value).utf8_string(); });
    if (key == "file") {
      result.action = ReadUrl::Action::LoadFile;
    } else if (key == "text") {
      result.action = ReadUrl::Action::SetText;
    } else {
      // The value may be someone's text: only the debug log shows it.
      result.warning = log::DebugOn(kReaderLog)
                           ? wxString::Format("Received unexpected parameter: '%s' = '%s'", key, *value)
                           : wxString::Format("Received unexpected parameter: '%s'", key);
      return result;
    }
    result.value = *value;
    return result;
  }
  return result;
}

}  // namespace velmor::reader
