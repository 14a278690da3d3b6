/*
 * Prints the phone segments of an utterance as the text labels an HTS voice reads. The segments
 * are walked in order, and each one's own phone name selects the pause form or the full phone
 * form. Both forms read their fields through flite feature paths that start at the segment and
 * climb to its syllable, word and phrase. The feature functions named in those paths, including
 * the lisp_ ones, must be registered before a label is made. Nothing is kept between calls except
 * the list of paths.
 */
#include "apps/reader/tts/engine/HtsLabel.h"

#include <cstdio>
#include <cstring>

namespace velmor::tts {
namespace {

// The prefixes are joined to a feature name at compile time: SYL "p.stress" climbs from the
// segment to its syllable, moves to the Syllable relation and steps back one. The change of
// relation matters, since in SylStructure a step back would stop at the word's first syllable.
#define SYL "R:SylStructure.parent.R:Syllable."
#define WORD "R:SylStructure.parent.parent.R:Word."
// In the Phrase relation words are daughters of their phrase, so the last parent step reaches the
// phrase itself.
#define PHRASE "R:SylStructure.parent.parent.R:Phrase.parent."

// Paths from a segment.
constexpr const char* kPhones[] = {"p.p.name", "p.name", "name", "n.name", "n.n.name"};
constexpr const char* kPosInSyl = "R:SylStructure.pos_in_syl";
constexpr const char* kSylNumPhones = SYL "syl_numphones";
constexpr const char* kPrevSyl[] = {SYL "p.stress", SYL "p.accented", SYL "p.syl_numphones"};
constexpr const char* kSylStress = SYL "stress";
constexpr const char* kSylAccented = SYL "accented";
constexpr const char* kPosInWord = SYL "pos_in_word";
constexpr const char* kWordNumSyls = "R:SylStructure.parent.parent.R:Word.word_numsyls";
constexpr const char* kSylIn = SYL "syl_in";
constexpr const char* kSylOut = SYL "syl_out";
constexpr const char* kSsylIn = SYL "ssyl_in";
constexpr const char* kSsylOut = SYL "ssyl_out";
constexpr const char* kAsylIn = SYL "asyl_in";
constexpr const char* kAsylOut = SYL "asyl_out";
// In the distance pairs index 0 looks back and index 1 looks ahead; 0 as a value means that
// nothing was found within the phrase.
constexpr const char* kStressDistances[] = {SYL "lisp_distance_to_p_stress", SYL "lisp_distance_to_n_stress"};
constexpr const char* kAccentDistances[] = {SYL "lisp_distance_to_p_accent", SYL "lisp_distance_to_n_accent"};
constexpr const char* kSylVowel = SYL "syl_vowel";
constexpr const char* kNextSyl[] = {SYL "n.stress", SYL "n.accented", SYL "n.syl_numphones"};
constexpr const char* kPrevWord[] = {WORD "p.gpos", WORD "p.word_numsyls"};
constexpr const char* kWordGpos = WORD "gpos";
constexpr const char* kPosInPhrase = WORD "pos_in_phrase";
constexpr const char* kContentWords[] = {WORD "content_words_in", WORD "content_words_out"};
constexpr const char* kContentDistances[] = {WORD "lisp_distance_to_p_content", WORD "lisp_distance_to_n_content"};
constexpr const char* kNextWord[] = {WORD "n.gpos", WORD "n.word_numsyls"};
constexpr const char* kPrevPhrase[] = {PHRASE "p.lisp_num_syls_in_phrase", PHRASE "p.lisp_num_words_in_phrase"};
constexpr const char* kPhraseSyls = PHRASE "lisp_num_syls_in_phrase";
constexpr const char* kPhraseWords = PHRASE "lisp_num_words_in_phrase";
constexpr const char* kSubPhrases = SYL "sub_phrases";
constexpr const char* kNextPhrase[] = {PHRASE "n.lisp_num_syls_in_phrase", PHRASE "n.lisp_num_words_in_phrase"};
constexpr const char* kTotals[] = {PHRASE "lisp_total_syls", PHRASE "lisp_total_words", PHRASE "lisp_total_phrases"};

// Paths from a pause segment.
constexpr const char* kPausePrevSyl[] = {"p." SYL "stress", "p." SYL "accented", "p." SYL "syl_numphones"};
// These paths step to a neighbouring segment before climbing to a phrase. The totals count whole
// relations of the utterance, so either neighbour gives the same numbers.
constexpr const char* kPauseNextTotals[] = {"n." PHRASE "lisp_total_syls", "n." PHRASE "lisp_total_words",
                                            "n." PHRASE "lisp_total_phrases"};
constexpr const char* kPausePrevTotals[] = {"p." PHRASE "lisp_total_syls", "p." PHRASE "lisp_total_words",
                                            "p." PHRASE "lisp_total_phrases"};

#undef SYL
#undef WORD
#undef PHRASE

// A feature's value as text, whatever type flite gives it (flite's own
// string accessor would end the process on an integer value).
std::string Text(const cst_item* item, const char* path) {
  const cst_val* v = ffeature(item, path);
  if (!v) return "0";
  switch (CST_VAL_TYPE(v)) {
    case CST_VAL_TYPE_STRING:
      return val_string(v);
    case CST_VAL_TYPE_INT:
    case CST_VAL_TYPE_FLOAT:
      // val_int drops the fraction of a float, so 2.7 prints as "2".
      return std::to_string(val_int(v));
    default:
      return "0";
  }
}

// Strings are let through because flite keeps some numbers as text: a stress of "1" gives 1, and
// text without a leading number gives 0. Other types give 0 without reaching val_int, which treats
// them as an error.
int Int(const cst_item* item, const char* path) {
  const cst_val* v = ffeature(item, path);
  if (!v) return 0;
  const int type = CST_VAL_TYPE(v);
  return type == CST_VAL_TYPE_INT || type == CST_VAL_TYPE_FLOAT || type == CST_VAL_TYPE_STRING ? val_int(v) : 0;
}

// Text yields "0" for a missing feature, so the first segment of an utterance gets "xx" for both
// phones before it.
std::string Phone(const cst_item* item, const char* path) {
  std::string name = Text(item, path);
  return name == "0" ? "xx" : name;
}

// The number, or "xx" when it is 0.
std::string CountOrXx(int value) { return value == 0 ? "xx" : std::to_string(value); }

void PauseLabel(const cst_item* s, const std::string (&phones)[5], char* label) {
  std::string a[3] = {"xx", "xx", "xx"};
  // The phone count tells whether a previous syllable exists. Stress could not, since 0 is also
  // the value of a real unstressed syllable.
  if (Int(s, kPausePrevSyl[2]) != 0)
    for (int i = 0; i < 3; ++i) a[i] = Text(s, kPausePrevSyl[i]);
  // The last segment has no next one, so a closing pause reads the totals through its predecessor.
  const auto& totals = item_next(s) ? kPauseNextTotals : kPausePrevTotals;
  // The fixed numbers in the @ and E fields equal what the phone form prints when its inputs are
  // all 0: position 0 and count 0 give 0+1 and 0-0, hence "1_0".
  std::snprintf(label, kHtsLabelBufferSize,
                "%s^%s-%s+%s=%s@1_0/A:%s_%s_%s/B:xx-xx-xx@xx-xx&xx-xx#xx-xx$xx-xx!xx-xx;xx-xx|xx/C:xx+xx+xx"
                "/D:xx_xx/E:0+0@1+0&0+0#xx+xx/F:xx_xx/G:xx_xx/H:xx=xx^xx=xx|NONE/I:xx=xx/J:%d+%d-%d",
                phones[0].c_str(), phones[1].c_str(), phones[2].c_str(), phones[3].c_str(), phones[4].c_str(),
                a[0].c_str(), a[1].c_str(), a[2].c_str(), Int(s, totals[0]), Int(s, totals[1]), Int(s, totals[2]));
}

void PhoneLabel(const cst_item* s, const std::string (&phones)[5], char* label) {
  // Positions count from 0 but print from 1, forwards and backwards. The second of three phones
  // has position 1 and prints "2_2", from 1+1 and 3-1.
  const int posInSyl = Int(s, kPosInSyl);
  const int sylPhones = Int(s, kSylNumPhones);
  std::string a[3] = {"xx", "xx", "xx"};
  // A neighbour's fields are filled together or stay "xx" together, decided by its size at the
  // last index. The previous syllable may belong to an earlier word.
  if (Int(s, kPrevSyl[2]) != 0)
    for (int i = 0; i < 3; ++i) a[i] = Text(s, kPrevSyl[i]);
  std::string c[3] = {"xx", "xx", "xx"};
  if (Int(s, kNextSyl[2]) != 0)
    for (int i = 0; i < 3; ++i) c[i] = Text(s, kNextSyl[i]);
  std::string d[2] = {"xx", "xx"};
  // The previous word comes from the Word relation, so it may lie in the phrase before this one.
  if (Int(s, kPrevWord[1]) != 0)
    for (int i = 0; i < 2; ++i) d[i] = Text(s, kPrevWord[i]);
  const int posInWord = Int(s, kPosInWord);
  const int wordSyls = Int(s, kWordNumSyls);
  const int posInPhrase = Int(s, kPosInPhrase);
  const int phraseWords = Int(s, kPhraseWords);
  std::string f[2] = {"xx", "xx"};
  // The next word, unlike the previous one, is printed only within the phrase. In a phrase of four
  // words the last has position 3, 3+1 equals 4, and F stays "xx_xx" even when another phrase
  // follows.
  if (posInPhrase + 1 != phraseWords)
    for (int i = 0; i < 2; ++i) f[i] = Text(s, kNextWord[i]);
  const int subPhrases = Int(s, kSubPhrases);
  const int totalPhrases = Int(s, kTotals[2]);
  // The arguments must keep the order of the format's fields. CountOrXx is used where 0 means
  // there is no such neighbour; plain %d is used where 0 is a real count, such as no stressed
  // syllable before this one. A syllable without a vowel prints "0" after the bar.
  std::snprintf(label, kHtsLabelBufferSize,
                "%s^%s-%s+%s=%s@%d_%d/A:%s_%s_%s/B:%d-%d-%d@%d-%d&%d-%d#%d-%d$%d-%d!%s-%s;%s-%s|%s/C:%s+%s+%s/D:%s_%s"
                "/E:%s+%d@%d+%d&%d+%d#%s+%s/F:%s_%s/G:%s_%s/H:%d=%d^%d=%d|NONE/I:%s=%s/J:%d+%d-%d",
                phones[0].c_str(), phones[1].c_str(), phones[2].c_str(), phones[3].c_str(), phones[4].c_str(),
                posInSyl + 1, sylPhones - posInSyl, a[0].c_str(), a[1].c_str(), a[2].c_str(), Int(s, kSylStress),
                Int(s, kSylAccented), sylPhones, posInWord + 1, wordSyls - posInWord, Int(s, kSylIn) + 1,
                Int(s, kSylOut) + 1, Int(s, kSsylIn), Int(s, kSsylOut), Int(s, kAsylIn), Int(s, kAsylOut),
                CountOrXx(Int(s, kStressDistances[0])).c_str(), CountOrXx(Int(s, kStressDistances[1])).c_str(),
                CountOrXx(Int(s, kAccentDistances[0])).c_str(), CountOrXx(Int(s, kAccentDistances[1])).c_str(),
                Text(s, kSylVowel).c_str(), c[0].c_str(), c[1].c_str(), c[2].c_str(), d[0].c_str(), d[1].c_str(),
                Text(s, kWordGpos).c_str(), wordSyls, posInPhrase + 1, phraseWords - posInPhrase,
                Int(s, kContentWords[0]), Int(s, kContentWords[1]), CountOrXx(Int(s, kContentDistances[0])).c_str(),
                CountOrXx(Int(s, kContentDistances[1])).c_str(), f[0].c_str(), f[1].c_str(),
                CountOrXx(Int(s, kPrevPhrase[0])).c_str(), CountOrXx(Int(s, kPrevPhrase[1])).c_str(),
                Int(s, kPhraseSyls), phraseWords, subPhrases + 1, totalPhrases - subPhrases,
                CountOrXx(Int(s, kNextPhrase[0])).c_str(), CountOrXx(Int(s, kNextPhrase[1])).c_str(),
                Int(s, kTotals[0]), Int(s, kTotals[1]), totalPhrases);
}

}  // namespace

// The phones are read once here and passed to either form; index 2 is the segment itself. The
// match with "SIL" is exact, as in cg_is_pau. The buffer's real size is unknown here, so a smaller
// one would be overrun.
void create_label(const cst_item* segment, char* label) {
  std::string phones[5];
  for (int i = 0; i < 5; ++i) phones[i] = Phone(segment, kPhones[i]);
  if (phones[2] == "SIL")
    PauseLabel(segment, phones, label);
  else
    PhoneLabel(segment, phones, label);
}

std::string HtsLabel(const cst_item* segment) {
  char label[kHtsLabelBufferSize];
  create_label(segment, label);
  return label;
}

std::vector<std::string> HtsLabels(cst_utterance* u) {
  std::vector<std::string> labels;
  // An utterance without segments gives an empty list, which Flite_HTS_Engine_synthesize takes as
  // failure.
  for (const cst_item* s = relation_head(utt_relation(u, "Segment")); s; s = item_next(s))
    labels.push_back(HtsLabel(s));
  return labels;
}

const std::vector<const char*>& HtsLabelFeaturePaths() {
  // Built on the first call and then shared. The pointers lead to string literals, so they stay
  // valid. A path added to a label has to be added here as well.
  static const std::vector<const char*> paths = [] {
    std::vector<const char*> out(std::begin(kPhones), std::end(kPhones));
    for (const char* p :
         {kPosInSyl, kSylNumPhones, kSylStress, kSylAccented, kPosInWord, kWordNumSyls, kSylIn, kSylOut, kSsylIn,
          kSsylOut, kAsylIn, kAsylOut, kSylVowel, kWordGpos, kPosInPhrase, kPhraseSyls, kPhraseWords, kSubPhrases})
      out.push_back(p);
    // One loop can only take arrays of equal length, so groups of three paths come here and pairs
    // in the next loop.
    for (const auto* group : {&kPrevSyl, &kNextSyl, &kPausePrevSyl, &kTotals, &kPauseNextTotals, &kPausePrevTotals})
      out.insert(out.end(), std::begin(*group), std::end(*group));
    for (const auto* group : {&kStressDistances, &kAccentDistances, &kPrevWord, &kContentWords, &kContentDistances,
                              &kNextWord, &kPrevPhrase, &kNextPhrase})
      out.insert(out.end(), std::begin(*group), std::end(*group));
    return out;
  }();
  return paths;
}

}  // namespace velmor::tts
