// What a key's characters become after the text they follow: no sign after a
// pulli, and a placeholder only where it still waits, at the very end.
#include <gtest/gtest.h>

#include "ime/keymap/WellFormedText.h"
#include "shared/text/StringConvert.h"

namespace velmor::keymap {
namespace {

TEST(WellFormedContinuation, Cases) {
  const struct {
    std::u16string kept, added, before;
    std::size_t alsoRemoved;
    std::u16string expected;
    bool placeholderDropped;
  } cases[] = {
      {u"க", u"ா", u"", 0, u"ா", false},
      {u"க்", u"ா", u"", 0, u"ஆ", false},             // a sign after a pulli is its vowel
      {u"", u"ை", u"க்", 0, u"ஐ", false},             // also after the text before the composition
      {u"க்", u"்", u"", 0, u"", false},               // a second pulli goes: nothing changes
      {u"\u200Bெ", u"க", u"", 2, u"க", true},        // the waiting sign that text follows goes
      {u"", u"\u200Bெ", u"", 0, u"\u200Bெ", false},  // a placeholder at the end still waits
      // A placeholder that the key's own text follows goes with its sign,
      // whatever follows it.
      {u"", u"\u200Bெக", u"", 0, u"க", true},
      {u"", u"\u200Bெ\u200Bே", u"", 0, u"\u200Bே", true},
      {u"", u"அ\u200B", u"", 0, u"அ", true},  // a lone mark
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::utf16ToUtf8Lenient(c.kept) + " + " + text::utf16ToUtf8Lenient(c.added));
    const Continuation continuation = WellFormedContinuation(c.kept, c.added, c.before);
    EXPECT_EQ(continuation.alsoRemoved, c.alsoRemoved);
    EXPECT_EQ(continuation.added, c.expected);
    EXPECT_EQ(continuation.placeholderDropped, c.placeholderDropped);
  }
}

}  // namespace
}  // namespace velmor::keymap
