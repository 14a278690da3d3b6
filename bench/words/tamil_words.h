// Tamil-like words made of random syllables, for the benchmarks that fill a
// user dictionary or a store with many distinct words.
#pragma once

#include <random>
#include <string>

namespace velmor::bench {

// The consonants the words are made of, weighted towards the confusable
// ones, as Tamil text is.
extern const std::u16string kTamilConsonants;

// A word of two to five syllables (a consonant and a vowel sign or none),
// one time in eight after an independent vowel, drawn from `random`; the
// second form draws it from a generator seeded with `seed`.
std::u16string RandomTamilWord(std::mt19937& random);
std::u16string RandomTamilWord(unsigned seed);

}  // namespace velmor::bench
