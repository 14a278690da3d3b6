// The rules of a word-list entry's text, applied by every write that stores
// an entry the user gave (the add, the word-list import and the edit of a
// shortcut), so that whatever one of them stores the word-list export writes
// and its import reads back. Not part of the store's public interface.
#pragma once

#include <optional>
#include <string>

namespace velmor::userdict {

enum class EntryFault {
  kNone,
  kWordTooLong,              // more than kMaxWordLength characters
  kEmptyWord,                // a row that no query offers and no list can show
  kBadShortcut,              // no Tamil word, or holding both '#' and '|'
  kNotTamilWithoutShortcut,  // no shortcut, and the word is no Tamil word
  kBadWord,                  // no shortcut, and the word holds both '#' and '|'
};

// The first rule that the word and its shortcut (absent when none) break.
EntryFault findEntryFault(const std::wstring& word, const std::optional<std::wstring>& shortcut);

// The result code (QuorinUserDictionary.h) with which a write refuses an
// entry for the fault; 0 for none.
int entryFaultCode(EntryFault fault);

}  // namespace velmor::userdict
