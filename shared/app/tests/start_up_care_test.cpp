// A damaged settings file, found by any program at any time, is told to the
// person once, in words, with where the damaged copy is kept.
#include <gtest/gtest.h>

#include "platform/preferences_suite.h"
#include "platform/termination_signals.h"
#include "shared/app/StartUpCare.h"
#include "testing/gui_test_support.h"
#include "testing/test_support.h"

namespace {

using velmor::platform::PreferencesSuite;

TEST(StartUpCare, ADamagedSettingsFileIsToldOnceWithWhereItIsKept) {
  velmor::testing::MessageBoxAnswerer answerer(wxID_OK);
  velmor::app::StartUpCare();
  auto suite = PreferencesSuite::Open("group.com.velmor.kivra");
  ASSERT_TRUE(suite);
  velmor::testing::WriteFile(suite->FilePath(), "{\"k\": tru");
  EXPECT_FALSE(suite->Get("k").has_value());
  EXPECT_FALSE(suite->Get("k").has_value());
  ASSERT_TRUE(velmor::testing::WaitFor([&] { return !answerer.asked.empty(); }));
  ASSERT_EQ(answerer.asked.size(), 1u);
  const wxString file = wxString::FromUTF8(suite->FilePath().string());
  EXPECT_EQ(answerer.asked[0].message, velmor::app::DamagedSettingsMessage(file, file + ".damaged"));
  EXPECT_NE(answerer.asked[0].message.Find(file + ".damaged"), wxNOT_FOUND);
  velmor::platform::SetDamagedPreferencesNotice(nullptr);
  // The signal handling it installed goes too.
  velmor::platform::CallOnTerminationSignal(nullptr);
}

}  // namespace
