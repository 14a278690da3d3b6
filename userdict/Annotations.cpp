// A word's annotation: adding or replacing it, and removing it.
#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "userdict/QuorinUserDictionary.h"
#include "userdict/SqliteStatement.h"
#include "userdict/StoreError.h"
#include "userdict/StoreMessages.h"

namespace velmor::userdict {

using velmor::userdict::Statement;

// Finds the word's id by its text inside the statement. A second call for the same word meets the
// conflict on word_id and replaces the text, so the word keeps one annotation row.
void QuorinUserDictionary::addAnnotation(const std::wstring& word, const std::wstring& annotation) {
  auto guard = lock();
  Statement upsert(m_db,
                   "INSERT INTO annotations (word_id, annotation) VALUES ((SELECT id FROM words WHERE word = ?), ?) "
                   "ON CONFLICT(word_id) DO UPDATE SET annotation = excluded.annotation;");
  if (!upsert.ok()) {
    raiseStoreFailure(sqlite3_extended_errcode(m_db),
                      "Failed to prepare upsert annotation statement: " + upsert.message());
  }
  upsert.bindWide(1, word);
  // Cleaned as the export cleans it: "small", a line break and "house" are stored as "small
  // house", which fits on one line of the annotations file.
  upsert.bindWide(2, annotationText(annotation));
  const int rc = upsert.step();
  if (rc != SQLITE_DONE) raiseStoreFailure(rc, "Failed to upsert annotation: " + upsert.message());
}

bool QuorinUserDictionary::removeAnnotationForWord(const std::wstring& word) {
  auto guard = lock();
  Statement remove(m_db, "DELETE FROM annotations WHERE word_id = (SELECT id FROM words WHERE word = ?);");
  if (!remove.ok()) throw std::runtime_error("Failed to prepare remove annotation statement: " + remove.message());
  remove.bindWide(1, word);
  if (remove.step() != SQLITE_DONE) throw std::runtime_error("Failed to remove annotation: " + remove.message());
  // Read before any other write on this connection, which would replace the number. It is 0 both
  // for an unknown word and for a word without an annotation, since neither matches a row.
  const bool removed = sqlite3_changes(m_db) > 0;
  // The word is text the user typed: shown only while debugging.
  log::Debug(kStoreLog, [&] {
    return (removed ? "Annotation removed for word: " : "No annotation found for word: ") +
           velmor::userdict::messageText(word);
  });
  return removed;
}

}  // namespace velmor::userdict
