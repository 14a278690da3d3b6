// What the space bar may put in place of a typed word: the word itself, a
// completion of it, a correction of confused consonants, or the word its
// whole shortcut stands for; never another word for a word the model or the
// user already knows, and never a shortcut's word for a part of it.
#include <algorithm>
#include <optional>

#include "ime/engine/EnhancedVectorPredictor.h"
#include "ime/engine/PredictorApi.h"
#include "ime/engine/TamilEnhancer.h"
#include "shared/text/StringConvert.h"
#include "userdict/QuorinUserDictionary.h"
#include "userdict/WordDetails.h"

namespace velmor::engine::predictor {
namespace {

// Consonants a phonetic typist easily confuses (ன and ண, ல and ள, ர and
// ற, ...): the consonant rows of the enhancer's letter variations.
bool ConfusedConsonants(char16_t a, char16_t b) {
  return std::any_of(TamilEnhancer::characterVariations.begin(), TamilEnhancer::characterVariations.end(),
                     [&](const TamilVariation& row) {
                       return !TamilEnhancer::isVowelMark(static_cast<char16_t>(row.from)) &&
                              ((row.from == a && row.to == b) || (row.from == b && row.to == a));
                     });
}

// The candidate, or its beginning when it is longer, is the typed word with
// one or two consonants confused.
bool CorrectsConsonants(const std::u16string& typed, const std::u16string& candidate) {
  if (candidate.size() < typed.size() || typed.empty()) return false;
  int differences = 0;
  for (size_t i = 0; i < typed.size(); ++i) {
    if (typed[i] == candidate[i]) continue;
    if (!ConfusedConsonants(typed[i], candidate[i]) || ++differences > 2) return false;
  }
  return differences > 0;
}

}  // namespace

std::vector<int32_t> EnhancedVectorPredictor::classifyReplacements(const std::u16string& typed,
                                                                   const std::vector<std::u16string>& candidates) {
  userdict::QuorinUserDictionary* store = openStore();
  // The store's row of a word: whether it holds the word, and its shortcut.
  const auto storeRow = [&](const std::u16string& word) -> std::optional<userdict::WordDetailsCpp> {
    if (!store || word.empty()) return std::nullopt;
    return store->findWordDetails(text::u16stringToWstring(word));
  };
  const bool known = getWordId(typed) != 0 || storeRow(typed).has_value();
  std::optional<std::u16string> expansion = getShortcutExpansion(typed);
  if (store && !typed.empty())
    if (const auto word = store->getWordForShortcut(text::u16stringToWstring(typed)))
      expansion = text::wstringToU16string(*word);

  std::vector<int32_t> kinds;
  kinds.reserve(candidates.size());
  for (const std::u16string& candidate : candidates) {
    int32_t kind = PREDICTOR_REPLACES_NOTHING;
    if (candidate.empty()) {
      // nothing to commit
    } else if (candidate == typed) {
      kind = PREDICTOR_REPLACES_SAME;
    } else if (expansion && candidate == *expansion) {
      kind = PREDICTOR_REPLACES_SHORTCUT;
    } else if (!known && candidate.find(u' ') == std::u16string::npos) {
      const auto row = storeRow(candidate);
      // Offered through a shortcut of which only a part was typed.
      const bool partOfShortcut = row && row->shortcut && text::wstringToU16string(*row->shortcut).starts_with(typed);
      if (!partOfShortcut && candidate.starts_with(typed)) {
        kind = PREDICTOR_REPLACES_COMPLETION;
      } else if (!partOfShortcut && CorrectsConsonants(typed, candidate)) {
        kind = PREDICTOR_REPLACES_CORRECTION;
      }
    }
    kinds.push_back(kind);
  }
  return kinds;
}

}  // namespace velmor::engine::predictor
