// The lexicon of the Tamil text analysis: flite's CMU lexicon whose word
// look-up reads a Tamil phone string back into phones, and whose syllable
// boundaries know the Tamil silence phone "SIL".
//
// Flite itself is not changed: the lexicon is a copy of the CMU lexicon with
// its letter-to-sound function and syllable-boundary test replaced. A word
// that the addenda and the compiled entries do not hold (every phone string)
// reaches the letter-to-sound function, lex_lookup below.
#pragma once

#include "apps/reader/tts/engine/FliteApi.h"

namespace velmor::tts {

// Built once per process and never freed (like flite's own lexicons).
cst_lexicon* TamilFliteLexicon();

// Letter to sound. A word that ends in "*" is a phone string: split at "*"
// (empty fields skipped) into its phone names, nothing looked up; no phones
// when the lexicon lacks its addenda or its letter-to-sound rules. Any other
// word goes through the CMU letter-to-sound rules.
cst_val* lex_lookup(const cst_lexicon* l, const char* word, const char* pos, const cst_features* feats);

// Flite's maximal-onset syllable boundary test (a phone is a vowel when its
// name begins with a, e, i, o or u; two- and three-consonant onsets from the
// CMU onset lists), with a boundary before the silence phone "SIL".
int cmu_syl_boundary_mo(const cst_item* i, const cst_val* rest);

}  // namespace velmor::tts
