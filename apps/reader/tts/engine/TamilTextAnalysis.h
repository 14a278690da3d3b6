// The text-analysis steps that make flite read Tamil: every token becomes a
// Tamil phone string as it is read (TamilPhoneFrontEnd.h), each token stays
// one word, and the lexicon reads the phone string back (TamilFliteLexicon.h).
// They are hooked into flite through the voice's "tokenizer_func" and
// "textanalysis_func" features, so flite itself is used as published.
#pragma once

#include <string>

#include "apps/reader/tts/engine/FliteApi.h"

namespace velmor::tts {

// The token hook: the text of one token, as the tokenizer collected it up to
// the next white space (leading punctuation already split off, trailing
// punctuation not yet), is replaced by its phone string. A token of any
// length is converted whole.
void get_token_sub_part_2(std::string& token);

// Tokenizer ("tokenizer_func"): flite's token reader with the voice's white
// space and punctuation sets, each token converted by get_token_sub_part_2
// before its trailing punctuation is split off. So "அகம்." becomes the token
// "SIL*a*h*a*m*SIL*" with punctuation ".". Empty tokens are not kept.
cst_utterance* default_tokenization(cst_utterance* u);

// Text analysis ("textanalysis_func"): one word per token, named as the token
// (its phone string). No number, abbreviation or letter-sequence expansion
// happens here: the line was normalised before it reached the voice.
cst_utterance* default_textanalysis(cst_utterance* u);

// Runs flite's text-to-utterance steps on the text with the voice:
// tokenization, text analysis, part-of-speech tagging, phrasing, lexical
// insertion, pause insertion, intonation and post-lexical rules. Null when a
// step fails. The caller deletes the utterance (delete_utterance).
cst_utterance* TamilTextToUtterance(cst_voice* voice, const char* text);

}  // namespace velmor::tts
