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
    initializer_ = std::make_unique<wxInitializer>();
    ASSERT_TRUE(initializer_->IsOk());
    delete wxLog::SetActiveTarget(new wxLogStderr);
  }
  void TearDown() override { initializer_.reset(); }

 private:
  std::unique_ptr<wxInitializer> initializer_;
};

::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WxBaseEnvironment);

}  // namespace

}  // namespace velmor::fonts
