/*
 * Builds each word by appending letters drawn from fixed tables, one generator value per decision,
 * so the same generator state always gives the same word and any added or reordered draw changes
 * it.
 */
#include "bench/words/tamil_words.h"

#include <iterator>

namespace velmor::bench {
namespace {

const std::u16string kSigns[] = {u"", u"ா", u"ி", u"ீ", u"ு", u"ூ", u"ெ", u"ே", u"ை", u"ொ", u"ோ", u"்"};
// Picked by UTF-16 unit, which works because each letter is a single unit.
const std::u16string kVowels = u"அஆஇஈஉஊஎஏஐஒஓ";

}  // namespace

const std::u16string kTamilConsonants = u"கசடதபமயரறலளழவநணனஙஞ";

std::u16string RandomTamilWord(std::mt19937& random) {
  std::u16string word;
  if (random() % 8 == 0) word += kVowels[random() % kVowels.size()];
  const int syllables = 2 + static_cast<int>(random() % 4);
  for (int i = 0; i < syllables; ++i) {
    word += kTamilConsonants[random() % kTamilConsonants.size()];
    word += kSigns[random() % std::size(kSigns)];
  }
  return word;
}

std::u16string RandomTamilWord(unsigned seed) {
  std::mt19937 random(seed);
  return RandomTamilWord(random);
}

}  // namespace velmor::bench
