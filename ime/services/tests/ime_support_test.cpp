// The input method's platform connections: its standard preferences, the
// translator made from them, and the log with its debug switch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ime/services/InputMethodPlatform.h"
#include "ime/services/InputMethodPreferences.h"
#include "platform/preferences_suite.h"
#include "platform/system_log.h"
#include "shared/log/Log.h"
#include "testing/test_support.h"

namespace velmor::ime {
namespace {

std::unique_ptr<platform::PreferencesSuite> StandardPreferences() {
  auto suite = platform::PreferencesSuite::Open(kInputMethodPreferencesSuite);
  // ASSERT_TRUE cannot stand in a function that returns a value, so a failed open is recorded here
  // and the null pointer still goes to the caller.
  EXPECT_TRUE(suite);
  return suite;
}

TEST(InputMethodPreferences, ReadsBooleansOfTheStandardSuite) {
  // The same key asked with opposite defaults gives each default back, which shows that it is
  // absent; an earlier stored value would fail one of the two lines.
  EXPECT_TRUE(ReadStandardPreferenceBool("kDeleteReverseTypingOrder", true));
  EXPECT_FALSE(ReadStandardPreferenceBool("kDeleteReverseTypingOrder", false));
  auto suite = StandardPreferences();
  EXPECT_EQ(suite->FilePath().filename(), "com.velmor.inputmethod.VelmorKivra.json");
  const std::pair<platform::PreferenceValue, bool> cases[] = {
      {true, true},
      {false, false},
      {std::int64_t{1}, true},
      {std::int64_t{0}, false},
      {std::string("YES"), true},
      {std::string("true"), true},
      {std::string("no"), false},
      {std::string(""), false},
  };
  for (const auto& [value, expected] : cases) {
    ASSERT_TRUE(suite->Set("flag", value));
    // The default is the opposite of the expected result, so falling back to it cannot pass: for
    // "no" the call gets true and must return false.
    EXPECT_EQ(ReadStandardPreferenceBool("flag", !expected), expected);
  }
}

TEST(InputMethodPreferences, TranslatorTakesReverseTypingOrderFromThem) {
  EXPECT_FALSE(CreateKeyTranslator(4)->deletesInReverseTypingOrder());
  ASSERT_TRUE(StandardPreferences()->Set("kDeleteReverseTypingOrder", true));
  // Made after the write: the test checks new translators and does not settle whether an existing
  // one follows a change.
  auto translator = CreateKeyTranslator(4);
  EXPECT_TRUE(translator->deletesInReverseTypingOrder());
  EXPECT_EQ(translator->getLayout(), 4);
  // Backspace on கெ then leaves the waiting sign.
  std::u16string composition = u"கெ";
  // The consonant goes and the vowel sign stays, now behind a zero width space (U+200B).
  EXPECT_EQ(translator->deleteLastCharInString(composition), u"\u200Bெ");
  ASSERT_TRUE(StandardPreferences()->Set("kDeleteReverseTypingOrder", false));
  EXPECT_FALSE(CreateKeyTranslator(4)->deletesInReverseTypingOrder());
}

// The translator made here writes its key trace through the program's system
// log: on standard error with the debug setting on, nowhere without it.
TEST(KeyTraces, FollowTheDebugSettingOfTheSystemLog) {
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    setenv("VELMOR_DEBUG", debug ? "1" : "0", 1);
    // Installed anew in each round, after the variable is set, so that the log can take up the new
    // value.
    platform::InstallSystemLog("ime-test");
    testing::CaptureFd err(2);
    testing::CaptureFd out(1);
    CreateKeyTranslator(0)->translateCompositionInString(u"", 'k', false);
    const std::string stdoutText = out.Finish();
    const std::string stderrText = err.Finish();
    EXPECT_EQ(stdoutText, "");
    if (debug) {
      // 107 is the character code of 'k'.
      EXPECT_NE(stderrText.find("ime-test: [translator] Calling with keyCode 107, prevKeyCode 0\n"), std::string::npos)
          << stderrText;
      EXPECT_NE(stderrText.find("ime-test: [keymap] --- Starting a fresh squence\n"), std::string::npos) << stderrText;
    } else {
      EXPECT_EQ(stderrText, "");
    }
  }
  unsetenv("VELMOR_DEBUG");
  // Replaces the system log with an empty one, so that later tests in this process do not write
  // through it.
  log::Install({});
}

}  // namespace
}  // namespace velmor::ime
