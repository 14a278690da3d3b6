// Random key sequences in every layout, through the controller: whatever is
// typed, the client's text (what was committed, then the composition) stays
// text a Tamil writer can keep. No vowel sign follows a pulli, also where
// Backspace reached back into text already committed and the next key typed
// a sign there; and the placeholder of a waiting sign (U+200B and the sign)
// is only ever the end of the composition, never inside it and never in
// committed text; a joiner (U+200C) stands only before the ஷ it keeps apart
// from a க். The client either tells the controller its text
// (surrounding text) or does not (as XIM clients): the controller then goes
// by what it committed and the keys it passed on.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ime/controller/headless/TypingSession.h"
#include "ime/keymap/KeyMapTables.h"
#include "ime/keymap/KeyTranslatorKivraWindows.h"
#include "ime/keymap/KivraKeyMap.h"
#include "ime/keymap/WellFormedText.h"
#include "ime/keymap/tests/typing_helpers.h"
#include "shared/text/StringConvert.h"

namespace velmor::keymap {
namespace {

using ime::headless::KeyForCharacter;
using ime::headless::NotatedKey;
using ime::headless::ParseKeys;
using ime::headless::TypingSession;

constexpr char16_t kPulli = 0x0BCD;
constexpr char16_t kZwsp = 0x200B;
constexpr char16_t kZwnj = 0x200C;
constexpr char16_t kLetterSsa = 0x0BB7;

bool IsSign(char16_t u) { return IsVowelSign(u) || u == 0x0BD7; }

// What is wrong with the client's text, or null when nothing is.
const char* Breach(std::u16string_view committed, std::u16string_view composition) {
  const std::u16string text = std::u16string(committed) + std::u16string(composition);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (i > 0 && text[i - 1] == kPulli && IsSign(u))
      return i == committed.size() ? "a vowel sign after the committed pulli" : "a vowel sign after a pulli";
    if (i > 1 && text[i - 2] == kZwsp && IsSign(u)) return "a sign after the placeholder";
    // The joiner only ever keeps a ஷ apart from the க் before it.
    if (u == kZwnj && (i + 1 == text.size() || text[i + 1] != kLetterSsa)) return "a joiner no ஷ follows";
    if (u != kZwsp) continue;
    if (i < committed.size()) return "a placeholder in committed text";
    if (i + 2 != text.size() || !IsSign(text[i + 1])) return "a placeholder inside the composition";
  }
  return nullptr;
}

NotatedKey Key(const char* written) { return (*ParseKeys(written, nullptr))[0]; }

// Every key a US keyboard types, Backspace more often, the space bar and a
// few keys of the Option layer.
std::vector<NotatedKey> KeyPool() {
  std::vector<NotatedKey> pool;
  for (char32_t c = 33; c <= 126; ++c) pool.push_back({std::string(1, static_cast<char>(c)), KeyForCharacter(c)});
  const auto named = *ParseKeys(
      "<BS> <BS> <BS> <BS> <BS> <BS> <BS> <BS> <SPACE> <SPACE> <OPT:1> <OPT:7> <OPT:0> <OPT:e> <OPT:k> <OPT:;> "
      "<OPT-SHIFT:a> <OPT-SHIFT:2>",
      nullptr);
  pool.insert(pool.end(), named.begin(), named.end());
  return pool;
}

// Every key of the Option layer, with and without Shift.
std::vector<NotatedKey> OptionKeys() {
  std::vector<NotatedKey> keys;
  for (const char32_t key : OptionLayerKeys) {
    const std::string written = text::utf16ToUtf8(std::u16string(1, static_cast<char16_t>(key)));
    keys.push_back({"<OPT:" + written + ">", KeyForCharacter(key, ime::kOptionFlag)});
    keys.push_back({"<OPT-SHIFT:" + written + ">", KeyForCharacter(key, ime::kOptionFlag | ime::kShiftFlag)});
  }
  return keys;
}

using KeySequence = std::vector<const NotatedKey*>;

std::string Written(const KeySequence& keys) {
  std::string written;
  for (const NotatedKey* key : keys) written += (written.empty() ? "" : " ") + key->written;
  return written;
}

// The one- and two-key sequences that type a bare sign at the start of a
// word in the layout (Kivra's backslash, Tamil99's "^" and a vowel key,
// Inscript's sign keys, ...): what a key after a Backspace into committed
// text may put after its pulli.
std::vector<KeySequence> BareSignSequences(std::int32_t layout, const std::vector<NotatedKey>& pool) {
  std::vector<KeySequence> found;
  KeyTranslatorKivraWindows translator(layout);
  TypingSession session(translator);
  const auto typed = [&](const KeySequence& keys) {
    for (const NotatedKey* key : keys) session.Type(*key);
    const std::u16string text = session.Text();
    session.Commit();
    session.ForgetCommitted();
    return text;
  };
  for (const NotatedKey& first : pool) {
    const std::u16string text = typed({&first});
    if (!text.empty() && IsSign(text.front())) found.push_back({&first});
    if (!text.empty()) continue;
    // A key that types nothing yet may begin a sign (Tamil99's "^").
    for (const NotatedKey& second : pool) {
      const std::u16string two = typed({&first, &second});
      if (!two.empty() && IsSign(two.front())) found.push_back({&first, &second});
    }
  }
  return found;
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
// The typewriter layouts, with slot 3, which no setting names.
constexpr Layout kTypewriterLayouts[] = {
    {kLayoutTypewriter3, "Typewriter 3"},     {kLayoutNewTypewriter, "New Typewriter"},
    {kLayoutOldTypewriter, "Old Typewriter"}, {kLayoutVelmorBamini, "Velmor Bamini"},
    {kLayoutTnTypewriter, "TN Typewriter"},
};

// The sanitizers' build runs the exhaustive checks on every eighth case: the
// same code, at the pace its instrumentation allows (the plain build runs
// them whole).
#ifdef VELMOR_SANITIZED_BUILD
constexpr int kSample = 8;
#else
constexpr int kSample = 1;
#endif

// Whether the key of the pool is one of the cases checked.
bool Sampled(const std::vector<NotatedKey>& pool, const NotatedKey& key) { return (&key - pool.data()) % kSample == 0; }

// Sequences per layout, Backspace mode and kind of client; with nine layouts,
// both Backspace modes and both kinds of client, over 200,000 in all.
constexpr int kSequencesEach = 5600 / kSample;

struct Finding {
  std::string what;
  std::string keys;
  std::string text;
};

TEST(LayoutInvariants, RandomSequencesKeepEveryTextWellFormed) {
  const std::vector<NotatedKey> pool = KeyPool();
  const NotatedKey space = Key("<SPACE>"), backspace = Key("<BS>"), enter = Key("<RET>");
  // Moves the caret: what the controller knew of the text before it is
  // forgotten, as the client's text is between two sequences.
  const NotatedKey home = Key("<HOME>");
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
  std::uniform_int_distribution<int> length(1, 8), prefix(1, 5), backspaces(1, 3), suffix(0, 3), coin(0, 1);
  int sequences = 0, acrossCommits = 0, layoutsWithBareSigns = 0;
  for (const Layout& layout : kLayouts) {
    const std::vector<KeySequence> signs = BareSignSequences(layout.id, pool);
    if (!signs.empty()) ++layoutsWithBareSigns;
    std::uniform_int_distribution<std::size_t> pickSign(0, signs.empty() ? 0 : signs.size() - 1);
    for (const bool reverseDelete : {false, true}) {
      for (const bool surroundingText : {true, false}) {
        KeyTranslatorKivraWindows translator(layout.id);
        translator.wytiwygDeleteInReverseTypingOrder(reverseDelete);
        TypingSession session(translator);
        session.OfferSurroundingText(surroundingText);
        std::vector<Finding> findings;
        for (int n = 0; n < kSequencesEach; ++n, ++sequences) {
          KeySequence keys;
          const auto randomKeys = [&](int count) {
            for (int k = 0; k < count; ++k) keys.push_back(&pool[pick(random)]);
          };
          if (n % 2 == 0) {
            randomKeys(length(random));
          } else {
            // A word, its end, Backspace back into it, and what follows: a
            // bare sign half of the time where the layout has one.
            ++acrossCommits;
            randomKeys(prefix(random));
            const int end = std::uniform_int_distribution<int>(0, 3)(random);
            keys.push_back(end == 0 ? &enter : end == 1 ? &pool[pick(random)] : &space);
            for (int b = backspaces(random); b > 0; --b) keys.push_back(&backspace);
            if (!signs.empty() && coin(random) == 1)
              for (const NotatedKey* key : signs[pickSign(random)]) keys.push_back(key);
            randomKeys(suffix(random));
          }
          bool found = false;  // the first breach of a sequence is reported, not those after it
          const auto check = [&] {
            if (found) return;
            const std::size_t before = findings.size();
            const std::u16string committed = session.Committed(), composition = session.Composition();
            if (const char* what = Breach(committed, composition))
              findings.push_back({what, Written(keys), text::utf16ToUtf8Lenient(committed + composition)});
            for (const std::u16string& inserted : session.Insertions())
              if (inserted.find(kZwsp) != std::u16string::npos)
                findings.push_back({"a placeholder inserted", Written(keys), text::utf16ToUtf8Lenient(inserted)});
            found = findings.size() > before;
          };
          for (const NotatedKey* key : keys) {
            session.Type(*key);
            check();
          }
          session.Commit();
          check();
          session.ForgetCommitted();
          session.Type(home);
        }
        std::string shown;
        for (std::size_t f = 0; f < findings.size() && f < 5; ++f)
          shown += "\n  " + findings[f].what + " after \"" + findings[f].keys + "\": " + findings[f].text;
        EXPECT_TRUE(findings.empty()) << layout.name << (reverseDelete ? ", reverse typing order" : "")
                                      << (surroundingText ? "" : ", client without surrounding text") << ": "
                                      << findings.size() << " breaches" << shown;
      }
    }
  }
  EXPECT_GE(sequences, 200000 / kSample);
  EXPECT_GE(acrossCommits, 100000 / kSample);
  EXPECT_GE(layoutsWithBareSigns, 3);  // Kivra, Tamil99 and Inscript at least
}

// Each of the eleven vowel signs typed after a pulli, in the composition and
// after a Backspace into committed text, is written as its own independent
// vowel. Inscript types every sign with a key of its own; the expected
// vowels are the script's, not the code's table.
TEST(LayoutInvariants, EveryVowelSignAfterAPulliIsWrittenAsItsVowel) {
  struct SignKey {
    const char* key;
    const char* sign;
    const char* vowel;
  };
  const SignKey signs[] = {
      {"e", "ா", "ஆ"}, {"f", "ி", "இ"}, {"r", "ீ", "ஈ"},  {"g", "ு", "உ"}, {"t", "ூ", "ஊ"}, {"z", "ெ", "எ"},
      {"s", "ே", "ஏ"}, {"w", "ை", "ஐ"}, {"`", "ொ", "ஒ"}, {"a", "ோ", "ஓ"}, {"q", "ௌ", "ஔ"},
  };
  for (const SignKey& s : signs) {
    SCOPED_TRACE(std::string("sign ") + s.sign);
    // The key types its sign after a consonant.
    EXPECT_EQ(testing::Type(kLayoutInscript, std::string("k ") + s.key).text, std::string("க") + s.sign);
    const std::string expected = std::string("க்") + s.vowel;
    EXPECT_EQ(testing::Type(kLayoutInscript, std::string("k d ") + s.key).text, expected);
    for (const bool surroundingText : {true, false}) {
      SCOPED_TRACE(surroundingText ? "client with surrounding text" : "client without surrounding text");
      for (const char* end : {"<SPACE> <BS>", ". <BS>", "<RET> <BS>"}) {
        KeyTranslatorKivraWindows translator(kLayoutInscript);
        TypingSession session(translator);
        session.OfferSurroundingText(surroundingText);
        const auto keys = ParseKeys(std::string("k d ") + end + " " + s.key + " <SPACE>", nullptr);
        for (const NotatedKey& key : *keys) session.Type(key);
        EXPECT_EQ(text::utf16ToUtf8(session.Text()), expected + " ") << end;
      }
    }
  }
}

// The faults as they were found: a sign or a second pulli after a pulli
// reached through Backspace into committed text.
TEST(LayoutInvariants, NoSignFollowsACommittedPulliReachedByBackspace) {
  struct Case {
    std::int32_t layout;
    const char* keys;
    const char* text;
  };
  const Case cases[] = {
      {kLayoutKivra, "k <SPACE> <BS> \\ <SPACE>", "க் "},     // a second pulli goes
      {kLayoutKivra, "k <SPACE> <BS> <BS> \\", "க்"},         // after the consonant itself it stays
      {kLayoutKivra, "k <SPACE> <BS> \\ A <SPACE>", "க்ஆ "},  // ா after the pulli
      {kLayoutKivra, "k <SPACE> <BS> \\ a <SPACE>", "க்அ "},  // the dropped pulli still closes க்
      {kLayoutKivra, "k <SPACE> <BS> \\ a a <SPACE>", "க்ஆ "},
      {kLayoutInscript, "k d . <BS> a <SPACE>", "க்ஓ "},         // ோ after the pulli
      {kLayoutInscript, "k d . <BS> <BS> a <SPACE>", "கோ "},    // the pulli erased: the sign joins க
      {kLayoutTamil99, "h f <SPACE> <BS> ^ q <SPACE>", "க்ஆ "},  // Tamil99's bare ா
      {kLayoutTamil99, "h f <RET> <BS> ^ q", "க்ஆ"},             // across a line's end
  };
  for (const Case& c : cases) {
    for (const bool surroundingText : {true, false}) {
      SCOPED_TRACE(std::string(c.keys) + (surroundingText ? "" : ", client without surrounding text"));
      KeyTranslatorKivraWindows translator(c.layout);
      TypingSession session(translator);
      session.OfferSurroundingText(surroundingText);
      const auto keys = ParseKeys(c.keys, nullptr);
      for (const NotatedKey& key : *keys) session.Type(key);
      EXPECT_EQ(text::utf16ToUtf8(session.Text()), c.text);
    }
  }
}

// The digits a key types, ASCII or Tamil.
std::u16string DigitsOf(std::u16string_view text) {
  std::u16string digits;
  for (const char16_t u : text)
    if (DeleteCountDigit(u) >= 0) digits.push_back(u);
  return digits;
}

// Every key that types a digit, typed after every key of the layout (alone,
// and after a few keys before it): the digit arrives, and the composition
// loses no more than the count the translator wrote, read as it is written:
// the marker, its digits, and the count end before a text that begins with
// a digit.
TEST(LayoutInvariants, EveryDigitArrivesAfterEveryKey) {
  std::vector<NotatedKey> pool;
  for (char32_t c = 33; c <= 126; ++c) pool.push_back({std::string(1, static_cast<char>(c)), KeyForCharacter(c)});
  const NotatedKey home = Key("<HOME>");
  std::mt19937 random(20261215);
  std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
  int pairs = 0, digitsAfterACount = 0;
  for (const Layout& layout : kLayouts) {
    KeyTranslatorKivraWindows translator(layout.id);
    TypingSession session(translator);
    const auto reset = [&] {
      session.Commit();
      session.ForgetCommitted();
      session.Type(home);
    };
    // The keys that type a digit at the start of a word.
    std::vector<std::pair<const NotatedKey*, std::u16string>> digitKeys;
    for (const NotatedKey& key : pool) {
      session.Type(key);
      const std::u16string digits = DigitsOf(session.Text());
      if (!digits.empty()) digitKeys.emplace_back(&key, digits);
      reset();
    }
    ASSERT_FALSE(digitKeys.empty()) << layout.name;
    std::vector<std::string> findings;
    for (const NotatedKey& before : pool) {
      for (int context = 0; context < 3; ++context) {
        for (const auto& [digitKey, digits] : digitKeys) {
          ++pairs;
          std::string keys;
          for (int k = 0; k < context; ++k) {
            const NotatedKey& key = pool[pick(random)];
            session.Type(key);
            keys += key.written + " ";
          }
          session.Type(before);
          keys += before.written + " " + digitKey->written;
          const std::u16string textBefore = session.Text();
          const ime::headless::TypingStep step = session.Type(*digitKey);
          const std::u16string text = session.Text();
          reset();
          const auto finding = [&](const std::string& what) {
            findings.push_back(what + " after \"" + keys + "\": " + text::utf16ToUtf8Lenient(textBefore) + " -> " +
                               text::utf16ToUtf8Lenient(text) + " (" + text::utf16ToUtf8Lenient(step.result) + ")");
          };
          if (text.size() < digits.size() || text.compare(text.size() - digits.size(), digits.size(), digits) != 0) {
            finding("the digit did not arrive");
            continue;
          }
          if (!step.translated || step.result.empty() || step.result.front() != kDeleteMarker) continue;
          // The count as written, and what it leaves of the text before.
          std::size_t i = 1, removed = 0;
          for (; i < step.result.size() && DeleteCountDigit(step.result[i]) >= 0; ++i)
            removed += static_cast<std::size_t>(DeleteCountDigit(step.result[i]));
          if (i < step.result.size() && step.result[i] == kDeleteCountEnd) {
            ++i;
            ++digitsAfterACount;
          }
          std::u16string expected = textBefore;
          for (std::size_t r = 0; r < removed && !expected.empty(); ++r) {
            const bool pair = expected.size() >= 2 && expected.back() >= 0xDC00 && expected.back() <= 0xDFFF;
            expected.resize(expected.size() - (pair ? 2 : 1));
          }
          expected += step.result.substr(i);
          if (text != expected) finding("more removed than the count");
        }
      }
    }
    std::string shown;
    for (std::size_t f = 0; f < findings.size() && f < 5; ++f) shown += "\n  " + findings[f];
    EXPECT_TRUE(findings.empty()) << layout.name << ": " << findings.size() << " of the pairs" << shown;
  }
  EXPECT_GE(pairs, 9 * 94 * 3);
  EXPECT_GT(digitsAfterACount, 0);  // TN Typewriter's digits after a waiting sign
}

// The printable keys of a US keyboard.
std::vector<NotatedKey> PrintableKeys() {
  std::vector<NotatedKey> keys;
  for (char32_t c = 33; c <= 126; ++c) keys.push_back({std::string(1, static_cast<char>(c)), KeyForCharacter(c)});
  return keys;
}

// Every key of the Option layer typed after every key of the layout (alone,
// and after a key before it): the Option layer's character arrives, and no
// placeholder is ever committed. A sign that waits for its consonant meets
// the Option layer's character as it meets any other text that is not its
// consonant: it no longer waits.
TEST(LayoutInvariants, OptionKeysAfterEveryKeyCommitNoPlaceholder) {
  const std::vector<NotatedKey> pool = PrintableKeys();
  const std::vector<NotatedKey> options = OptionKeys();
  const NotatedKey home = Key("<HOME>");
  std::vector<Layout> layouts(std::begin(kLayouts), std::end(kLayouts));
  layouts.push_back(kTypewriterLayouts[0]);
  std::mt19937 random(20260302);
  std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
  int sequences = 0, afterAWaitingSign = 0;
  for (const Layout& layout : layouts) {
    KeyTranslatorKivraWindows translator(layout.id);
    TypingSession session(translator);
    std::vector<std::string> findings;
    for (std::size_t b = 0; b < pool.size(); ++b) {
      for (std::size_t o = 0; o < options.size(); ++o, ++sequences) {
        const NotatedKey& option = options[o];
        std::string keys;
        if ((b + o / 2) % 2 == 1) {
          const NotatedKey& context = pool[pick(random)];
          session.Type(context);
          keys = context.written + " ";
        }
        session.Type(pool[b]);
        keys += pool[b].written + " " + option.written;
        if (EndsWithPlaceholder(session.Composition())) ++afterAWaitingSign;
        session.Type(option);
        const std::u16string text = session.Text();
        session.Commit();
        const std::u16string committed = session.Committed();
        std::string what;
        if (const char* breach = Breach(committed, u"")) what = breach;
        for (const std::u16string& inserted : session.Insertions())
          if (inserted.find(kZwsp) != std::u16string::npos) what = "a placeholder inserted";
        // Without Shift every key of the layer types its character, but the
        // letters: Alt with a letter goes on to the application (its menus,
        // its shortcuts).
        const char16_t character = static_cast<char16_t>(OptionLayerUnshifted[o / 2]);
        const char32_t key = OptionLayerKeys[o / 2];
        const bool letter = key >= U'a' && key <= U'z';
        if (o % 2 == 0 && !letter && (text.empty() || text.back() != character))
          what = "the Option character did not arrive";
        if (!what.empty()) findings.push_back(what + " after \"" + keys + "\": " + text::utf16ToUtf8Lenient(committed));
        session.ForgetCommitted();
        session.Type(home);
      }
    }
    std::string shown;
    for (std::size_t f = 0; f < findings.size() && f < 5; ++f) shown += "\n  " + findings[f];
    EXPECT_TRUE(findings.empty()) << layout.name << ": " << findings.size() << " sequences" << shown;
  }
  EXPECT_GE(sequences, 10 * 94 * 102);
  EXPECT_GT(afterAWaitingSign, 0);  // the typewriter layouts' left signs
}

// Backspace in reverse typing order differs from a plain Backspace only
// where a consonant took a sign typed before it: the consonant goes and the
// sign waits again ("b f <BS>" in New Typewriter leaves ெ waiting). Right
// after any other key, Backspace takes away what that key typed, as it does
// with the setting off, and the key after it meets the text that is left. A
// consonant typed first has no sign typed before it, so every sequence
// consonant, key, Backspace, key gives the same text with the setting on as
// with it off (each pair of keys after a consonant key of the layout, the
// consonant keys taken in turn).
TEST(LayoutInvariants, ReverseTypingOrderTakesNoLetterTypedBeforeTheLastKey) {
  const std::vector<NotatedKey> pool = PrintableKeys();
  const NotatedKey backspace = Key("<BS>"), home = Key("<HOME>");
  int sequences = 0;
  for (const Layout& layout : kTypewriterLayouts) {
    const std::string consonants = LayoutRowOf(layout.id, C1Keys);
    ASSERT_FALSE(consonants.empty()) << layout.name;
    std::vector<NotatedKey> consonantKeys;
    for (const char c : consonants) consonantKeys.push_back({std::string(1, c), KeyForCharacter(c)});
    KeyTranslatorKivraWindows plain(layout.id), reverse(layout.id);
    plain.wytiwygDeleteInReverseTypingOrder(false);
    reverse.wytiwygDeleteInReverseTypingOrder(true);
    TypingSession plainSession(plain), reverseSession(reverse);
    std::vector<std::string> findings;
    for (std::size_t first = 0; first < pool.size(); ++first) {
      for (std::size_t second = 0; second < pool.size(); ++second, ++sequences) {
        const NotatedKey& consonant = consonantKeys[(first * pool.size() + second) % consonantKeys.size()];
        const NotatedKey* keys[] = {&consonant, &pool[first], &backspace, &pool[second]};
        std::u16string texts[2];
        int i = 0;
        for (TypingSession* session : {&plainSession, &reverseSession}) {
          for (const NotatedKey* key : keys) session->Type(*key);
          texts[i++] = session->Text();
          session->Commit();
          session->ForgetCommitted();
          session->Type(home);
        }
        if (texts[0] != texts[1])
          findings.push_back("\"" + consonant.written + " " + pool[first].written + " <BS> " + pool[second].written +
                             "\": " + text::utf16ToUtf8Lenient(texts[1]) +
                             " (off: " + text::utf16ToUtf8Lenient(texts[0]) + ")");
      }
    }
    std::string shown;
    for (std::size_t f = 0; f < findings.size() && f < 5; ++f) shown += "\n  " + findings[f];
    EXPECT_TRUE(findings.empty()) << layout.name << ": " << findings.size() << " sequences differ" << shown;
  }
  EXPECT_EQ(sequences, 5 * 94 * 94);
}

// Types key sequences one after the other in one session, each from an empty
// composition with nothing before it.
class Typist {
 public:
  explicit Typist(std::int32_t layout, bool reverseDelete) : m_translator(layout), m_session(m_translator) {
    m_translator.wytiwygDeleteInReverseTypingOrder(reverseDelete);
  }
  // The text the keys leave (committed text and composition); null stands
  // for no key.
  std::u16string Text(std::initializer_list<const NotatedKey*> keys) {
    m_lastKeyTypedNothing = false;
    for (const NotatedKey* key : keys) {
      if (key == nullptr) continue;
      const ime::headless::TypingStep step = m_session.Type(*key);
      // Nothing added and nothing removed: no text, at most a count of 0.
      m_lastKeyTypedNothing =
          step.translated && step.result.find_first_not_of(std::u16string{kDeleteMarker, u'0'}) == std::u16string::npos;
    }
    const std::u16string text = m_session.Text();
    m_session.Commit();
    m_session.ForgetCommitted();
    m_session.Type(m_home);
    return text;
  }
  // Whether the translator was asked for the last key of the last Text() and
  // the key typed nothing.
  bool LastKeyTypedNothing() const { return m_lastKeyTypedNothing; }

 private:
  bool m_lastKeyTypedNothing = false;
  KeyTranslatorKivraWindows m_translator;
  TypingSession m_session;
  const NotatedKey m_home = Key("<HOME>");
};

std::string Written(std::initializer_list<const NotatedKey*> keys) {
  std::string written;
  for (const NotatedKey* key : keys)
    if (key != nullptr) written += (written.empty() ? "" : " ") + key->written;
  return written;
}

// Backspace in reverse typing order right after a consonant that took a
// sign waiting for it takes the consonant, and the sign waits again exactly
// as it waited before: every key typed next gives what it gives right after
// the sign's key. For each key S that leaves a left sign waiting, each key c
// that puts its consonant before it and each key K, "S c <BS> K" types what
// "S K" types, at the start of a word and after a க் (where a ஷ comes with a
// joiner).
TEST(LayoutInvariants, ReverseTypingOrderLeavesTheSignWaitingAsItsKeyDid) {
  const std::vector<NotatedKey> pool = PrintableKeys();
  const NotatedKey backspace = Key("<BS>");
  int sequences = 0, afterKa = 0;
  for (const Layout& layout : kTypewriterLayouts) {
    Typist typist(layout.id, /*reverseDelete=*/true);
    // Two keys that type க், where the layout has them.
    const NotatedKey *ka = nullptr, *kaPulli = nullptr;
    for (const NotatedKey& a : pool)
      for (const NotatedKey& b : pool)
        if (ka == nullptr && typist.Text({&a, &b}) == u"க்") {
          ka = &a;
          kaPulli = &b;
        }
    std::vector<std::string> findings;
    for (const NotatedKey* k : {static_cast<const NotatedKey*>(nullptr), ka}) {
      if (k != nullptr) ++afterKa;
      const NotatedKey* pulli = k == nullptr ? nullptr : kaPulli;
      const std::u16string before = typist.Text({k, pulli});
      for (const NotatedKey& sign : pool) {
        const std::u16string waiting = typist.Text({k, pulli, &sign});
        if (waiting.size() != before.size() + 2 || !EndsWithPlaceholder(waiting) || !IsLeftVowelSign(waiting.back()))
          continue;
        for (const NotatedKey& consonant : pool) {
          const std::u16string taken = typist.Text({k, pulli, &sign, &consonant});
          if (taken.size() < 2 || taken.back() != waiting.back() || !IsConsonant(taken[taken.size() - 2])) continue;
          for (const NotatedKey& key : pool) {
            if (!Sampled(pool, key)) continue;
            ++sequences;
            const std::u16string expected = typist.Text({k, pulli, &sign, &key});
            const std::u16string text = typist.Text({k, pulli, &sign, &consonant, &backspace, &key});
            if (text != expected)
              findings.push_back("\"" + Written({k, pulli, &sign, &consonant, &backspace, &key}) +
                                 "\": " + text::utf16ToUtf8Lenient(text) +
                                 " (without the consonant: " + text::utf16ToUtf8Lenient(expected) + ")");
          }
        }
      }
    }
    std::string shown;
    for (std::size_t f = 0; f < findings.size() && f < 5; ++f) shown += "\n  " + findings[f];
    EXPECT_TRUE(findings.empty()) << layout.name << ": " << findings.size() << " sequences differ" << shown;
  }
  EXPECT_GT(sequences, 5 * 3 * 20 * 94 / kSample);
  EXPECT_EQ(afterKa, 5);
}

// A key that types nothing while a sign waits for its consonant changes
// nothing: the sign still waits, and every key typed next gives what it
// gives without that key. The sign waits after its own key, after a
// consonant and its key, and after a Backspace in reverse typing order that
// took the consonant that had taken it.
TEST(LayoutInvariants, AKeyThatTypesNothingWhileASignWaitsChangesNothing) {
  const std::vector<NotatedKey> pool = PrintableKeys();
  const NotatedKey backspace = Key("<BS>");
  int sequences = 0, ignoredKeys = 0;
  for (const Layout& layout : kTypewriterLayouts) {
    Typist typist(layout.id, /*reverseDelete=*/true);
    const NotatedKey* consonant = nullptr;  // the key of க
    for (const NotatedKey& key : pool)
      if (consonant == nullptr && typist.Text({&key}) == u"க") consonant = &key;
    ASSERT_NE(consonant, nullptr) << layout.name;
    std::vector<std::string> findings;
    for (const NotatedKey& sign : pool) {
      const std::u16string waiting = typist.Text({&sign});
      if (!EndsWithPlaceholder(waiting)) continue;
      // The sign waiting after its key, after a consonant, and once more
      // after Backspace took the consonant that had taken it.
      using Context = std::array<const NotatedKey*, 3>;
      const Context contexts[] = {
          {&sign, nullptr, nullptr}, {consonant, &sign, nullptr}, {&sign, consonant, &backspace}};
      for (const Context& c : contexts) {
        const auto with = [&](const NotatedKey* a, const NotatedKey* b) {
          return typist.Text({c[0], c[1], c[2], a, b});
        };
        const std::u16string before = with(nullptr, nullptr);
        if (!EndsWithPlaceholder(before)) continue;
        for (const NotatedKey& ignored : pool) {
          if (with(&ignored, nullptr) != before || !typist.LastKeyTypedNothing()) continue;
          ++ignoredKeys;
          for (const NotatedKey& key : pool) {
            if (!Sampled(pool, key)) continue;
            ++sequences;
            const std::u16string expected = with(&key, nullptr), text = with(&ignored, &key);
            if (text != expected) {
              findings.push_back("\"" + Written({c[0], c[1], c[2], &ignored, &key}) +
                                 "\": " + text::utf16ToUtf8Lenient(text) + " (without \"" + ignored.written +
                                 "\": " + text::utf16ToUtf8Lenient(expected) + ")");
            }
          }
        }
      }
    }
    std::string shown;
    for (std::size_t f = 0; f < findings.size() && f < 5; ++f) shown += "\n  " + findings[f];
    EXPECT_TRUE(findings.empty()) << layout.name << ": " << findings.size() << " sequences differ" << shown;
  }
  EXPECT_GT(ignoredKeys, 5 * 3 * 10);
  EXPECT_GT(sequences, 5 * 3 * 10 * 94 / kSample);
}

// In every typewriter layout a key that types nothing changes nothing,
// wherever it is typed: after any key, every key typed next gives what it
// gives without it. In Velmor Bamini, which joins some keys with the key after
// them (a second "{" makes ூ of the ு the first typed), so do those pairs ("O
// P { {" types ழூ as "O { {" does).
TEST(LayoutInvariants, AKeyThatTypesNothingChangesNothing) {
  const std::vector<NotatedKey> pool = PrintableKeys();
  int sequences = 0, ignoredKeys = 0;
  for (const Layout& layout : kTypewriterLayouts) {
    Typist typist(layout.id, /*reverseDelete=*/false);
    // Velmor Bamini joins pairs of keys: its sign and further-sign keys and
    // doubled vowel keys with the second keys of its pairs.
    const bool bamini = layout.id == kLayoutVelmorBamini;
    const std::string_view firsts = bamini ? "inNhpP;_+[]{}:m,cvx" : "", seconds = "pP{+nNhm,cvx";
    std::vector<const NotatedKey*> contexts = {nullptr};
    for (const NotatedKey& key : pool)
      if (Sampled(pool, key)) contexts.push_back(&key);
    std::vector<std::string> findings;
    for (const NotatedKey* context : contexts) {
      const std::u16string before = typist.Text({context});
      // What each key, and each pairing key with the key after it, types
      // after the context: made once the context has a key that types
      // nothing.
      std::map<std::pair<const NotatedKey*, const NotatedKey*>, std::u16string> without;
      const auto expected = [&](const NotatedKey* key, const NotatedKey* next) -> const std::u16string& {
        auto found = without.find({key, next});
        if (found == without.end())
          found = without.emplace(std::pair{key, next}, typist.Text({context, key, next})).first;
        return found->second;
      };
      for (const NotatedKey& ignored : pool) {
        if (typist.Text({context, &ignored}) != before || !typist.LastKeyTypedNothing()) continue;
        ++ignoredKeys;
        const auto check = [&](const NotatedKey* key, const NotatedKey* next) {
          ++sequences;
          const std::u16string text = typist.Text({context, &ignored, key, next});
          if (text != expected(key, next))
            findings.push_back("\"" + Written({context, &ignored, key, next}) +
                               "\": " + text::utf16ToUtf8Lenient(text) + " (without \"" + ignored.written +
                               "\": " + text::utf16ToUtf8Lenient(expected(key, next)) + ")");
        };
        for (const NotatedKey& key : pool) {
          check(&key, nullptr);
          if (firsts.find(key.written) == std::string_view::npos) continue;
          for (const NotatedKey& next : pool)
            if (seconds.find(next.written) != std::string_view::npos) check(&key, &next);
        }
      }
    }
    std::string shown;
    for (std::size_t f = 0; f < findings.size() && f < 5; ++f) shown += "\n  " + findings[f];
    EXPECT_TRUE(findings.empty()) << layout.name << ": " << findings.size() << " sequences differ" << shown;
  }
  EXPECT_GT(ignoredKeys, 5 * 94 / kSample);
  EXPECT_GT(sequences, 5 * 94 * 94 / kSample);
}

// Where a vowel sign (or the pulli) directly follows another: text no key
// sequence may leave; npos when none does.
std::size_t SignAfterASign(std::u16string_view text) {
  for (std::size_t i = 1; i < text.size(); ++i)
    if (IsVowelSign(text[i - 1]) && IsSign(text[i])) return i;
  return std::u16string_view::npos;
}

// ஸ்ரீ, typed with one key, already carries its vowel sign ீ. Every key
// typed after the ஸ்ரீ key leaves ஸ்ரீ whole at the start of the text and
// the text well formed: no sign key takes ரீ away or puts a second sign after
// ீ. Nor does any key typed after those two: a sign that waits for its
// consonant after ஸ்ரீ (a left sign, or a sign typed before its consonant) is
// taken by the consonant key typed next, and no pair of keys replaces more
// than its first key typed.
TEST(LayoutInvariants, EveryKeyAfterTheShriKeyKeepsShriWhole) {
  const std::vector<NotatedKey> pool = PrintableKeys();
  const std::u16string shri = u"ஸ்ரீ";
  int sequences = 0, waitingAfterShri = 0;
  for (const Layout& layout : kTypewriterLayouts) {
    Typist typist(layout.id, /*reverseDelete=*/false);
    const NotatedKey* shriKey = nullptr;
    for (const NotatedKey& key : pool)
      if (shriKey == nullptr && typist.Text({&key}) == shri) shriKey = &key;
    ASSERT_NE(shriKey, nullptr) << layout.name;
    std::vector<std::string> findings;
    const auto check = [&](std::initializer_list<const NotatedKey*> keys) {
      ++sequences;
      const std::u16string text = typist.Text(keys);
      const char* what = nullptr;
      if (text.compare(0, shri.size(), shri) != 0) {
        what = "ஸ்ரீ is not whole";
      } else if (SignAfterASign(text) != std::u16string::npos) {
        what = "a sign after a sign";
      } else {
        what = Breach(u"", text);
      }
      if (what != nullptr)
        findings.push_back(std::string(what) + " after \"" + Written(keys) + "\": " + text::utf16ToUtf8Lenient(text));
      return text;
    };
    for (const NotatedKey& key : pool) {
      if (EndsWithPlaceholder(check({shriKey, &key}))) ++waitingAfterShri;
      for (const NotatedKey& next : pool) check({shriKey, &key, &next});
    }
    std::string shown;
    for (std::size_t f = 0; f < findings.size() && f < 5; ++f) shown += "\n  " + findings[f];
    EXPECT_TRUE(findings.empty()) << layout.name << ": " << findings.size() << " sequences" << shown;
  }
  EXPECT_GT(sequences, 5 * 94 * 20);
  EXPECT_GE(waitingAfterShri, 5 * 3);  // the left signs of every layout at least
}

}  // namespace
}  // namespace velmor::keymap
