#include "apps/wordbench/model/WordEditing.h"

#include "apps/wordbench/model/ListTypes.h"
#include "userdict/QuorinUserDictionary.h"

namespace velmor::wordbench {

namespace {

std::optional<std::wstring> PresentUnlessEmpty(const std::wstring& text) {
  return text.empty() ? std::nullopt : std::optional<std::wstring>(text);
}

// An annotation is stored, and written to the annotations file, as one line
// without white space at its ends: the field's text is taken in that form,
// so that what the list shows is what the file reads back.
std::optional<std::wstring> AnnotationOf(const EntryInput& input) {
  return PresentUnlessEmpty(userdict::QuorinUserDictionary::annotationText(input.annotation));
}

// A new annotation only for a word that a line of the annotations file can
// hold, so that the editor's export of its annotations reads back as the
// same words.
bool AnnotationRefused(const std::wstring& word, const std::optional<std::wstring>& annotation) {
  return annotation && !userdict::QuorinUserDictionary::annotationFileHoldsWord(word);
}

int EditDetails(userdict::QuorinUserDictionary& store, const EntryInput& input) {
  const std::optional<std::wstring> annotation = AnnotationOf(input);
  const std::optional<userdict::WordDetailsCpp> stored = store.findWordDetails(input.word);
  const bool hadAnnotation = stored && stored->annotation.has_value();
  // An annotation stored before (by an import) stays editable with the rest.
  if (AnnotationRefused(input.word, annotation) && !(stored && stored->annotation == annotation)) {
    return kAnnotationWordRefused;
  }
  const int code = store.changeWordDetails(input.word, PresentUnlessEmpty(input.shortcut), annotation);
  // The field was emptied: the note goes, rather than staying as an empty row.
  if (code == userdict::kChangeDone && !annotation && hadAnnotation) store.removeAnnotationForWord(input.word);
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
  const std::optional<std::wstring> annotation = AnnotationOf(input);
  // The annotation goes to the one word of the text, or with a shortcut to
  // the whole text (userdict addWord).
  const std::vector<std::wstring> words = userdict::splitSentence(input.word);
  if (AnnotationRefused(words.size() == 1 ? words[0] : input.word, annotation)) {
    result.code = kAnnotationWordRefused;
    return result;
  }
  const int emoji = listType == kEmojisList ? 1 : 0;
  result.code = store.addWord(input.word, PresentUnlessEmpty(input.shortcut), userdict::kKeepUser, kUserWordLimit,
                              annotation, emoji);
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
    case kAnnotationWordRefused:
      return L"This word cannot have an annotation! A word with an annotation must not contain a colon (:) or a "
             L"line break, start with #, or start or end with a space";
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
