/* The flat interface used from C: the header compiles as C and the calls
 * and records work as they do from C++. */
#include <stddef.h>

#include "ime/engine/PredictorApi.h"

int velmor_c_api_check(const char* modelPath, const char* databasePath);
size_t velmor_c_result_size(void);
size_t velmor_c_result_offset(int field);

/* Returns 0 when every step passes, otherwise the number of the first step that failed. The
   else-if chain stops there, so predictions are asked for only after the model and the user
   dictionary are in place. */
int velmor_c_api_check(const char* modelPath, const char* databasePath) {
  /* A value other than success, so a create call that never writes the status is caught. */
  PredictorStatus status = -99;
  PredictorHandle* handle = Predictor_Create(0, &status);
  if (handle == NULL || status != PREDICTOR_SUCCESS) return 1;
  int failure = 0;
  /* Both pointers start as NULL because the clean-up below also runs when an early step fails and
     nothing has been handed out. */
  PredictorResult* results = NULL;
  size_t count = 0;
  char16_t* brahmi = NULL;
  if (Predictor_Initialize(handle, modelPath) != PREDICTOR_SUCCESS) {
    failure = 2;
  } else if (Predictor_SetUserDictionary(handle, databasePath) != PREDICTOR_SUCCESS) {
    failure = 3;
  } else if (Predictor_GetWordPredictions(handle, u"கல", TARGET_SCRIPT_TAMIL, ANNOTATION_NONE, 10, &results, &count) !=
             PREDICTOR_SUCCESS) {
    failure = 4;
  } else if (count == 0 || results == NULL || results[0].word == NULL || results[0].word[0] != u'க' ||
             results[0].wordId == 0 || results[0].annotation == NULL || results[0].userWord) {
    failure = 5;
  } else if (Predictor_AddWordEx(handle, u"கப்பல்", 1) != PREDICTOR_SUCCESS) {
    failure = 6;
  } else if (Predictor_ConvertToBrahmi(u"க", &brahmi) != PREDICTOR_SUCCESS || brahmi == NULL || brahmi[0] < 0xD800 ||
             brahmi[0] > 0xDBFF || brahmi[2] != 0) {
    /* Passing needs one surrogate pair: a first unit from D800 to DBFF, a second unit, and the
       terminator at index 2. */
    failure = 7;
  }
  Predictor_FreeResults(results);
  Predictor_FreeString(brahmi);
  Predictor_Destroy(handle);
  return failure;
}

size_t velmor_c_result_size(void) { return sizeof(PredictorResult); }

/* Offsets as the C compiler lays out the record, for comparison with the C++ view. Any number
   outside 0 to 4 gives isEmoji. */
size_t velmor_c_result_offset(int field) {
  switch (field) {
    case 0:
      return offsetof(PredictorResult, annotation);
    case 1:
      return offsetof(PredictorResult, frequency);
    case 2:
      return offsetof(PredictorResult, wordId);
    case 3:
      return offsetof(PredictorResult, finalScore);
    case 4:
      return offsetof(PredictorResult, userWord);
    default:
      return offsetof(PredictorResult, isEmoji);
  }
}
