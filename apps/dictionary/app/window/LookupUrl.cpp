/*
 * Takes look-up URLs apart into the words to search and the texts to show for them. Parameters
 * that cannot be used as words are collected separately or skipped, so one bad parameter does not
 * stop the rest.
 */
#include "apps/dictionary/app/window/LookupUrl.h"

#include <wx/arrstr.h>
#include <wx/tokenzr.h>
#include <wx/uri.h>

#include "shared/dialogs/WxPathHelpers.h"

namespace velmor::dictapp {

wxString LookupDisplayText(const wxString& first, const wxString& second) {
  if (second.empty()) return first;
  return second + wxString::FromUTF8("   \xE2\x9E\x99   ") + first;
}

ParsedLookupUrl ParseLookupUrl(const wxString& url) {
  ParsedLookupUrl parsed;
  const wxURI uri(url);
  parsed.host = uri.GetServer();
  parsed.query = uri.GetQuery();
  parsed.isLookup = parsed.host == "lookup";
  if (!parsed.isLookup) return parsed;

  for (const wxString& parameter : wxSplit(parsed.query, '&', '\\')) {
    const wxArrayString parts = wxSplit(parameter, '=', '\\');
    // Skips anything but one name and one value: "word" has one part, "word=a=b" three.
    if (parts.size() != 2) continue;
    // The escapes are decoded as UTF-8; a value that is not UTF-8 decodes
    // to nothing.
    const wxString decoded = wxURI::Unescape(parts[1]);
    // An empty result from a non-empty value means the decoding failed; "word=" is merely empty
    // and goes on.
    if (decoded.empty() && !parts[1].empty()) {
      parsed.undecodable.push_back(parts[0]);
      continue;
    }
    if (parts[0] != "word") {
      parsed.unexpected.emplace_back(parts[0], decoded);
      continue;
    }
    parsed.words.emplace_back(parts[1], decoded);
    // Runs of blanks count as one separator, and words after the second are ignored.
    wxStringTokenizer tokens(dialogs::ExtractWordFromString(decoded), " \t\r\n", wxTOKEN_STRTOK);
    const wxString first = tokens.HasMoreTokens() ? tokens.GetNextToken() : wxString();
    const wxString second = tokens.HasMoreTokens() ? tokens.GetNextToken() : wxString();
    parsed.requests.push_back({first, LookupDisplayText(first, second)});
  }
  return parsed;
}

// Compares the scheme only, and case-sensitively; the host is left to ParseLookupUrl().
bool IsDictionaryUrl(const wxString& url) {
  return url.StartsWith("kivratamildict://") || url.StartsWith("kivramactamildict://");
}

}  // namespace velmor::dictapp
