#include "apps/reader/tts/engine/HtsLabelFeatures.h"

#include <cstring>
#include <string>

namespace velmor::tts {
namespace {

// Returns the value kept on the item under `key`, computing and keeping it
// first. The value stays valid for the life of the utterance, as callers of
// a feature function expect.
template <typename Compute>
const cst_val* Kept(const cst_item* item, const char* key, Compute compute) {
  if (!item) return val_int_n(0);
  if (!item_feat_present(item, key)) item_set_int(item, key, compute());
  return item_feat(item, key);
}

bool FeatureIs(const cst_item* item, const char* feature, const char* value) {
  const cst_val* v = ffeature(item, feature);
  if (!v) return false;
  if (CST_VAL_TYPE(v) == CST_VAL_TYPE_STRING) return std::strcmp(val_string(v), value) == 0;
  if (CST_VAL_TYPE(v) == CST_VAL_TYPE_INT) return std::to_string(val_int(v)) == value;
  return false;
}

const cst_item* PhraseOfSyllable(const cst_item* syl) {
  return path_to_item(syl, "R:SylStructure.parent.R:Phrase.parent");
}

// Syllables from `syl` to the nearest one in `step` direction, within the
// same phrase, that has `feature` equal to "1"; 0 when there is none.
template <typename Step>
int SyllableDistance(const cst_item* syl, const char* feature, Step step) {
  const cst_item* s = item_as(syl, "Syllable");
  const cst_item* phrase = PhraseOfSyllable(s);
  int count = 0;
  for (const cst_item* p = step(s); p && item_equal(PhraseOfSyllable(p), phrase); p = step(p)) {
    ++count;
    if (FeatureIs(p, feature, "1")) return count;
  }
  return 0;
}

// Words from `word` to the nearest content word in `step` direction within
// its phrase; 0 when there is none.
template <typename Step>
int ContentWordDistance(const cst_item* word, Step step) {
  int count = 0;
  for (const cst_item* w = step(item_as(word, "Phrase")); w; w = step(w)) {
    ++count;
    if (FeatureIs(w, "gpos", "content")) return count;
  }
  return 0;
}

int WordSyllables(const cst_item* word) {
  int count = 0;
  for (const cst_item* s = item_daughter(item_as(word, "SylStructure")); s; s = item_next(s)) ++count;
  return count;
}

int RelationLength(const cst_item* item, const char* relation) {
  int count = 0;
  for (const cst_item* i = relation_head(utt_relation(item_utt(item), relation)); i; i = item_next(i)) ++count;
  return count;
}

cst_item* Prev(const cst_item* i) { return item_prev(i); }
cst_item* Next(const cst_item* i) { return item_next(i); }

const cst_val* DistanceToPStress(const cst_item* syl) {
  return Kept(syl, "tarnel_distance_to_p_stress", [&] { return SyllableDistance(syl, "stress", Prev); });
}
const cst_val* DistanceToNStress(const cst_item* syl) {
  return Kept(syl, "tarnel_distance_to_n_stress", [&] { return SyllableDistance(syl, "stress", Next); });
}
const cst_val* DistanceToPAccent(const cst_item* syl) {
  return Kept(syl, "tarnel_distance_to_p_accent", [&] { return SyllableDistance(syl, "accented", Prev); });
}
const cst_val* DistanceToNAccent(const cst_item* syl) {
  return Kept(syl, "tarnel_distance_to_n_accent", [&] { return SyllableDistance(syl, "accented", Next); });
}
const cst_val* DistanceToPContent(const cst_item* word) {
  return Kept(word, "tarnel_distance_to_p_content", [&] { return ContentWordDistance(word, Prev); });
}
const cst_val* DistanceToNContent(const cst_item* word) {
  return Kept(word, "tarnel_distance_to_n_content", [&] { return ContentWordDistance(word, Next); });
}
const cst_val* NumSylsInPhrase(const cst_item* phrase) {
  return Kept(phrase, "tarnel_num_syls_in_phrase", [&] {
    int count = 0;
    for (const cst_item* w = item_daughter(phrase); w; w = item_next(w)) count += WordSyllables(w);
    return count;
  });
}
const cst_val* NumWordsInPhrase(const cst_item* phrase) {
  return Kept(phrase, "tarnel_num_words_in_phrase", [&] {
    int count = 0;
    for (const cst_item* w = item_daughter(phrase); w; w = item_next(w)) ++count;
    return count;
  });
}
const cst_val* TotalSyls(const cst_item* item) {
  return Kept(item, "tarnel_total_syls", [&] { return RelationLength(item, "Syllable"); });
}
const cst_val* TotalWords(const cst_item* item) {
  return Kept(item, "tarnel_total_words", [&] { return RelationLength(item, "Word"); });
}
const cst_val* TotalPhrases(const cst_item* item) {
  return Kept(item, "tarnel_total_phrases", [&] { return RelationLength(item, "Phrase"); });
}

// Flite keeps the name pointer of a registered function: names are literals.
// The syllable's vowel: the name of its first segment whose phone is a
// vowel; none when it has no vowel. (Flite's own function allocates a new
// value on every call that nothing frees.)
const cst_val* SylVowel(const cst_item* syl) {
  const cst_item* ss = item_as(syl, "SylStructure");
  if (!ss) return nullptr;
  if (!item_feat_present(ss, "tarnel_syl_vowel")) {
    const cst_phoneset* phoneSet = item_phoneset(ss);
    const char* vowel = "";
    for (const cst_item* seg = item_daughter(ss); seg; seg = item_next(seg)) {
      if (std::strcmp(phone_feature_string(phoneSet, item_name(seg), "vc"), "+") == 0) {
        vowel = item_name(seg);
        break;
      }
    }
    item_set_string(ss, "tarnel_syl_vowel", vowel);
  }
  const cst_val* vowel = item_feat(ss, "tarnel_syl_vowel");
  return *val_string(vowel) ? vowel : nullptr;
}

struct Registration {
  const char* name;
  cst_ffunction function;
};

const Registration kRegistrations[] = {
    {"lisp_distance_to_p_stress", DistanceToPStress},
    {"lisp_distance_to_n_stress", DistanceToNStress},
    {"lisp_distance_to_p_accent", DistanceToPAccent},
    {"lisp_distance_to_n_accent", DistanceToNAccent},
    {"lisp_distance_to_p_content", DistanceToPContent},
    {"lisp_distance_to_n_content", DistanceToNContent},
    {"lisp_num_syls_in_phrase", NumSylsInPhrase},
    {"lisp_num_words_in_phrase", NumWordsInPhrase},
    {"lisp_total_syls", TotalSyls},
    {"lisp_total_words", TotalWords},
    {"lisp_total_phrases", TotalPhrases},
    {"lisp_is_pau", tts::cg_is_pau},
    {"syl_vowel", SylVowel},
};

}  // namespace

const cst_val* cg_is_pau(const cst_item* p) {
  return val_int_n(p && std::strcmp(item_feat_string(p, "name"), "SIL") == 0 ? 1 : 0);
}

void RegisterHtsLabelFeatures(cst_features* ffunctions) {
  for (const Registration& r : kRegistrations) ff_register(ffunctions, r.name, r.function);
}

const std::vector<std::string_view>& HtsLabelFeatureNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const Registration& r : kRegistrations) out.push_back(r.name);
    return out;
  }();
  return names;
}

}  // namespace velmor::tts
