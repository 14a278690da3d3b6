/*
 * Turns Tamil text into a flite utterance that carries phone strings as its words.
 * TamilTextToUtterance attaches the text and the voice's settings to a new utterance and runs the
 * steps in order: the tokenizer fills the "Token" relation, the text analysis derives "Word" from
 * it, and flite's steps work on those words. The state is passed along in the utterance, so each
 * step depends on the ones before it.
 */
#include "apps/reader/tts/engine/TamilTextAnalysis.h"

#include <cstring>

#include "apps/reader/tts/TamilPhoneFrontEnd.h"

namespace velmor::tts {
namespace {

// Splits the trailing punctuation off a token as flite's token reader does:
// the longest run of characters from `marks` at its end, never its first
// character.
std::string SplitPostPunctuation(std::string& token, const char* marks) {
  if (!marks || !*marks) return {};
  // p stops at 1, so a token that is only "." keeps it as its name. With "." among the marks,
  // "SIL*a*." splits into "SIL*a*" and "."; the scan ends at "*", which the voice's marks do not
  // contain.
  size_t p = token.size();
  while (p > 1 && std::strchr(marks, token[p - 1]) != nullptr && token[p - 1] != '\0') --p;
  std::string punctuation = token.substr(p);
  token.resize(p);
  return punctuation;
}

}  // namespace

void get_token_sub_part_2(std::string& token) { token = TamilPhoneString(token); }

cst_utterance* default_tokenization(cst_utterance* u) {
  const char* postpunctuation = get_param_string(u->features, "text_postpunctuation", nullptr);
  cst_relation* tokens = utt_relation_create(u, "Token");
  // Trailing punctuation is left on the token here and split off after the
  // conversion, which may leave a bare "." or "," for it.
  cst_tokenstream* ts = ts_open_string(utt_input_text(u), get_param_string(u->features, "text_whitespace", nullptr),
                                       get_param_string(u->features, "text_singlecharsymbols", nullptr),
                                       get_param_string(u->features, "text_prepunctuation", nullptr), "");
  if (!ts) return nullptr;
  while (!ts_eof(ts)) {
    // Copied into a string because the token stream reuses its buffer for the next token, and the
    // conversion changes the text.
    std::string token = ts_get(ts);
    if (token.empty()) continue;
    get_token_sub_part_2(token);
    // Tested again because the conversion can leave nothing of a token that was not empty.
    if (token.empty()) continue;
    const std::string punctuation = SplitPostPunctuation(token, postpunctuation);
    cst_item* t = relation_append(tokens, nullptr);
    item_set_string(t, "name", token.c_str());
    item_set_string(t, "whitespace", ts->whitespace ? ts->whitespace : "");
    item_set_string(t, "prepunctuation", ts->prepunctuation ? ts->prepunctuation : "");
    item_set_string(t, "punc", punctuation.c_str());
    item_set_int(t, "file_pos", ts->file_pos);
    item_set_int(t, "line_number", ts->line_number);
  }
  ts_close(ts);
  return u;
}

cst_utterance* default_textanalysis(cst_utterance* u) {
  cst_relation* words = utt_relation_create(u, "Word");
  for (cst_item* t = relation_head(utt_relation(u, "Token")); t; t = item_next(t)) {
    // The word is made as a daughter of its token and then appended to "Word" as well, so later
    // steps can go from a word to its token and read the punctuation there.
    cst_item* word = item_add_daughter(t, nullptr);
    item_set_string(word, "name", item_feat_string(t, "name"));
    relation_append(words, word);
  }
  return u;
}

cst_utterance* TamilTextToUtterance(cst_voice* voice, const char* text) {
  // Each entry pairs a voice feature with a default: flite calls the function set under that name,
  // or else the one given here. A null default with no feature set skips the step, and the pair of
  // nulls ends the table.
  static const cst_synth_module kSteps[] = {
      {"tokenizer_func", &tts::default_tokenization},
      {"textanalysis_func", &tts::default_textanalysis},
      {"pos_tagger_func", &default_pos_tagger},
      {"phrasing_func", &default_phrasing},
      {"lexical_insertion_func", &default_lexical_insertion},
      {"pause_insertion_func", &default_pause_insertion},
      {"intonation_func", &cart_intonation},
      {"postlex_func", nullptr},
      {nullptr, nullptr},
  };
  if (!voice || !text) return nullptr;
  cst_utterance* u = new_utterance();
  utt_set_input_text(u, text);
  // Brings the voice's features into the utterance, so it must come before the steps: the
  // tokenizer reads its white space and punctuation sets from there.
  utt_init(u, voice);
  if (!apply_synth_method(u, kSteps)) {
    // A failed step returns null instead of the utterance, so it is freed through u, which still
    // points to it.
    delete_utterance(u);
    return nullptr;
  }
  return u;
}

}  // namespace velmor::tts
