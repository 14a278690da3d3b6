#include "apps/wordbench/model/WordEditing.h"

#include "apps/wordbench/model/ListTypes.h"
#include "userdict/QuorinUserDictionary.h"

namespace velmor::wordbench {

namespace {

std::optional<std::wstring> PresentUnlessEmpty(const std::wstring& text) {
  return text.empty() ? std::nullopt : std::optional<std::wstring>(text);
}

int EditDetails(userdict::QuorinUserDictionary& store, const EntryInput& input) {
  const std::optional<std::wstring> annotation = PresentUnlessEmpty(input.annotation);
  bool hadAnnotation = false;
  if (!annotation) {
    const std::optional<userdict::WordDetailsCpp> stored = store.findWordDetails(input.word);
    hadAnnotation = stored && stored->annotation.has_value();
  }
  const int code = store.changeWordDetails(input.word, PresentUnlessEmpty(input.shortcut), annotation);
  // The field was emptied: the note goes, rather than staying as an empty row.
  if (code == userdict::kChangeDone && hadAnnotation) store.removeAnnotationForWord(input.word);
  return code;
}

}  // namespace

EntryResult StoreEntry(userdict::QuorinUserDictionary& store, const EntryInput& input, int listType) {
  EntryResult result;
  if (input.blacklist) {
    result.code = store.addToBlacklist(input.word);
    result.refresh = true;
    return result;
  }
  if (!input.oldWord.empty() && input.oldWord == input.word) {
    result.code = EditDetails(store, input);
    return result;
  }
  if (!input.oldWord.empty() && store.findWordDetails(input.word)) {
    result.code = kWordExistsAlready;
    return result;
  }
  const int emoji = listType == kEmojisList ? 1 : 0;
  result.code = store.addWord(input.word, PresentUnlessEmpty(input.shortcut), userdict::kKeepUser, kUserWordLimit,
                              PresentUnlessEmpty(input.annotation), emoji);
  result.added = result.refresh = result.code > 0;
  return result;
}

bool EntryAccepted(int code, bool blacklist) {
  if (blacklist) return code == userdict::kBlacklistStored;
  return code > 0 || !RefusalMessage(code, false).has_value();
}

std::optional<std::wstring> RefusalMessage(int code, bool blacklist) {
  if (blacklist) {
    switch (code) {
      case userdict::kBlacklistFailed:
        return L"The blacklist could not be saved! Please try again.";
      case userdict::kBlacklistFull:
        return L"The blacklist is full! Delete some blacklist words and try again.";
      default:
        return std::nullopt;
    }
  }
  switch (code) {
    case userdict::kAddWordTooLong:
      return L"The word is too long! Try with a shorter word";
    case userdict::kAddBadShortcut:
      return L"The shortcut entered is invalid! Shorcut must only contain Tamil letters!";
    case userdict::kAddBadWord:
      return L"The word entered is invalid! If there is no shortcut, the word must only contain Tamil letters";
    case userdict::kAddLimitReached:
      return L"Maximum number of words exceeded for your usage!";
    case userdict::kAddShortcutTaken:
      return L"The shortcut already used! Shortcuts must be unique.";
    case userdict::kAddNotStored:
      return L"Unexpected error!";
    case kWordExistsAlready:
      return L"The word already exists! Edit the existing word instead.";
    default:
      return std::nullopt;
  }
}

userdict::WordDetailsCpp DetailsForEdit(userdict::QuorinUserDictionary& store, int listType,
                                        const userdict::WordDetailsCpp& row) {
  if (listType != kAnnotationsList) return row;
  return store.findWordDetails(row.word).value_or(row);
}

void DeleteEntries(userdict::QuorinUserDictionary& store, int listType, const std::vector<std::wstring>& entries) {
  for (const std::wstring& entry : entries) {
    switch (listType) {
      case kAnnotationsList:
        store.removeAnnotationForWord(entry);
        break;
      case kBlacklistList:
        store.removeFromBlacklist(entry);
        break;
      case kWordsList:
      case kEmojisList:
        store.deleteWord(entry);
        break;
      default:
        return;
    }
  }
}

}  // namespace velmor::wordbench
