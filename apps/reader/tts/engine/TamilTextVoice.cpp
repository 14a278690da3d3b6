/*
 * Assembles the flite voice used for Tamil text analysis by setting features over flite's US
 * English defaults. register_cmu_us_kal creates the voice, runs usenglish_init on it and then adds
 * the lexicon and the post-lexical step; TamilTextToUtterance later finds all of these through the
 * voice's features.
 */
#include "apps/reader/tts/engine/TamilTextVoice.h"

#include "apps/reader/tts/engine/HtsLabelFeatures.h"
#include "apps/reader/tts/engine/TamilFliteLexicon.h"
#include "apps/reader/tts/engine/TamilFlitePhoneSet.h"
#include "apps/reader/tts/engine/TamilTextAnalysis.h"

namespace velmor::tts {

// Flite's own set-up runs first, because the settings after it replace the values it made under
// the same names.
void usenglish_init(cst_voice* v) {
  ::usenglish_init(v);
  const cst_phoneset* phoneSet = TamilFlitePhoneSet();
  feat_set(v->features, "phoneset", phoneset_val(phoneSet));
  feat_set_string(v->features, "silence", phoneSet->silence);
  feat_set_string(v->features, "text_whitespace", " \t\n\r");
  // "*" must stay out of this set: lex_lookup recognises a phone string by its final "*".
  feat_set_string(v->features, "text_postpunctuation", "\"'`.,:;!?(){}[]");
  feat_set_string(v->features, "text_prepunctuation", "\"'`({[");
  feat_set_string(v->features, "text_singlecharsymbols", "");
  feat_set(v->features, "tokenizer_func", uttfunc_val(&tts::default_tokenization));
  feat_set(v->features, "textanalysis_func", uttfunc_val(&tts::default_textanalysis));
  RegisterHtsLabelFeatures(v->ffunctions);
}

cst_utterance* cmu_us_kal_postlex(cst_utterance* u) { return ::cmu_postlex(u); }

cst_voice* register_cmu_us_kal(const char* /*voxdir*/) {
  cst_voice* v = new_voice();
  if (!v) return nullptr;
  v->name = "kal";
  tts::usenglish_init(v);
  feat_set_string(v->features, "name", "cmu_us_kal");
  // Set after usenglish_init so that the Tamil lexicon is the one that stays in force.
  feat_set(v->features, "lexicon", lexicon_val(TamilFliteLexicon()));
  feat_set(v->features, "postlex_func", uttfunc_val(&cmu_us_kal_postlex));
  return v;
}

void unregister_cmu_us_kal(cst_voice* voice) {
  if (voice) delete_voice(voice);
}

}  // namespace velmor::tts
