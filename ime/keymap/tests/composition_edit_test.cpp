// Applying translator results to a composition.
#include <gtest/gtest.h>

#include "ime/keymap/CompositionEdit.h"

namespace velmor::keymap {
namespace {

TEST(AppendComposition, Cases) {
  struct Case {
    std::u16string composition, result, expected;
  };
  const Case cases[] = {
      {u"அம்", u"\u24212க", u"அக"},                  // removes two, appends
      {u"abcd", u"\u242112", u"a"},                 // each digit counts on its own: 1 then 2
      {u"ab", u"\u24219x", u"x"},                   // more than there is: emptied, then appended
      {u"ab", u"1\u24211", u"ab"},                  // a digit before the marker is text
      {u"ab", u"\u2421x2", u"abx2"},                // the count ends at the first other character
      {u"மயல", u"\u24212\u241F7", u"ம7"},           // the count end: the digit after it is text
      {u"ab", u"\u24211\u241F\u0BED", u"a\u0BED"},  // a Tamil digit after it too
      {u"ab", u"\u24211க7", u"aக7"},                // a digit inside the text is text
      {u"ab", u"\u241F", u"ab\u241F"},              // outside a count it is a character like any other
      {u"abc", u"\u2421\u0BE8", u"a"},              // Tamil digits count too
      {u"a\U0001F600", u"\u24211b", u"ab"},         // a surrogate pair is one character
      {u"", u"\u24210ா", u"ா"},                     // count 0
      {u"x", u"", u"x"},
      {u"x", u"\U0001F600", u"x\U0001F600"},
  };
  for (const Case& c : cases) {
    std::u16string composition = c.composition;
    AppendComposition(composition, c.result);
    EXPECT_EQ(composition, c.expected);
  }
}

}  // namespace
}  // namespace velmor::keymap
