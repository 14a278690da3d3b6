// Splitting running text into Tamil words for counting.
#pragma once

#include <string>
#include <vector>

namespace velmor::modelwriter {

// Composes the Tamil two-part vowel signs written as two code points
// (U+0BC6 U+0BBE -> U+0BCA, U+0BC7 U+0BBE -> U+0BCB, U+0BC6 U+0BD7 -> U+0BCC,
// U+0B92 U+0BD7 -> U+0B94), as the keyboards type them.
std::u16string ComposeTamil(const std::u16string& text);

// The runs of Tamil words in `text`: words separated only by blanks form one
// run; any other character (punctuation, digits, Latin letters, line ends)
// ends the run. A word is a sequence of Tamil letters and signs beginning
// with a letter; GTK-style mnemonic underscores inside it are dropped, and
// Tamil written straight after a Latin letter, a digit or a placeholder
// ("%sக்கு") is a case ending, not a word: it is dropped and ends the run,
// and so is a "word" that begins with a doubled consonant ("க்கு").
std::vector<std::vector<std::u16string>> TamilWordRuns(const std::u16string& text);

// Whether a word can be a suggestion of the model: the user dictionary accepts
// it as a word (Tamil letters, each vowel sign or pulli after a consonant, no
// longer than the store's limit) and it has more than one letter, since only
// words of more than one character are learned while typing. So every
// suggestion can be learned, and fragments such as "ன்" (a case ending split
// from a placeholder) or hyphenated entries are never offered.
bool IsLearnableWord(const std::u16string& word);

}  // namespace velmor::modelwriter
