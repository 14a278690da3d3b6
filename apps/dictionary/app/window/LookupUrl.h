// Look-up URLs: "<scheme>://lookup?word=<percent-encoded UTF-8>", as the
// input method and other programs open them, and which URLs the program
// takes from the command line and from a later copy.
#pragma once

#include <wx/string.h>

#include <vector>

namespace velmor::dictapp {

// One look-up a URL asks for: the word, and the heading of its page.
struct LookupRequest {
  wxString word;     // first token of the value (empty when there is none)
  wxString display;  // "<second>   ➙   <first>" with a second token, else the word
};

struct ParsedLookupUrl {
  wxString host;
  wxString query;
  bool isLookup = false;  // the host is exactly "lookup"
  // One request per "word" parameter, in order; the last one is shown.
  std::vector<LookupRequest> requests;
  // Parameters with another key, as (key, decoded value).
  std::vector<std::pair<wxString, wxString>> unexpected;
  // Keys of parameters whose value is not UTF-8 (skipped).
  std::vector<wxString> undecodable;
  // Each "word" parameter's value as it stood in the URL, and decoded.
  std::vector<std::pair<wxString, wxString>> words;
};

// Parses a look-up URL: the host must be "lookup"; the query's parameters
// are split at "&" and each at "=" (a backslash before either keeps it as
// text), and only parameters of exactly two parts count; a "word" value is
// percent-decoded as UTF-8 ("+" stays), cut before its first "#" and split
// into tokens at blanks, tabs and line ends.
ParsedLookupUrl ParseLookupUrl(const wxString& url);

// The heading of a look-up of `first` with an optional `second` word.
wxString LookupDisplayText(const wxString& first, const wxString& second);

// True for the URLs the program acts on when they come from outside (its
// command line, a later copy): those of its own schemes, "kivratamildict://"
// and "kivramactamildict://" (the one the other programs of the suite open).
bool IsDictionaryUrl(const wxString& url);

}  // namespace velmor::dictapp
