/* The prediction engine's flat interface, callable from C and C++.
 *
 * One handle holds one engine (language model, user dictionary, blacklist,
 * Tamil enhancer) and the texts of its last prediction call. Texts in and
 * out are NUL-terminated UTF-16; paths are NUL-terminated UTF-8. Every
 * function that reports a status returns a PredictorStatus; no error of the
 * engine leaves a function in any other way.
 *
 * The input method's order of calls: Predictor_Create; Predictor_Initialize
 * with the model file; Predictor_SetUserDictionary; Predictor_MaintainDatabase;
 * then, for each client, Predictor_GetAnnotationsCount, the imports of the
 * seed files when it answers 0, and Predictor_RemoveWord with an empty word
 * (which loads the blacklist); then predictions and learning as the user
 * types.
 *
 * A handle and the texts it hands out are used from one thread at a time. */
#ifndef VELMOR_IME_ENGINE_PREDICTOR_API_H
#define VELMOR_IME_ENGINE_PREDICTOR_API_H

#include <stddef.h>
#include <stdint.h>

#ifndef __cplusplus
#include <stdbool.h>
#include <uchar.h>
#endif

#include "ime/engine/EngineEnums.h"

#ifdef __cplusplus
/* velmorime is the engine's published name. */
namespace velmor::engine {}
namespace velmorime = velmor::engine;

extern "C" {
#endif

typedef int32_t PredictorStatus;
enum {
  PREDICTOR_SUCCESS = 0,
  PREDICTOR_ERROR_INVALID_ARGUMENT = -1,  /* a required pointer is null, or the keep level is above 2 */
  PREDICTOR_ERROR_OUT_OF_MEMORY = -2,     /* reserved: no function returns it */
  PREDICTOR_ERROR_INITIALIZATION = -3,    /* the handle could not be created */
  PREDICTOR_ERROR_INTERNAL = -4,          /* the model or store failed, or a learning call was refused */
  PREDICTOR_ERROR_STORE_UNAVAILABLE = -5, /* a learning call could not write the user dictionary: another
                                           * program held its lock, the disk is full, or the file is damaged
                                           * or not open. Nothing of the call was written; the same call may
                                           * succeed later. */
  PREDICTOR_ERROR_DISK_FULL = -6          /* the user dictionary could not be opened for want of space on the
                                           * disk that holds it (not for a damaged file or another key); the
                                           * same call may succeed once there is space. */
};

typedef struct PredictorHandle PredictorHandle;

/* One candidate. The two texts belong to the handle: they stay valid until
 * the next Predictor_GetWordPredictions or Predictor_GetNgramPredictions call
 * on the same handle, or Predictor_Destroy; Predictor_FreeResults does not
 * release them. */
typedef struct PredictorResult {
  const char16_t* word;       /* the candidate (in Brahmi with output script 1) */
  const char16_t* annotation; /* never null; the Tamil word with output script 1 */
  double frequency;           /* the engine's frequency of the candidate */
  int32_t wordId;             /* the model's word id; 0 when none */
  float finalScore;           /* ranking score; 0 for next-word candidates */
  bool userWord;              /* from the user dictionary */
  bool isEmoji;               /* the user's emoji entry */
} PredictorResult;

/* A new handle, or null (status -3) when it could not be created. `status`
 * may be null. A non-zero `debugMode` switches the engine's trace lines on;
 * they show what the user types. */
PredictorHandle* Predictor_Create(int debugMode, PredictorStatus* status);
/* Releases the handle, its engine and its texts; null is ignored. */
void Predictor_Destroy(PredictorHandle* handle);

/* Loads the language model and attaches the Tamil enhancer; -4 when the
 * model did not load (the handle stays usable, without the enhancer). */
PredictorStatus Predictor_Initialize(PredictorHandle* handle, const char* modelPath);
/* Opens the user dictionary database (created when missing); -4 when it did
 * not open, -6 when it did not for want of space on its disk (the engine then
 * answers from the model alone). */
PredictorStatus Predictor_SetUserDictionary(PredictorHandle* handle, const char* databasePath);
/* Prunes the user dictionary to its size limits (at most once a day). */
PredictorStatus Predictor_MaintainDatabase(PredictorHandle* handle);

/* Ranked completions of `prefix`. On success `*results` is a new array of
 * `*count` records (non-null even when empty), released with
 * Predictor_FreeResults. At most `maxResults` records, except that the top
 * candidate and the user's emoji are always given room (so 1 may give 2).
 * On -4 `*results` is null and `*count` 0. */
PredictorStatus Predictor_GetWordPredictions(PredictorHandle* handle, const char16_t* prefix, TargetScript script,
                                             AnnotationDataType annotationType, size_t maxResults,
                                             PredictorResult** results, size_t* count);
/* Next words after `firstWord`, or after `firstWord secondWord` when the
 * second is not empty. With a non-empty `prefix` only the candidates that
 * begin with it stay (a single independent vowel also keeps its long form
 * and diphthongs: அ keeps ஆ, ஐ and ஔ). Results as above. */
PredictorStatus Predictor_GetNgramPredictions(PredictorHandle* handle, const char16_t* firstWord,
                                              const char16_t* secondWord, const char16_t* prefix, TargetScript script,
                                              AnnotationDataType annotationType, size_t maxResults,
                                              PredictorResult** results, size_t* count);
/* Releases an array of results; null is ignored. */
void Predictor_FreeResults(PredictorResult* results);

/* How a candidate may take the place of a typed word when the space bar
 * commits the best candidate. */
typedef int32_t PredictorReplacement;
enum {
  PREDICTOR_REPLACES_NOTHING = 0,    /* what was typed stays */
  PREDICTOR_REPLACES_SAME = 1,       /* the candidate is the typed word itself */
  PREDICTOR_REPLACES_COMPLETION = 2, /* a longer word that begins with it */
  PREDICTOR_REPLACES_CORRECTION = 3, /* the word, or a longer one, with one or two
                                        confused consonants (ன for ண, ல for ள, ர for ற) */
  PREDICTOR_REPLACES_SHORTCUT = 4    /* the word a shortcut equal to the typed text stands for */
};
/* One answer per candidate (Tamil text), in order. A word the model or the
 * user dictionary knows exactly is replaced by nothing but its shortcut's
 * word; a candidate offered through a longer shortcut than the typed text,
 * and a text of several words, replace nothing unless the typed text is
 * their whole shortcut. `kinds` holds `count` values. */
PredictorStatus Predictor_ClassifyReplacements(PredictorHandle* handle, const char16_t* typed,
                                               const char16_t* const* candidates, size_t count,
                                               PredictorReplacement* kinds);

/* Learning into the user dictionary; -4 when the store refused the word, -5
 * when it could not be written (see PREDICTOR_ERROR_STORE_UNAVAILABLE). A pair
 * or triple is written whole or not at all. `keep`: 0 learned, 1 added by the
 * user, 2 protected. */
PredictorStatus Predictor_AddWordEx(PredictorHandle* handle, const char16_t* word, uint32_t keep);
PredictorStatus Predictor_AddBigram(PredictorHandle* handle, const char16_t* firstWord, const char16_t* secondWord);
PredictorStatus Predictor_AddTrigram(PredictorHandle* handle, const char16_t* firstWord, const char16_t* secondWord,
                                     const char16_t* thirdWord);

/* What one commit learns, in one write of the user dictionary (one commit
 * and one sync instead of three): the word as Predictor_AddWordEx, the pair
 * after `lastWord` as Predictor_AddBigram when `lastWord` is not empty, and
 * the triple after `earlierWord lastWord` as Predictor_AddTrigram when both
 * are not empty. -5 when the store could not be written: nothing of the call
 * was written, and the same call may succeed later. Otherwise 0, or -4 when
 * the store refused a part (the others are stored all the same) or the write
 * failed. `parts`, when not null, receives the status of the word, the pair
 * and the triple: each as its own call would answer it, the write's status
 * when nothing was written, 0 for a part not asked. */
PredictorStatus Predictor_LearnCommittedWord(PredictorHandle* handle, const char16_t* word, uint32_t keep,
                                             const char16_t* lastWord, const char16_t* earlierWord,
                                             PredictorStatus parts[3]);

/* Removes the word from the user dictionary and, when the model knows it,
 * blacklists it. `*result`: 0 done, 1 the blacklist could not be written, 2
 * the blacklist is full. An empty word removes nothing; every call reloads
 * the engine's blacklist from the store. */
PredictorStatus Predictor_RemoveWord(PredictorHandle* handle, const char16_t* word, int64_t* result);

/* The number of annotations in the user dictionary. */
PredictorStatus Predictor_GetAnnotationsCount(PredictorHandle* handle, int64_t* count);
/* Imports of the user dictionary's text files; `*count` is the number of
 * entries stored. The blacklist import reloads the engine's blacklist. */
PredictorStatus Predictor_ImportAnnotationsFromTextFile(PredictorHandle* handle, const char* path, int64_t* count);
PredictorStatus Predictor_ImportShortcutsFromTextFile(PredictorHandle* handle, const char* path, int64_t* count);
PredictorStatus Predictor_ImportBlacklistFromTextFile(PredictorHandle* handle, const char* path, int64_t* count);

/* Tamil text in Brahmi: every converted character a surrogate pair, every
 * character without a Brahmi form left out. `*converted` is a new text
 * (released with Predictor_FreeString), or null when `text` is null. */
PredictorStatus Predictor_ConvertToBrahmi(const char16_t* text, char16_t** converted);
/* Releases a text returned by Predictor_ConvertToBrahmi; null is ignored. */
void Predictor_FreeString(char16_t* text);

#ifdef __cplusplus
}
#endif

#endif
