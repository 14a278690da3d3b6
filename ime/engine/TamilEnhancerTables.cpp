// The Tamil enhancer's fixed tables and letter classes.
#include <array>

#include "ime/engine/TamilCharacterSets.h"
#include "ime/engine/TamilEnhancer.h"

namespace velmor::engine::predictor {

// Colloquial and alternative verb and pronoun endings (read by
// enhancePredictions when dialectal patterns are asked for).
const std::vector<TamilPattern> TamilEnhancer::dialectalPatterns = {
    {u"\u0B95\u0BBF\u0BB1\u0BC7\u0BA9\u0BCD", u"\u0B95\u0BCD\u0B95\u0BBF\u0BB1\u0BC7\u0BA9\u0BCD", 0.95f, true, 2},
    {u"\u0B95\u0BBF\u0BB1\u0BBE\u0BB0\u0BCD", u"\u0B95\u0BCD\u0B95\u0BBF\u0BB1\u0BBE\u0BB0\u0BCD", 0.95f, true, 2},
    {u"\u0B95\u0BBF\u0BB1\u0BA4\u0BC1", u"\u0B95\u0BCD\u0B95\u0BC1\u0BA4\u0BC1", 0.9f, true, 2},
    {u"\u0B95\u0BBF\u0BA9\u0BCD\u0BB1\u0BBE\u0BA9\u0BCD", u"\u0B95\u0BCD\u0B95\u0BBF\u0BB1\u0BBE\u0BA9\u0BCD", 0.9f,
     true, 2},
    {u"\u0BA4\u0BCD\u0BA4\u0BC7\u0BA9\u0BCD", u"\u0BA4\u0BCD\u0BA4\u0BA9\u0BCD", 0.85f, true, 2},
    {u"\u0BA4\u0BCD\u0BA4\u0BBE\u0BB0\u0BCD", u"\u0BA4\u0BCD\u0BA4\u0BBE\u0BB0\u0BC1", 0.85f, true, 2},
    {u"\u0B85\u0BB5\u0BB0\u0BCD\u0B95\u0BB3\u0BCD", u"\u0B85\u0BB5\u0BC1\u0B99\u0BCD\u0B95", 0.9f, true, 3},
    {u"\u0B87\u0BB5\u0BB0\u0BCD\u0B95\u0BB3\u0BCD", u"\u0B87\u0BB5\u0BC1\u0B99\u0BCD\u0B95", 0.9f, true, 3},
    {u"\u0B8E\u0B99\u0BCD\u0B95\u0BB3\u0BCD", u"\u0B8E\u0B99\u0BCD\u0B95", 0.95f, true, 3},
    {u"\u0BA8\u0BBE\u0B99\u0BCD\u0B95\u0BB3\u0BCD", u"\u0BA8\u0BBE\u0B99\u0BCD\u0B95", 0.95f, true, 3},
};

// Nasal and stop clusters that sound alike inside a word.
const std::vector<TamilPattern> TamilEnhancer::phoneticPatterns = {
    {u"\u0BA3\u0BCD\u0BA3", u"\u0BA9\u0BCD\u0BA9", 0.95f, false, 1},
    {u"\u0BA9\u0BCD\u0BA9", u"\u0BA3\u0BCD\u0BA3", 0.95f, false, 1},
    {u"\u0BA8\u0BCD\u0BA4", u"\u0BA9\u0BCD\u0BA4", 0.9f, false, 1},
    {u"\u0BA9\u0BCD\u0BA4", u"\u0BA8\u0BCD\u0BA4", 0.9f, false, 1},
    {u"\u0BA9\u0BCD\u0BB1", u"\u0BA9\u0BCD\u0B9F", 0.95f, false, 1},
    {u"\u0BA9\u0BCD\u0B9F", u"\u0BA9\u0BCD\u0BB1", 0.95f, false, 1},
    {u"\u0BA3\u0BCD\u0B9F", u"\u0BA3\u0BCD\u0BB1", 0.9f, false, 1},
};

// Easily confused letters, in the order every generator walks them: the
// consonant pairs (rows 1 to 14), then the short and long vowel signs.
const std::array<TamilVariation, 24> TamilEnhancer::characterVariations = {{
    {U'\u0BB0', U'\u0BB1', 0.95f},  // ர -> ற
    {U'\u0BB1', U'\u0BB0', 0.95f},  // ற -> ர
    {U'\u0BA8', U'\u0BA3', 0.9f},   // ந -> ண
    {U'\u0BA3', U'\u0BA8', 0.9f},   // ண -> ந
    {U'\u0BA8', U'\u0BA9', 0.9f},   // ந -> ன
    {U'\u0BA9', U'\u0BA8', 0.9f},   // ன -> ந
    {U'\u0BA3', U'\u0BA9', 0.85f},  // ண -> ன
    {U'\u0BA9', U'\u0BA3', 0.85f},  // ன -> ண
    {U'\u0BB2', U'\u0BB3', 0.9f},   // ல -> ள
    {U'\u0BB3', U'\u0BB2', 0.9f},   // ள -> ல
    {U'\u0BB2', U'\u0BB4', 0.85f},  // ல -> ழ
    {U'\u0BB4', U'\u0BB2', 0.85f},  // ழ -> ல
    {U'\u0BB3', U'\u0BB4', 0.85f},  // ள -> ழ
    {U'\u0BB4', U'\u0BB3', 0.85f},  // ழ -> ள
    {U'\u0BBF', U'\u0BC0', 0.97f},  // ி -> ீ
    {U'\u0BC0', U'\u0BBF', 0.97f},  // ீ -> ி
    {U'\u0BC1', U'\u0BC2', 0.97f},  // ு -> ூ
    {U'\u0BC2', U'\u0BC1', 0.97f},  // ூ -> ு
    {U'\u0BC6', U'\u0BC7', 0.97f},  // ெ -> ே
    {U'\u0BC7', U'\u0BC6', 0.97f},  // ே -> ெ
    {U'\u0BCA', U'\u0BCB', 0.97f},  // ொ -> ோ
    {U'\u0BCB', U'\u0BCA', 0.97f},  // ோ -> ொ
    {U'\u0BC8', U'\u0BCC', 0.8f},   // ை -> ௌ
    {U'\u0BCC', U'\u0BC8', 0.8f},   // ௌ -> ை
}};

const std::vector<std::u16string> TamilEnhancer::commonPrefixes = {
    u"\u0BAA\u0BBF\u0BB0",
    u"\u0B85",
    u"\u0B87",
    u"\u0B89",
    u"\u0B8E",
    u"\u0B92",
    u"\u0B9A\u0BC1\u0BAF",
    u"\u0BAE\u0BC1\u0BA9\u0BCD",
    u"\u0BAA\u0BBF\u0BA9\u0BCD",
    u"\u0BAE\u0BC7\u0BB2\u0BCD",
    u"\u0B95\u0BC0\u0BB4\u0BCD",
};

const std::vector<std::u16string> TamilEnhancer::commonSuffixes = {
    u"\u0B95\u0BB3\u0BCD", u"\u0B87\u0BB2\u0BCD", u"\u0B89\u0B9F\u0BA9\u0BCD",
    u"\u0B86\u0B95",       u"\u0B86\u0BB2\u0BCD", u"\u0B87\u0BA9\u0BCD",
    u"\u0B85\u0BB0\u0BCD", u"\u0B85\u0BA9\u0BCD", u"\u0B95\u0BBF\u0BB1\u0BA4\u0BC1",
    u"\u0BA4\u0BCD\u0BA4",
};

// The vowel marks are the 11 dependent vowel signs and the pulli.
bool TamilEnhancer::isVowelMark(char16_t unit) { return engine::isVowelSign(unit); }

// ர ற ந ன ண ல ள ழ: the letters whose confusion is never applied to the
// first letter of a candidate.
bool TamilEnhancer::isRestrictedInitialVariation(char32_t from, char32_t to) {
  constexpr std::array<char32_t, 8> kRestricted = {U'\u0BB0', U'\u0BB1', U'\u0BA8', U'\u0BA9',
                                                   U'\u0BA3', U'\u0BB2', U'\u0BB3', U'\u0BB4'};
  for (char32_t c : kRestricted) {
    if (c == from || c == to) return true;
  }
  return false;
}

}  // namespace velmor::engine::predictor
