// The text-analysis voice "kal" of the Tamil synthesis: flite's US English
// text analysis and CMU lexicon, switched to Tamil through voice features
// (tokenizer, text analysis, lexicon, phone set) and given the feature
// functions the HTS labels read. It analyses text only; the sound comes from
// the HTS engine.
#pragma once

#include "apps/reader/tts/engine/FliteApi.h"

namespace velmor::tts {

// Flite's US English set-up with the Tamil changes: phone set "us" (the 59
// Tamil phones) with silence "SIL"; white space blank, tab, newline and
// carriage return; trailing punctuation "\"'`.,:;!?(){}[]"; leading
// punctuation "\"'`({["; no single-character symbols; the Tamil tokenizer and
// text analysis; the HTS label features.
void usenglish_init(cst_voice* v);

// Post-lexical rules of the voice: flite's CMU rules.
cst_utterance* cmu_us_kal_postlex(cst_utterance* u);

// Builds a new voice (the argument is ignored); the caller keeps it for as
// long as it synthesises and frees it with unregister_cmu_us_kal. Null when
// flite cannot make a voice.
cst_voice* register_cmu_us_kal(const char* voxdir);
void unregister_cmu_us_kal(cst_voice* voice);

}  // namespace velmor::tts
