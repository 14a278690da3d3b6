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
      {u"அம்", u"\u24212க", u"அக"},           // removes two, appends
      {u"abcd", u"\u242112", u"a"},          // each digit counts on its own: 1 then 2
      {u"ab", u"\u24219x", u"x"},            // more than there is: emptied, then appended
      {u"ab", u"1\u24211", u"ab"},           // a digit before the marker is text
      {u"ab", u"\u2421x2", u"a"},            // delete mode lasts to the end of the result
      {u"abc", u"\u2421\u0BE8", u"a"},       // Tamil digits count too
      {u"a\U0001F600", u"\u24211b", u"ab"},  // a surrogate pair is one character
      {u"", u"\u24210ா", u"ா"},              // count 0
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
