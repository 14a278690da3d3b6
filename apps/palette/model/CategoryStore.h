// Where the user's own categories are kept: the palette's configuration
// file ($XDG_CONFIG_HOME/velmor/Glyphview.conf), a toolkit configuration
// file of the application "Glyphview" with these keys in its root group:
//   CustomCategoryCount   the number of stored categories
//   CustomCategory<n>Title, CustomCategory<n>Chars   category n (n from 0),
//                         the characters as plain text, one per code point
// The file is opened for each load and each save and closed right after.
#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

#include "apps/palette/model/UnicodeString.h"

namespace velmor::palette {

class CategoryStore {
 public:
  // The per-user file at `localFile`; the system-wide file of the
  // application is read too.
  explicit CategoryStore(std::string localFile = DefaultFile());

  // $XDG_CONFIG_HOME/velmor/Glyphview.conf (or under ~/.config).
  static std::string DefaultFile();
  const std::string& file() const { return m_localFile; }

  // The stored categories in stored order, each marked custom. Only indices
  // below the count are read; an index whose title or characters key is
  // missing is skipped (an empty value counts as present). The characters
  // are taken as stored. A missing file or count reads as none.
  std::vector<UnicodeCategory> Load() const;

  // Writes the custom categories of `categories`, numbered from 0 in their
  // order, and the count; keys of higher indices left from an earlier save
  // stay in the file. The file is replaced as a whole. False, with the
  // reason in `*error`, when it could not be written.
  bool Save(const std::vector<UnicodeCategory>& categories, wxString* error) const;

  static wxString TitleKey(long n);
  static wxString CharsKey(long n);

 private:
  std::string m_localFile;
};

}  // namespace velmor::palette
