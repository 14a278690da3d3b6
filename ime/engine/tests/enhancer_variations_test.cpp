// Variant generation of the Tamil enhancer: prefix variations and their
// bound, single-letter variants of candidates, rule rewrites and the
// allowed-variation test.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ime/engine/TamilEnhancer.h"
#include "ime/engine/TamilPrefixVariations.h"
#include "testing/captured_log.h"
#include "testing/test_support.h"

namespace velmor::enginetest {
namespace {

using engine::predictor::buildPrefixVariations;
using engine::predictor::TamilEnhancer;
using engine::predictor::TamilPattern;
using engine::predictor::WeightedVariations;

// The weights are single-precision products made in the same order as the
// enhancer makes them, so they compare exactly.
TEST(PrefixVariations, ListsConfusionsInTableOrder) {
  const TamilEnhancer enhancer;
  struct Case {
    std::u16string prefix;
    WeightedVariations expected;
  };
  const Case cases[] = {
      {u"", {{u"", 1.0f}}},
      {u"ர", {{u"ர", 1.0f}}},
      {u"கல", {{u"கல", 1.0f}, {u"கள", 0.9f}, {u"கழ", 0.85f}}},
      {u"னல",
       {{u"னல", 1.0f},
        {u"நல", 0.9f},
        {u"நள", 0.9f * 0.9f},
        {u"நழ", 0.9f * 0.85f},
        {u"ணல", 0.85f},
        {u"ணள", 0.85f * 0.9f},
        {u"ணழ", 0.85f * 0.85f},
        {u"னள", 0.9f},
        {u"னழ", 0.85f}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(enhancer.generatePrefixVariations(c.prefix), c.expected);
  }
  // The printed weights of the two-letter rows.
  EXPECT_FLOAT_EQ(0.9f * 0.9f, 0.81f);
  EXPECT_FLOAT_EQ(0.85f * 0.85f, 0.7225f);
}

// Every prefix whose whole list fits the bound comes out whole and in order;
// a longer one keeps every single-letter variant and fills the rest of the
// room with two-letter variants in their usual order.
TEST(PrefixVariations, BoundKeepsShortListsWholeAndEverySingleConfusion) {
  const TamilEnhancer enhancer;
  const size_t bound = TamilEnhancer::kMaxPrefixVariations;
  std::u16string prefix;
  const char16_t* letters[] = {u"ந", u"ளி", u"ரு", u"ணெ", u"லொ", u"ழ", u"னீ", u"றே"};
  bool sawLongList = false;
  for (int length = 1; length <= 20; ++length) {
    prefix += letters[length % 8];
    const WeightedVariations full = buildPrefixVariations(prefix, SIZE_MAX);
    const WeightedVariations bounded = enhancer.generatePrefixVariations(prefix);
    if (full.size() <= bound) {
      EXPECT_EQ(bounded, full) << length;
      continue;
    }
    sawLongList = true;
    ASSERT_EQ(bounded.size(), bound) << length;
    // The bounded list is the full list with some two-letter variants left
    // out: the same entries in the same order.
    size_t next = 0;
    size_t singles = 0;
    for (const auto& entry : full) {
      size_t differences = 0;
      for (size_t i = 0; i < prefix.size(); ++i) differences += entry.first[i] != prefix[i];
      if (differences == 1) ++singles;
      if (next < bounded.size() && bounded[next] == entry) {
        ++next;
      } else {
        EXPECT_EQ(differences, 2u) << "a single-letter variant was left out";
      }
    }
    EXPECT_EQ(next, bounded.size()) << "the bounded list is not in the full list's order";
    EXPECT_LT(singles, bound);
  }
  EXPECT_TRUE(sawLongList);
}

TEST(PrefixVariations, TightBoundTruncatesSingleVariantsInOrder) {
  // More single-letter variants than room: the first ones in order.
  const WeightedVariations list = buildPrefixVariations(u"லலல", 3);
  EXPECT_EQ(list, (WeightedVariations{{u"லலல", 1.0f}, {u"ளலல", 0.9f}, {u"ழலல", 0.85f}}));
  EXPECT_EQ(buildPrefixVariations(u"லலல", 1), (WeightedVariations{{u"லலல", 1.0f}}));
  EXPECT_EQ(buildPrefixVariations(u"லலல", 0), (WeightedVariations{{u"லலல", 1.0f}}));
}

TEST(CharacterVariations, PositionFactorsLimitAndFirstLetter) {
  const TamilEnhancer enhancer;
  struct Case {
    std::u16string word;
    size_t limit;
    WeightedVariations expected;
  };
  const Case cases[] = {
      // Last position: factor 0.9.
      {u"கல", 3, {{u"கள", 0.9f * 0.9f}, {u"கழ", 0.9f * 0.85f}}},
      // A restricted first letter is never varied.
      {u"ரம", 3, {}},
      // Inner positions 0.8; the limit stops before the last unit.
      {u"கிலை", 3, {{u"கீலை", 0.8f * 0.97f}, {u"கிளை", 0.8f * 0.9f}, {u"கிழை", 0.8f * 0.85f}}},
      // The limit is tested before each position only.
      {u"லளழ", 1, {{u"லலழ", 0.8f * 0.9f}, {u"லழழ", 0.8f * 0.85f}}},
      {u"கல", 0, {}},
      {u"", 3, {}},
      // A vowel sign standing first is varied, with factor 1.0.
      {u"\u0BBFக", 3, {{u"\u0BC0க", 1.0f * 0.97f}}},
      // One unit: position 0 wins over "last".
      {u"\u0BC1", 3, {{u"\u0BC2", 1.0f * 0.97f}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(enhancer.generateCharacterVariations(c.word, c.limit), c.expected)
        << c.word.size() << " units, limit " << c.limit;
  }
  // The printed weights.
  EXPECT_FLOAT_EQ(0.8f * 0.97f, 0.776f);
  EXPECT_FLOAT_EQ(0.8f * 0.85f, 0.68f);
}

TEST(CharacterVariations, HugeLimitGivesEveryVariant) {
  const TamilEnhancer enhancer;
  const WeightedVariations list = enhancer.generateCharacterVariations(u"கலரி", SIZE_MAX);
  EXPECT_EQ(list,
            (WeightedVariations{
                {u"களரி", 0.8f * 0.9f}, {u"கழரி", 0.8f * 0.85f}, {u"கலறி", 0.8f * 0.95f}, {u"கலரீ", 0.9f * 0.97f}}));
}

TEST(CharacterVariations, RestrictedInitialLetters) {
  struct Case {
    char32_t from, to;
    bool restricted;
  };
  const Case cases[] = {{U'ர', U'ற', true}, {U'ழ', U'ள', true}, {U'ந', U'ண', true}, {U'\u0BBF', U'\u0BC0', false},
                        {U'க', U'ல', true}, {U'க', U'ம', false}};
  for (const Case& c : cases) {
    EXPECT_EQ(TamilEnhancer::isRestrictedInitialVariation(c.from, c.to), c.restricted);
  }
}

TEST(PatternMatches, DialectalRewritesBreadthFirst) {
  const TamilEnhancer enhancer;
  const auto& table = TamilEnhancer::dialectalPatterns;
  // Each rewrite again ends with the pattern; three levels for 10 units.
  EXPECT_EQ(enhancer.findPatternMatches(u"செய்கிறேன்", table, true),
            (WeightedVariations{
                {u"செய்க்கிறேன்", 0.95f}, {u"செய்க்க்கிறேன்", 0.95f * 0.95f}, {u"செய்க்க்க்கிறேன்", 0.95f * 0.95f * 0.95f}}));
  EXPECT_EQ(enhancer.findPatternMatches(u"அவர்கள்", table, true), (WeightedVariations{{u"அவுங்க", 0.9f}}));
  EXPECT_TRUE(enhancer.findPatternMatches(u"அவர்", table, true).empty());
  EXPECT_TRUE(enhancer.findPatternMatches(u"அவர்கள்", table, false).empty());
  EXPECT_TRUE(enhancer.findPatternMatches(u"செய்கிறேன்", table, false).empty());
  // Printed weights.
  EXPECT_FLOAT_EQ(0.95f * 0.95f, 0.9025f);
  EXPECT_FLOAT_EQ(0.95f * 0.95f * 0.95f, 0.857375f);
}

TEST(PatternMatches, PositionsOverlapsAndDepth) {
  const TamilEnhancer enhancer;
  auto rule = [](int32_t position) { return std::vector<TamilPattern>{{u"லல", u"ளள", 0.5f, false, position}}; };
  // "லலலல" (4 units, one level): matches at 0, 1 and 2 overlap.
  const std::u16string word = u"லலலல";
  EXPECT_EQ(enhancer.findPatternMatches(word, rule(0), false), (WeightedVariations{{u"ளளலல", 0.5f}}));
  EXPECT_EQ(enhancer.findPatternMatches(word, rule(1), false), (WeightedVariations{{u"லளளல", 0.5f}}));
  EXPECT_EQ(enhancer.findPatternMatches(word, rule(2), false), (WeightedVariations{{u"லலளள", 0.5f}}));
  EXPECT_EQ(enhancer.findPatternMatches(word, rule(3), false),
            (WeightedVariations{{u"ளளலல", 0.5f}, {u"லளளல", 0.5f}, {u"லலளள", 0.5f}}));
  EXPECT_TRUE(enhancer.findPatternMatches(word, rule(7), false).empty());
  EXPECT_TRUE(enhancer.findPatternMatches(word, rule(-1), false).empty());
  // Two units: no level at all.
  EXPECT_TRUE(enhancer.findPatternMatches(u"லல", rule(3), false).empty());
  // Six units: two levels; a word reached twice is listed once.
  const WeightedVariations twoLevels = enhancer.findPatternMatches(u"லலகலலக", rule(3), false);
  EXPECT_EQ(twoLevels, (WeightedVariations{{u"ளளகலலக", 0.5f}, {u"லலகளளக", 0.5f}, {u"ளளகளளக", 0.25f}}));
}

TEST(AllowedVariations, OneOrTwoTableConfusions) {
  const TamilEnhancer enhancer;
  struct Case {
    std::u16string a, b;
    bool allowed;
  };
  const Case cases[] = {
      {u"கல", u"கள", true},    {u"கள", u"கல", true}, {u"கல", u"கல", false}, {u"கல", u"கம", false},
      {u"கல", u"கலை", false},  {u"", u"", false},    {u"னல", u"ணள", true},  {u"கிலர", u"கீளற", false},
      {u"கிலர", u"கீளர", true}, {u"ரல", u"றழ", true}, {u"ை", u"ௌ", true},    {u"லக", u"ளச", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(enhancer.hasOnlyAllowedVariations(c.a, c.b), c.allowed) << c.a.size() << "/" << c.b.size();
  }
}

TEST(EnhancerTrace, VariationLinesOnlyWhileDebugging) {
  TamilEnhancer enhancer;
  velmor::testing::CapturedLog quiet(true);
  enhancer.generateCharacterVariations(u"கல", 3);
  enhancer.debugPrint("message");
  EXPECT_EQ(quiet.Notes(), "");

  enhancer.setDebugMode(true);
  velmor::testing::CapturedLog out(true);
  enhancer.generateCharacterVariations(u"கல", 3);
  enhancer.findPatternMatches(u"அவர்கள்", TamilEnhancer::dialectalPatterns, true);
  EXPECT_EQ(out.Notes(),
            "Variation: கல -> கள (similarity: 0.810000)\n"
            "Variation: கல -> கழ (similarity: 0.765000)\n"
            "Variation: அவர்கள் -> அவுங்க (similarity: 0.900000)\n");

  // A lone surrogate in a word shows as U+FFFD in the trace; the variants
  // are made all the same.
  const std::u16string broken = {char16_t(0xD800), u'க', u'ல'};
  velmor::testing::CapturedLog repaired(true);
  const WeightedVariations list = enhancer.generateCharacterVariations(broken, 3);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_NE(repaired.Notes().find("Variation: \xEF\xBF\xBDகல -> \xEF\xBF\xBDகள"), std::string::npos);
}

}  // namespace
}  // namespace velmor::enginetest
