// Deleting a word and changing its shortcut and annotation.
#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "shared/text/StringConvert.h"
#include "userdict/EntryRules.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/SqliteStatement.h"
#include "userdict/WriteTransaction.h"

namespace velmor::userdict {

using velmor::userdict::Statement;
using velmor::userdict::WriteTransaction;

namespace {

// Rows of the word (unless protected) in the tables that refer to words by
// id, deleted before the word itself. The annotation and other-script rows go
// too: the word's id may be given again to a later word, which must not
// inherit them.
struct DependentDelete {
  const char* sql;
  int binds;
  const char* prepareError;
  const char* stepError;
};

constexpr DependentDelete kDependentDeletes[] = {
    {"DELETE FROM bigrams WHERE word1_id IN (SELECT id FROM words WHERE word = ? AND keep != 2) OR word2_id IN "
     "(SELECT id FROM words WHERE word = ? AND keep != 2);",
     2, "Failed to prepare delete bigrams statement", "Failed to delete bigrams"},
    {"DELETE FROM trigrams WHERE word1_id IN (SELECT id FROM words WHERE word = ? AND keep != 2) OR word2_id IN "
     "(SELECT id FROM words WHERE word = ? AND keep != 2) OR word3_id IN (SELECT id FROM words WHERE word = ? AND "
     "keep != 2);",
     3, "Failed to prepare delete trigrams statement", "Failed to delete trigrams"},
    {"DELETE FROM annotations WHERE word_id IN (SELECT id FROM words WHERE word = ? AND keep != 2);", 1,
     "Failed to prepare delete annotation statement", "Failed to delete annotation"},
    {"DELETE FROM word_representations WHERE word_id IN (SELECT id FROM words WHERE word = ? AND keep != 2);", 1,
     "Failed to prepare delete representations statement", "Failed to delete representations"},
    {"DELETE FROM words WHERE word = ? AND keep != 2;", 1, "Failed to prepare delete word statement",
     "Failed to delete word"},
};

}  // namespace

void QuorinUserDictionary::deleteWord(const std::wstring& word) {
  auto guard = lock();
  if (word.empty()) return;
  WriteTransaction transaction(m_db);
  if (!transaction.began()) throw std::runtime_error("Failed to begin transaction");
  Statement keep(m_db, "SELECT keep FROM words WHERE word = ?;");
  if (!keep.ok()) throw std::runtime_error("Failed to prepare check keep statement");
  keep.bindWide(1, word);
  const bool isProtected = keep.step() == SQLITE_ROW && keep.columnInt(0) == kKeepProtected;
  keep.finalize();
  if (isProtected) return;
  for (const DependentDelete& step : kDependentDeletes) {
    Statement remove(m_db, step.sql);
    if (!remove.ok()) throw std::runtime_error(step.prepareError);
    for (int i = 1; i <= step.binds; ++i) remove.bindWide(i, word);
    if (remove.step() != SQLITE_DONE) throw std::runtime_error(step.stepError);
  }
  if (!transaction.commit()) throw std::runtime_error("Failed to commit transaction");
}

int QuorinUserDictionary::changeWordDetails(const std::wstring& word, const std::optional<std::wstring>& shortcutArg,
                                            const std::optional<std::wstring>& annotationArg) {
  auto guard = lock();
  // An annotation that is empty once kept to one line counts as none, as in
  // the add.
  std::optional<std::wstring> annotation = annotationArg ? std::optional(annotationText(*annotationArg)) : std::nullopt;
  if (annotation && annotation->empty()) annotation.reset();
  // An empty shortcut means none: stored as NULL, so that any number of words
  // can be without one.
  const std::optional<std::wstring> shortcut =
      shortcutArg && !shortcutArg->empty() ? shortcutArg : std::optional<std::wstring>();
  // The add's rules, with its codes: an edit that stored a shortcut the add
  // refuses, or took the shortcut from a word that needs one, would leave a
  // row that the word-list export writes and its import drops.
  if (const EntryFault fault = findEntryFault(word, shortcut); fault != EntryFault::kNone) {
    return entryFaultCode(fault);
  }
  WriteTransaction transaction(m_db);
  if (!transaction.began()) throw std::runtime_error("Failed to begin transaction");
  if (shortcut) {
    Statement taken(m_db, "SELECT COUNT(*) FROM words WHERE shortcut = ? AND word != ?;");
    if (!taken.ok()) throw std::runtime_error("Failed to prepare check shortcut statement");
    taken.bindWide(1, *shortcut);
    taken.bindWide(2, word);
    if (taken.step() != SQLITE_ROW) throw std::runtime_error("Failed to check shortcut existence");
    if (taken.columnInt(0) > 0) return kChangeShortcutTaken;
  }
  // An emoji entry is found by its shortcut's consonants (by the word's
  // without one), as the add keys it.
  Statement update(m_db,
                   "UPDATE words SET shortcut = ?1, consonants = CASE WHEN emoji = 1 THEN ?2 ELSE consonants END "
                   "WHERE word = ?3;");
  if (!update.ok()) throw std::runtime_error("Failed to prepare update word statement");
  if (shortcut) {
    update.bindWide(1, *shortcut);
  } else {
    update.bindNull(1);
  }
  update.bindText16(2, getConsonantPattern(text::wstringToU16string(shortcut ? *shortcut : word)));
  update.bindWide(3, word);
  if (update.step() != SQLITE_DONE) throw std::runtime_error("Failed to update word details");
  const bool changed = sqlite3_changes(m_db) > 0;
  update.finalize();
  if (annotation) addAnnotation(word, *annotation);
  if (!transaction.commit()) throw std::runtime_error("Failed to commit transaction");
  return changed || annotation ? kChangeDone : kChangeNoSuchWord;
}

}  // namespace velmor::userdict
