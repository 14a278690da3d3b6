/* Output scripts and annotation kinds that a prediction call chooses.
 * Plain C so that the engine's C interface can share the same definitions. */
#ifndef VELMOR_IME_ENGINE_ENGINE_ENUMS_H
#define VELMOR_IME_ENGINE_ENGINE_ENUMS_H

#include <stdint.h>

/* Script of the words a prediction call returns; also selects the script
 * converter's table. */
typedef int32_t TargetScript;
enum {
  TARGET_SCRIPT_TAMIL = 0,      /* words returned as they are */
  TARGET_SCRIPT_BRAHMI = 1,     /* words converted to Brahmi (Tamili) */
  TARGET_SCRIPT_VATTELUTTU = 2, /* known to the script converter only */
  TARGET_SCRIPT_LATIN = 3       /* Latin transliteration, script converter only */
};

/* Annotation attached to each returned word; any other value acts as NONE. */
typedef int32_t AnnotationDataType;
enum {
  ANNOTATION_NONE = 0,
  ANNOTATION_MEANING = 1,        /* the user dictionary's annotation of the word */
  ANNOTATION_TRANSLITERATION = 2 /* the word's Latin transliteration */
};

#endif
