// Feature functions that the HTS full-context labels read and flite 2.2 does
// not have, registered with the text-analysis voice so that no label field
// silently reads flite's unknown-feature "0". They follow the standard HTS
// full-context label definitions:
//
//   on a syllable
//     lisp_distance_to_p_stress / _n_stress   syllables from the previous /
//         to the next stressed syllable of the same phrase, 0 when none
//     lisp_distance_to_p_accent / _n_accent   the same for accented syllables
//   on a word
//     lisp_distance_to_p_content / _n_content words from the previous / to
//         the next content word (gpos "content") of the same phrase, 0 when
//         none
//   on a phrase
//     lisp_num_syls_in_phrase, lisp_num_words_in_phrase
//   on any item of the utterance
//     lisp_total_syls, lisp_total_words, lisp_total_phrases
//
// and "lisp_is_pau" (cg_is_pau), 1 for a segment named "SIL", and
// "syl_vowel", the first vowel of a syllable (flite's own leaks a value on
// every call). Values are
// exact (flite's own counters stop at 19): each is kept on the item it was
// asked of for the life of the utterance.
#pragma once

#include <string_view>
#include <vector>

#include "apps/reader/tts/engine/FliteApi.h"

namespace velmor::tts {

// Registers the functions above in a voice's feature-function table
// (replacing flite's own "lisp_is_pau", which tests for "pau").
void RegisterHtsLabelFeatures(cst_features* ffunctions);

// The names registered by RegisterHtsLabelFeatures.
const std::vector<std::string_view>& HtsLabelFeatureNames();

const cst_val* cg_is_pau(const cst_item* p);

}  // namespace velmor::tts
