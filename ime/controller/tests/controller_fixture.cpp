/*
 * Builds a headless session around one shared fake engine and turns the session's UTF-16 state
 * into UTF-8 strings that tests compare. Start has to run before the fixture's other helpers here,
 * since they dereference the session it makes. The fake belongs to the fixture and not to the
 * session, so its tables, failures and recorded calls carry over when a test calls Start again.
 */
#include "ime/controller/tests/controller_fixture.h"

namespace velmor::ime::testing {

headless::HeadlessOptions FakeEngineOptions(const std::shared_ptr<FakePredictionEngine>& fake) {
  headless::HeadlessOptions options;
  // Both factories hand out the same object, so learning calls land in the log the test reads.
  options.server.predictors.create = [fake](bool) { return std::static_pointer_cast<PredictionEngine>(fake); };
  options.server.predictors.openLearningPredictor = [fake](const std::string&) {
    return std::static_pointer_cast<PredictionEngine>(fake);
  };
  options.server.predictors.applicationSupportDirectory = [] { return std::optional<std::string>("/app-support"); };
  options.server.predictors.waitForStoreLock = false;
  return options;
}

void ControllerTest::Start(std::vector<std::pair<std::string, SettingValue>> settings, bool createController) {
  headless::HeadlessOptions options = FakeEngineOptions(m_fake);
  options.settings = std::move(settings);
  options.createController = createController;
  // The new session is built before the assignment destroys the previous one.
  m_session = std::make_unique<headless::HeadlessSession>(std::move(options));
}

void ControllerTest::Type(const std::string& keys) {
  std::string error;
  // A fatal assertion returns from this helper only; the calling test is marked failed but runs
  // on.
  ASSERT_TRUE(m_session->type(keys, &error)) << error;
}

bool PressKey(headless::HeadlessSession& session, const std::string& key) {
  std::string error;
  const auto keys = headless::ParseKeys(key, &error);
  EXPECT_TRUE(keys && keys->size() == 1) << key << ": " << error;
  // EXPECT_TRUE does not stop the function, so this check keeps front() from an empty or missing
  // list.
  if (!keys || keys->size() != 1) return false;
  return session.press(keys->front().event);
}

bool ControllerTest::Press(const std::string& key) { return PressKey(*m_session, key); }

void ControllerTest::Drain() { m_session->drainLearning(); }

std::vector<std::string> ControllerTest::Shown() const {
  std::vector<std::string> shown;
  for (const std::u16string& c : m_session->state().candidates) shown.push_back(text::utf16ToUtf8(c));
  return shown;
}

std::vector<std::string> ControllerTest::Insertions() const {
  std::vector<std::string> insertions;
  for (const std::u16string& text : m_session->client().insertions()) insertions.push_back(text::utf16ToUtf8(text));
  return insertions;
}

}  // namespace velmor::ime::testing
