// The store writes behind the add and edit dialog and the Delete button, and
// the messages for the store's refusals.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "userdict/WordDetails.h"

namespace velmor::userdict {
class QuorinUserDictionary;
}

namespace velmor::wordbench {

// Result of an edit that would rename an entry onto a word already stored.
inline constexpr int kWordExistsAlready = -8;
// Result of an add or edit that gives an annotation to a word that a line of
// the annotations file cannot hold (userdict annotationFileHoldsWord).
inline constexpr int kAnnotationWordRefused = -9;
// The most words (below the protected level, not emoji) a user may have.
inline constexpr int kUserWordLimit = 50000;

// What the dialog hands over: the entry being edited (empty when adding),
// the word, the shortcut and the annotation as typed (trailing white space
// removed), and whether it adds to the blacklist.
struct EntryInput {
  std::wstring oldWord;
  std::wstring word;
  std::wstring shortcut;
  std::wstring annotation;
  bool blacklist = false;
};

struct EntryResult {
  int code = 0;          // the store's answer (see RefusalMessage)
  bool added = false;    // a new entry was stored: the window tells the user so
  bool refresh = false;  // the window refreshes its list at once
};

// Stores the entry while `listType` is shown (the emoji list stores emoji).
// The blacklist answers addToBlacklist's codes; an edit of the same word
// changes its shortcut and annotation under the add's rules, refusing with
// the add's codes (an emptied annotation field removes the stored
// annotation); renaming onto a stored word answers
// kWordExistsAlready; anything else is added at the user's keep level. The
// annotation is taken as the store keeps it (one line, no white space at its
// ends); a new one for a word that the annotations file cannot hold answers
// kAnnotationWordRefused. An empty shortcut or annotation is passed as
// absent. Raises the store's errors.
EntryResult StoreEntry(userdict::QuorinUserDictionary& store, const EntryInput& input, int listType);

// True when the dialog closes after the answer `code`.
bool EntryAccepted(int code, bool blacklist);
// The message for a refusal the user must see (shown after "Failed to add
// the word: "), or nothing.
std::optional<std::wstring> RefusalMessage(int code, bool blacklist);

// The details the edit dialog starts from for a row of the list type: the
// annotations list's rows carry no shortcut, so their stored details are
// read (the row itself when the word is no longer stored).
userdict::WordDetailsCpp DetailsForEdit(userdict::QuorinUserDictionary& store, int listType,
                                        const userdict::WordDetailsCpp& row);

// Deletes the entries (column-0 texts) from the list type's table: the
// annotation of an annotations row, the blacklist entry, or the word with its
// pairs and triples (protected words stay).
void DeleteEntries(userdict::QuorinUserDictionary& store, int listType, const std::vector<std::wstring>& entries);

}  // namespace velmor::wordbench
