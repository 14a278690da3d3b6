// Splitting running text into Tamil words for counting.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velmor::modelwriter {

// Composes the Tamil two-part vowel signs written as two code points
// (U+0BC6 U+0BBE -> U+0BCA, U+0BC7 U+0BBE -> U+0BCB, U+0BC6 U+0BD7 -> U+0BCC,
// U+0B92 U+0BD7 -> U+0B94), as the keyboards type them.
std::u16string ComposeTamil(const std::u16string& text);

// Whether the word list (aspell-ta) has a word.
using ListedWord = std::function<bool(const std::u16string&)>;

// The runs of Tamil words in `text`: words separated only by blanks form one
// run. A word is a whole blank-separated token of Tamil letters and signs,
// beginning with a letter, once opening punctuation is taken from its start
// and closing punctuation from its end (either ends the run there); GTK-style
// mnemonic underscores before a Tamil letter are dropped. A word is never cut
// out of a longer token: a token whose Tamil is joined to other characters
// ("%sக்கு", "{name}இல்", "நிர்வகி…ண்மை", "அம்போ-என்று") is no word and ends
// the run, and so is a token that begins with a dead consonant ("க்கு",
// "ண்மை": case endings and fragments written apart) unless `listed` has it
// ("ஸ்தானம்").
std::vector<std::vector<std::u16string>> TamilWordRuns(const std::u16string& text, const ListedWord& listed = {});

// Whether a word can be a suggestion of the model: the user dictionary accepts
// it as a word (Tamil letters, each vowel sign or pulli after a consonant, no
// longer than the store's limit) and it has more than one letter, since only
// words of more than one character are learned while typing. So every
// suggestion can be learned, and fragments such as "ன்" (a case ending split
// from a placeholder) or hyphenated entries are never offered.
bool IsLearnableWord(const std::u16string& word);

}  // namespace velmor::modelwriter
