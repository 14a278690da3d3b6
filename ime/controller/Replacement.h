// How a candidate may take the place of the typed word when the space bar
// commits the best candidate ("Automatically select best word").
#pragma once

namespace velmor::ime {

enum class Replacement {
  Nothing,     // what was typed stays
  Same,        // the candidate is the typed word itself
  Completion,  // a longer word that begins with it
  Correction,  // the word, or a longer one, with confused consonants (ன for ண)
  Shortcut,    // the word the typed text, a whole shortcut, stands for
};

}  // namespace velmor::ime
