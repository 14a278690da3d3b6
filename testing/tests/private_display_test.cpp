// The private X server of a window test: only programs holding its key get
// in, and a program connecting and leaving does not end it. Checked on a
// second private display beside the one this test program runs on, with
// xdpyinfo as the client that comes and goes.
#include "testing/private_display.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/child_program.h"
#include "testing/test_support.h"

namespace velmor::testing {
namespace {

namespace fs = std::filesystem;

// Whether xdpyinfo, as a program holding the key in `authorization`, could
// open `display`.
bool Admitted(const std::string& display, const fs::path& authorization) {
  ChildProgram client("/usr/bin/xdpyinfo", {}, {{"DISPLAY", display}, {"XAUTHORITY", authorization.string()}});
  return client.WaitForExit() == 0;
}

// Whether the process runs (it is not gone, nor a zombie not yet reaped).
bool Running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const auto close = line.rfind(')');
  return close != std::string::npos && line.size() > close + 2 && line[close + 2] != 'Z';
}

// How many sockets the process holds open: the server's listening sockets
// and one for each client.
int SocketsOf(pid_t pid) {
  int count = 0;
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    std::error_code linkError;
    count += fs::read_symlink(fd.path(), linkError).string().rfind("socket:", 0) == 0;
  }
  return count;
}

class PrivateDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_display.Started()); }
  PrivateDisplay m_display{MakeTempDir("display")};
};

TEST_F(PrivateDisplayTest, LetsInOnlyProgramsHoldingItsKey) {
  PrivateDisplay other(MakeTempDir("display"));
  ASSERT_TRUE(other.Started());
  ASSERT_NE(other.Name(), m_display.Name());
  const fs::path none = MakeTempDir("keys") / "none";
  WriteFile(none, "");
  const struct {
    const char* name;
    fs::path authorization;
    bool admitted;
  } cases[] = {
      {"its own key", m_display.Authorization(), true},
      {"no key", none, false},
      {"the key of another private display", other.Authorization(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Admitted(m_display.Name(), c.authorization), c.admitted);
  }
}

TEST_F(PrivateDisplayTest, OutlivesItsFirstClientLeaving) {
  const pid_t server = m_display.ServerPid();
  const int idle = SocketsOf(server);
  ASSERT_TRUE(Admitted(m_display.Name(), m_display.Authorization()));
  // Once the server has closed that client's connection:
  ASSERT_TRUE(PollUntil([&] { return !Running(server) || SocketsOf(server) == idle; }));
  EXPECT_TRUE(Running(server));
  EXPECT_TRUE(Admitted(m_display.Name(), m_display.Authorization()));
}

}  // namespace
}  // namespace velmor::testing
