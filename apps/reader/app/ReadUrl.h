// The reader's URL form: host "read" with one query pair, "text" (the text
// to read, percent-encoded UTF-8) or "file" (the path of a text file to
// load), for example tarnelmacreader://read?text=%E0%AE%85.
#pragma once

#include <wx/string.h>

namespace velmor::reader {

struct ReadUrl {
  enum class Action { Ignore, LoadFile, SetText };
  Action action = Action::Ignore;
  // The decoded value: the path or the text.
  wxString value;
  // Why the URL is ignored, for the log; empty when there is nothing to say
  // (a URL without a usable pair, such as the suite's launch URL's).
  wxString warning;
};

// The query is split at "&" and each part at "="; the first part of exactly
// two pieces is used, the others are skipped. (The split would let a
// backslash escape a separator, but the URL parser has already written every
// backslash as "%5C", so none does.) Its value is percent-decoded ("+" stays "+"). Another host,
// another key, or a value that is not UTF-8 once decoded is ignored.
ReadUrl ParseReadUrl(const wxString& url);

}  // namespace velmor::reader
