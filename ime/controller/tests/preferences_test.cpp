// The settings store: defaults, writes and the change broadcast.
#include <gtest/gtest.h>

#include "ime/controller/PreferencesManager.h"

namespace velmor::ime {
namespace {

// Each test builds its own PreferencesManager over this empty in-memory storage, so a value put in
// m_storage before construction plays the part of an earlier run's settings. m_posted collects the
// keys broadcast through m_changes, in order.
class Preferences : public ::testing::Test {
 protected:
  // The callback writes to m_posted, so m_subscription is declared last: the members it relies on
  // are built before it and destroyed after it.
  Preferences() : m_subscription(m_changes.subscribe([this](std::string_view key) { m_posted.emplace_back(key); })) {}

  MemorySettingsStorage m_storage;
  PreferenceChanges m_changes;
  std::vector<std::string> m_posted;
  Subscription m_subscription;
};

TEST_F(Preferences, AnEmptyDomainGivesTheDefaultsAndWritesNothing) {
  PreferencesManager prefs(m_storage, m_changes);
  EXPECT_EQ(prefs.keyboardLayout(), "Kivra");
  EXPECT_EQ(prefs.targetScript(), "Tamil");
  EXPECT_TRUE(prefs.alwaysShowSuggestions());
  EXPECT_FALSE(prefs.showSuggestionsVertically());
  EXPECT_TRUE(prefs.includeEmojisInSuggestions());
  EXPECT_TRUE(prefs.learnWordsAsIType());
  EXPECT_FALSE(prefs.spaceCommitsBestWord());  // a fresh installation commits what was typed
  EXPECT_FALSE(prefs.disableAutoPulli());
  EXPECT_TRUE(prefs.deleteInReverseTypingOrder());
  EXPECT_FALSE(prefs.showAnnotations());
  EXPECT_TRUE(prefs.showUserWordsInColor());
  EXPECT_EQ(prefs.candidateWindowSize(), CandidateWindowSize::Regular);
  EXPECT_EQ(prefs.annotationType(), AnnotationType::Meaning);
  EXPECT_EQ(prefs.keyboardLayoutId(), 0);
  EXPECT_EQ(prefs.getAnnotationType(), AnnotationType::Meaning);
  EXPECT_EQ(prefs.appTheme(), AppTheme::System);
  // Reading a default must not store it, or a later change of the default would not reach people
  // who never chose a value.
  EXPECT_FALSE(m_storage.get("showAnnotations").has_value());
  EXPECT_TRUE(m_posted.empty());
}

TEST_F(Preferences, AChangeIsWrittenAndBroadcastOnceAnEqualValueNeither) {
  PreferencesManager prefs(m_storage, m_changes);
  std::vector<std::string> observed;
  // The lambda holds a reference to observed, which is declared first so that it outlives the
  // subscription.
  Subscription observer = prefs.observe([&](std::string_view key) { observed.emplace_back(key); });
  prefs.setShowAnnotations(true);
  EXPECT_EQ(m_storage.get("showAnnotations"), SettingValue(true));
  EXPECT_EQ(m_posted, std::vector<std::string>{"showAnnotations"});
  prefs.setShowAnnotations(true);
  EXPECT_EQ(m_posted.size(), 1u);
  EXPECT_EQ(observed.size(), 2u);  // the observers hear every assignment
  prefs.setCandidateWindowSize(CandidateWindowSize::Large);
  EXPECT_EQ(m_storage.get("candidateWindowSize"), SettingValue(std::string("large")));
  // A second manager over the same storage has only the stored "large" to go by, so this checks
  // reading back as well as writing.
  EXPECT_EQ(PreferencesManager(m_storage, m_changes).candidateWindowSize(), CandidateWindowSize::Large);
  prefs.setAppTheme(AppTheme::Dark);  // written directly, no broadcast
  EXPECT_EQ(m_storage.get("AppTheme"), SettingValue(std::string("dark")));
  // Two broadcasts in all: showAnnotations and candidateWindowSize. The repeated true and the
  // theme add none.
  EXPECT_EQ(m_posted.size(), 2u);
}

TEST_F(Preferences, StoredValuesOutsideTheirCases) {
  m_storage.set("candidateWindowSize", std::string("huge"));
  m_storage.set("annotationType", std::string("Meaning"));
  m_storage.set("showAnnotations", std::string("yes"));  // not a boolean: the default
  // An integer 0 is not taken as false: the setting keeps its default, true.
  m_storage.set("alwaysShowSuggestions", std::int64_t{0});
  m_storage.set("keyboardLayout", std::string("Dvorak"));
  PreferencesManager prefs(m_storage, m_changes);
  EXPECT_EQ(prefs.candidateWindowSize(), CandidateWindowSize::Regular);
  EXPECT_EQ(prefs.annotationType(), AnnotationType::Meaning);
  EXPECT_FALSE(prefs.showAnnotations());
  EXPECT_TRUE(prefs.alwaysShowSuggestions());
  EXPECT_EQ(prefs.keyboardLayout(), "Dvorak");
  // An unknown name is returned unchanged as the layout, but its id falls back to 0, the same id
  // as "Kivra".
  EXPECT_EQ(prefs.keyboardLayoutId(), 0);
  // Stored behind the manager's back after its construction, yet the next call must see it.
  m_storage.set("annotationType", std::string("transliteration"));
  EXPECT_EQ(prefs.getAnnotationType(), AnnotationType::Transliteration);
  // Ids follow neither the order of the names nor a gapless count. Matching is case-sensitive:
  // "New Typewriter" gives 4, "new typewriter" falls back to 0.
  const std::pair<const char*, std::int32_t> layouts[] = {
      {"Kivra", 0},          {"Tamil99", 1},       {"Velmor-7", 2},      {"Velmor-6", 7},        {"Old Typewriter", 5},
      {"New Typewriter", 4}, {"Velmor Bamini", 8}, {"TN Typewriter", 9}, {"Inscript Tamil", 10}, {"new typewriter", 0},
  };
  for (const auto& [name, id] : layouts) {
    m_storage.set("keyboardLayout", std::string(name));
    EXPECT_EQ(prefs.keyboardLayoutId(), id) << name;
  }
}

TEST_F(Preferences, ASubscriptionEndsWithItsHandle) {
  PreferencesManager prefs(m_storage, m_changes);
  m_subscription.reset();
  // The default is true, so this is a real change that would be posted if the handle were still
  // held.
  prefs.setLearnWordsAsIType(false);
  EXPECT_TRUE(m_posted.empty());
}

}  // namespace
}  // namespace velmor::ime
