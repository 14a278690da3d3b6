/*
 * Supplies the lexicon that turns a phone string such as "SIL*a*m*" back into a list of phones.
 * TamilFliteLexicon hands out one shared object whose two function pointers lead to lex_lookup and
 * cmu_syl_boundary_mo here; both fall back to flite's CMU behaviour for input that is not Tamil.
 */
#include "apps/reader/tts/engine/TamilFliteLexicon.h"

#include <cstring>
#include <string>
#include <string_view>

namespace velmor::tts {
namespace {

cst_lexicon* BuildLexicon() {
  // The copy is shallow: the addenda and rules stay shared with flite's lexicon, while the two
  // pointers set below change only the copy.
  auto* lexicon = new cst_lexicon(*::cmu_lex_init());
  lexicon->syl_boundary = &tts::cmu_syl_boundary_mo;
  lexicon->lts_function = &tts::lex_lookup;
  return lexicon;
}

// The phone names of a phone string, in order.
cst_val* SplitPhoneString(std::string_view word) {
  cst_val* phones = nullptr;
  size_t start = 0;
  while (start < word.size()) {
    size_t end = word.find('*', start);
    if (end == std::string_view::npos) end = word.size();
    if (end > start) {
      const std::string name(word.substr(start, end - start));
      // cons_val adds at the front, so the list grows backwards and is reversed at the end: "a*m*"
      // builds (m a), then returns (a m).
      phones = cons_val(string_val(name.c_str()), phones);
    }
    start = end + 1;
  }
  return val_reverse(phones);
}

}  // namespace

cst_lexicon* TamilFliteLexicon() {
  static cst_lexicon* lexicon = BuildLexicon();
  return lexicon;
}

cst_val* lex_lookup(const cst_lexicon* l, const char* word, const char* /*pos*/, const cst_features* /*feats*/) {
  const std::string_view text = word ? word : "";
  // The final "*" alone marks a phone string, so it must survive the splitting of punctuation in
  // the tokenizer.
  if (!text.empty() && text.back() == '*') {
    if (!l->addenda || !l->lts_rule_set) return nullptr;
    return SplitPhoneString(text);
  }
  if (!l->lts_rule_set) return nullptr;
  return lts_apply(word, "", l->lts_rule_set);
}

int cmu_syl_boundary_mo(const cst_item* i, const cst_val* rest) {
  // "SIL" is tested first because flite's test does not know this name; an empty rest goes
  // straight on to flite.
  if (rest && std::strcmp(val_string(val_car(rest)), "SIL") == 0) return 1;
  return ::cmu_syl_boundary_mo(i, rest);
}

}  // namespace velmor::tts
