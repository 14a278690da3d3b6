// Starts wxWidgets' base library (events, threads, log) once for a test
// program that has no window.
#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/log.h>

#include <memory>

namespace velmor::fonts {

namespace {

class WxBaseEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    m_initializer = std::make_unique<wxInitializer>();
    ASSERT_TRUE(m_initializer->IsOk());
    delete wxLog::SetActiveTarget(new wxLogStderr);
  }
  void TearDown() override { m_initializer.reset(); }

 private:
  std::unique_ptr<wxInitializer> m_initializer;
};

::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

}  // namespace

}  // namespace velmor::fonts
