// Flite 2.2 as the Tamil text analysis uses it. flite.h is the only header
// with a C++ guard; the few functions of flite's language and lexicon
// libraries that have no installed header are declared here.
#pragma once

#include <flite.h>

extern "C" {
#include <cst_ffeatures.h>

// flite_usenglish: the US English text-analysis set-up and feature functions.
void usenglish_init(cst_voice* v);
void us_ff_register(cst_features* ffunctions);

// flite_cmulex: the CMU lexicon, its maximal-onset syllable boundaries and
// its post-lexical rules.
cst_lexicon* cmu_lex_init(void);
int cmu_syl_boundary_mo(const cst_item* i, const cst_val* rest);
cst_utterance* cmu_postlex(cst_utterance* u);
}
