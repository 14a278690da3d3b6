/*
 * Counts the places where words begin, so "a  b" gives 2; a carriage return does not separate
 * words.
 */
#include "apps/reader/app/WordCount.h"

namespace velmor::reader {

int CountWords(const wxString& text) {
  int count = 0;
  bool inWord = false;
  for (const wxUniChar c : text) {
    const bool separator = c == ' ' || c == '\n' || c == '\t';
    if (!separator && !inWord) ++count;
    inWord = !separator;
  }
  return count;
}

}  // namespace velmor::reader
