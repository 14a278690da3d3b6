#include "userdict/EntryRules.h"

#include "userdict/QuorinUserDictionary.h"
#include "userdict/TamilText.h"

namespace velmor::userdict {

EntryFault findEntryFault(const std::wstring& word, const std::optional<std::wstring>& shortcut) {
  if (word.size() > kMaxWordLength) return EntryFault::kWordTooLong;
  if (word.empty()) return EntryFault::kEmptyWord;
  // With a shortcut the word itself is not tested: a phrase, an emoji or any
  // other text may carry one.
  if (shortcut) {
    if (!isValidTamilWord(*shortcut) || containsDisallowedChar(*shortcut)) return EntryFault::kBadShortcut;
    return EntryFault::kNone;
  }
  if (!isValidTamilWord(word)) return EntryFault::kNotTamilWithoutShortcut;
  if (containsDisallowedChar(word)) return EntryFault::kBadWord;
  return EntryFault::kNone;
}

int entryFaultCode(EntryFault fault) {
  switch (fault) {
    case EntryFault::kNone:
      return 0;
    case EntryFault::kWordTooLong:
      return kAddWordTooLong;
    case EntryFault::kBadShortcut:
      return kAddBadShortcut;
    case EntryFault::kEmptyWord:
    case EntryFault::kNotTamilWithoutShortcut:
    case EntryFault::kBadWord:
      return kAddBadWord;
  }
  return kAddBadWord;
}

}  // namespace velmor::userdict
