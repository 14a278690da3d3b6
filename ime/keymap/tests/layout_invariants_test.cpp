// Random key sequences in every layout, through the controller: whatever is
// typed, the composition and every text committed stay text a Tamil writer
// can keep. No vowel sign follows a pulli, and the placeholder of a waiting
// sign (U+200B and the sign) is only ever the end of the composition, never
// inside it and never in committed text.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ime/controller/headless/TypingSession.h"
#include "ime/keymap/KeyTranslatorKivraWindows.h"
#include "ime/keymap/KivraKeyMap.h"
#include "shared/text/StringConvert.h"

namespace velmor::keymap {
namespace {

using ime::headless::KeyForCharacter;
using ime::headless::NotatedKey;
using ime::headless::ParseKeys;
using ime::headless::TypingSession;

constexpr char16_t kPulli = 0x0BCD;
constexpr char16_t kZwsp = 0x200B;

bool IsSign(char16_t u) { return IsVowelSign(u) || u == 0x0BD7; }

// What is wrong with a text, or null when nothing is.
const char* Breach(std::u16string_view text, bool composition) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (i > 0 && text[i - 1] == kPulli && IsSign(u)) return "a vowel sign after a pulli";
    if (i > 1 && text[i - 2] == kZwsp && IsSign(u)) return "a sign after the placeholder";
    if (u != kZwsp) continue;
    if (!composition) return "a placeholder in committed text";
    if (i + 2 != text.size() || !IsSign(text[i + 1])) return "a placeholder inside the composition";
  }
  return nullptr;
}

// Every key a US keyboard types, Backspace more often and the space bar.
std::vector<NotatedKey> KeyPool() {
  std::vector<NotatedKey> pool;
  for (char32_t c = 33; c <= 126; ++c) pool.push_back({std::string(1, static_cast<char>(c)), KeyForCharacter(c)});
  const auto named = *ParseKeys("<BS> <BS> <BS> <BS> <BS> <BS> <BS> <BS> <SPACE> <SPACE>", nullptr);
  pool.insert(pool.end(), named.begin(), named.end());
  return pool;
}

struct Layout {
  std::int32_t id;
  const char* name;
};
constexpr Layout kLayouts[] = {
    {kLayoutKivra, "Kivra"},
    {kLayoutTamil99, "Tamil99"},
    {kLayoutVelmor7, "Velmor-7"},
    {kLayoutVelmor6, "Velmor-6"},
    {kLayoutOldTypewriter, "Old Typewriter"},
    {kLayoutNewTypewriter, "New Typewriter"},
    {kLayoutVelmorBamini, "Velmor Bamini"},
    {kLayoutTnTypewriter, "TN Typewriter"},
    {kLayoutInscript, "Inscript Tamil"},
};

// Sequences of one to eight keys per layout and Backspace mode; with nine
// layouts and both modes, over 200,000 sequences in all.
constexpr int kSequencesEach = 11200;

struct Finding {
  std::string what;
  std::string keys;
  std::string text;
};

TEST(LayoutInvariants, RandomSequencesKeepEveryTextWellFormed) {
  const std::vector<NotatedKey> pool = KeyPool();
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
  std::uniform_int_distribution<int> length(1, 8);
  int sequences = 0;
  for (const Layout& layout : kLayouts) {
    for (const bool reverseDelete : {false, true}) {
      KeyTranslatorKivraWindows translator(layout.id);
      translator.wytiwygDeleteInReverseTypingOrder(reverseDelete);
      TypingSession session(translator);
      std::vector<Finding> findings;
      for (int n = 0; n < kSequencesEach; ++n, ++sequences) {
        std::vector<const NotatedKey*> keys;
        const int count = length(random);
        for (int k = 0; k < count; ++k) keys.push_back(&pool[pick(random)]);
        const auto record = [&](const char* what, const std::u16string& text) {
          std::string written;
          for (const NotatedKey* key : keys) written += (written.empty() ? "" : " ") + key->written;
          findings.push_back({what, written, text::utf16ToUtf8Lenient(text)});
        };
        const auto check = [&] {
          if (const char* what = Breach(session.Composition(), true)) record(what, session.Composition());
          for (const std::u16string& inserted : session.Insertions())
            if (const char* what = Breach(inserted, false)) record(what, inserted);
          session.ForgetCommitted();
        };
        for (const NotatedKey* key : keys) {
          session.Type(*key);
          check();
        }
        session.Commit();
        check();
      }
      std::string shown;
      for (std::size_t f = 0; f < findings.size() && f < 5; ++f)
        shown += "\n  " + findings[f].what + " after \"" + findings[f].keys + "\": " + findings[f].text;
      EXPECT_TRUE(findings.empty()) << layout.name << (reverseDelete ? ", reverse typing order" : "") << ": "
                                    << findings.size() << " breaches" << shown;
    }
  }
  EXPECT_GE(sequences, 200000);
}

}  // namespace
}  // namespace velmor::keymap
