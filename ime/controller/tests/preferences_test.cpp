// The settings store: defaults, writes and the change broadcast.
#include <gtest/gtest.h>

#include "ime/controller/PreferencesManager.h"

namespace velmor::ime {
namespace {

class Preferences : public ::testing::Test {
 protected:
  Preferences() : subscription_(changes_.subscribe([this](std::string_view key) { posted_.emplace_back(key); })) {}

  MemorySettingsStorage storage_;
  PreferenceChanges changes_;
  std::vector<std::string> posted_;
  Subscription subscription_;
};

TEST_F(Preferences, AnEmptyDomainGivesTheDefaultsAndWritesNothing) {
  PreferencesManager prefs(storage_, changes_);
  EXPECT_EQ(prefs.keyboardLayout(), "Kivra");
  EXPECT_EQ(prefs.targetScript(), "Tamil");
  EXPECT_TRUE(prefs.alwaysShowSuggestions());
  EXPECT_FALSE(prefs.showSuggestionsVertically());
  EXPECT_TRUE(prefs.includeEmojisInSuggestions());
  EXPECT_TRUE(prefs.learnWordsAsIType());
  EXPECT_TRUE(prefs.spaceCommitsBestWord());
  EXPECT_FALSE(prefs.disableAutoPulli());
  EXPECT_TRUE(prefs.deleteInReverseTypingOrder());
  EXPECT_FALSE(prefs.showAnnotations());
  EXPECT_TRUE(prefs.showUserWordsInColor());
  EXPECT_EQ(prefs.candidateWindowSize(), CandidateWindowSize::Regular);
  EXPECT_EQ(prefs.annotationType(), AnnotationType::Meaning);
  EXPECT_EQ(prefs.keyboardLayoutId(), 0);
  EXPECT_EQ(prefs.getAnnotationType(), AnnotationType::Meaning);
  EXPECT_EQ(prefs.appTheme(), AppTheme::System);
  EXPECT_FALSE(storage_.get("showAnnotations").has_value());
  EXPECT_TRUE(posted_.empty());
}

TEST_F(Preferences, AChangeIsWrittenAndBroadcastOnceAnEqualValueNeither) {
  PreferencesManager prefs(storage_, changes_);
  std::vector<std::string> observed;
  Subscription observer = prefs.observe([&](std::string_view key) { observed.emplace_back(key); });
  prefs.setShowAnnotations(true);
  EXPECT_EQ(storage_.get("showAnnotations"), SettingValue(true));
  EXPECT_EQ(posted_, std::vector<std::string>{"showAnnotations"});
  prefs.setShowAnnotations(true);
  EXPECT_EQ(posted_.size(), 1u);
  EXPECT_EQ(observed.size(), 2u);  // the observers hear every assignment
  prefs.setCandidateWindowSize(CandidateWindowSize::Large);
  EXPECT_EQ(storage_.get("candidateWindowSize"), SettingValue(std::string("large")));
  EXPECT_EQ(PreferencesManager(storage_, changes_).candidateWindowSize(), CandidateWindowSize::Large);
  prefs.setAppTheme(AppTheme::Dark);  // written directly, no broadcast
  EXPECT_EQ(storage_.get("AppTheme"), SettingValue(std::string("dark")));
  EXPECT_EQ(posted_.size(), 2u);
}

TEST_F(Preferences, StoredValuesOutsideTheirCases) {
  storage_.set("candidateWindowSize", std::string("huge"));
  storage_.set("annotationType", std::string("Meaning"));
  storage_.set("showAnnotations", std::string("yes"));  // not a boolean: the default
  storage_.set("alwaysShowSuggestions", std::int64_t{0});
  storage_.set("keyboardLayout", std::string("Dvorak"));
  PreferencesManager prefs(storage_, changes_);
  EXPECT_EQ(prefs.candidateWindowSize(), CandidateWindowSize::Regular);
  EXPECT_EQ(prefs.annotationType(), AnnotationType::Meaning);
  EXPECT_FALSE(prefs.showAnnotations());
  EXPECT_TRUE(prefs.alwaysShowSuggestions());
  EXPECT_EQ(prefs.keyboardLayout(), "Dvorak");
  EXPECT_EQ(prefs.keyboardLayoutId(), 0);
  storage_.set("annotationType", std::string("transliteration"));
  EXPECT_EQ(prefs.getAnnotationType(), AnnotationType::Transliteration);
  const std::pair<const char*, std::int32_t> layouts[] = {
      {"Kivra", 0},          {"Tamil99", 1},       {"Velmor-7", 2},      {"Velmor-6", 7},        {"Old Typewriter", 5},
      {"New Typewriter", 4}, {"Velmor Bamini", 8}, {"TN Typewriter", 9}, {"Inscript Tamil", 10}, {"new typewriter", 0},
  };
  for (const auto& [name, id] : layouts) {
    storage_.set("keyboardLayout", std::string(name));
    EXPECT_EQ(prefs.keyboardLayoutId(), id) << name;
  }
}

TEST_F(Preferences, ASubscriptionEndsWithItsHandle) {
  PreferencesManager prefs(storage_, changes_);
  subscription_.reset();
  prefs.setLearnWordsAsIType(false);
  EXPECT_TRUE(posted_.empty());
}

}  // namespace
}  // namespace velmor::ime
