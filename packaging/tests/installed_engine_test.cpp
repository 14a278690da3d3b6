// The installed input method as IBus knows it: the component file that IBus
// reads from the installed component folder names the installed engine; a
// private IBus session with that folder starts the installed engine, which
// types Tamil with candidates from its installed language model; and each
// item of its input menu that opens a companion program starts the installed
// program through the desktop's handler for its launch URL.
#include <gtest/gtest.h>
#include <ibus.h>

#include "ime/ibus/tests/ibus_session.h"
#include "packaging/tests/installed_suite_fixture.h"

namespace velmor::packaging::testing {
namespace {

namespace fs = std::filesystem;
using velmor::ime::ibus::testing::IbusTestClient;
using velmor::ime::ibus::testing::PrivateIbusSession;

const InstalledProgram& Engine() { return SuitePrograms().front(); }

class InstalledEngine : public InstalledSuiteTest {
 protected:
  fs::path Components() const { return m_prefix / "share/ibus/component"; }

  // A private IBus session with the installed component only, and a client
  // whose context the installed engine serves.
  void StartSession(Environment environment) {
    for (auto& variable : m_environment) environment.push_back(variable);
    m_session = std::make_unique<PrivateIbusSession>(std::vector<fs::path>{Components()}, environment);
    ASSERT_TRUE(m_session->started()) << m_session->log();
    m_client = std::make_unique<IbusTestClient>();
    ASSERT_TRUE(m_client->connected()) << m_session->log();
    ASSERT_TRUE(m_client->selectEngine("velmorkivra")) << m_session->log();
    ASSERT_TRUE(m_client->waitFor([&] { return !m_client->properties.empty(); })) << m_session->log();
  }

  void TearDown() override {
    m_client.reset();
    m_session.reset();
    InstalledSuiteTest::TearDown();
  }

  std::unique_ptr<PrivateIbusSession> m_session;
  std::unique_ptr<IbusTestClient> m_client;
};

TEST_F(InstalledEngine, ItsComponentFileNamesTheInstalledEngine) {
  // Read as ibus-daemon reads it.
  IBusComponent* component = ibus_component_new_from_file((Components() / "velmorkivra.xml").c_str());
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(std::string(ibus_component_get_exec(component)), Engine().executable(m_prefix).string() + " --ibus");
  GList* engines = ibus_component_get_engines(component);
  ASSERT_EQ(g_list_length(engines), 1u);
  auto* engine = static_cast<IBusEngineDesc*>(engines->data);
  EXPECT_STREQ(ibus_engine_desc_get_name(engine), "velmorkivra");
  EXPECT_STREQ(ibus_engine_desc_get_language(engine), "ta");
  const fs::path icon = ibus_engine_desc_get_icon(engine);
  EXPECT_EQ(icon, m_prefix / "share/icons/hicolor/scalable/apps/velmorkivra.svg");
  EXPECT_TRUE(fs::is_regular_file(icon));
  g_list_free(engines);
  g_object_unref(component);
}

TEST_F(InstalledEngine, TypesTamilWithItsInstalledModel) {
  // The candidates reach the test through IBus's lookup table.
  ASSERT_NO_FATAL_FAILURE(StartSession({{"VELMOR_IBUS_LOOKUP_TABLE", "on"}}));
  EXPECT_EQ(ProcessesOf(Engine().executable(m_prefix)).size(), 1u) << m_session->log();
  m_client->type("nan");
  ASSERT_TRUE(m_client->waitFor([&] { return m_client->preedit == "நன்" && m_client->preeditVisible; }))
      << m_client->preedit << m_session->log();
  // Completions of the prefix come from the language model in <prefix>/share/VelmorKivra.
  EXPECT_TRUE(m_client->waitFor([&] { return m_client->lookupTableVisible && m_client->lookupTable.size() >= 2; }))
      << m_session->log();
}

class InputMenuItem : public InstalledEngine, public ::testing::WithParamInterface<InstalledProgram> {
 protected:
  void SetUp() override {
    if (const std::string reason = GetParam().skipReason(); !reason.empty()) GTEST_SKIP() << reason;
    InstalledEngine::SetUp();
  }
};

TEST_P(InputMenuItem, StartsTheInstalledProgram) {
  const InstalledProgram& program = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartSession({}));
  m_client->activateProperty(program.menuItem, PROP_STATE_UNCHECKED);
  m_client->dispatch();
  const pid_t pid = WaitForWindowOf(program);
  ASSERT_NE(pid, 0) << m_session->log();
  velmor::testing::RunEventLoopFor(1000);
  velmor::testing::SaveScreenshotOfProcess(pid, "InstalledSuite.InputMenu." + program.name);
  ExpectFoundItsResources(program, [&] { return m_session->log(); });
}

INSTANTIATE_TEST_SUITE_P(InstalledSuite, InputMenuItem, ::testing::ValuesIn(DesktopPrograms()),
                         [](const ::testing::TestParamInfo<InstalledProgram>& info) { return info.param.name; });

}  // namespace
}  // namespace velmor::packaging::testing
