#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/http_request.h"
#include "platform/private_dir.h"
#include "testing/http_standin.h"
#include "testing/test_support.h"

namespace fs = std::filesystem;
using velmor::platform::HttpRequest;
using velmor::platform::PerformHttpRequest;
using velmor::testing::HttpStandin;
using velmor::testing::StandinRequest;
using velmor::testing::StandinResponse;

namespace {
// The kernel lists the files mapped into the process here, so a loaded shared library shows up by
// its path.
bool LibcurlLoaded() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("libcurl") != std::string::npos) return true;
  return false;
}

mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  ::lstat(p.c_str(), &st);
  // lstat does not follow a link, so the mode is that of the path itself. Only the permission bits
  // are kept, to compare with values such as 0700.
  return st.st_mode & 0777;
}
}  // namespace

TEST(PrivateDir, RuntimeFolderIsPrivateAndFilesAreNewEachTime) {
  const fs::path dir = velmor::platform::PrivateRuntimeDir();
  EXPECT_EQ(dir, fs::path(std::getenv("XDG_RUNTIME_DIR")) / "velmor");
  EXPECT_EQ(ModeOf(dir), 0700u);
  const fs::path temp = velmor::platform::MakePrivateTempDir("job");
  EXPECT_EQ(temp.parent_path(), dir);
  EXPECT_EQ(ModeOf(temp), 0700u);
  const fs::path a = velmor::platform::CreatePrivateFile(temp, "seg-", ".wav");
  const fs::path b = velmor::platform::CreatePrivateFile(temp, "seg-", ".wav");
  // Prefix and suffix are the same, so the difference must come from the part in between.
  EXPECT_NE(a, b);
  EXPECT_EQ(a.extension(), ".wav");
  EXPECT_EQ(ModeOf(a), 0600u);
}

TEST(PrivateDir, FolderOpenToOthersOrALinkIsRefused) {
  const fs::path run = velmor::testing::MakeTempDir("run");
  setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  fs::create_directory(run / "velmor");
  // A folder that others can enter is refused with an exception, not quietly narrowed to 0700.
  fs::permissions(run / "velmor", fs::perms::all, fs::perm_options::replace);
  EXPECT_THROW(velmor::platform::PrivateRuntimeDir(), std::runtime_error);
  fs::remove(run / "velmor");
  // The name now exists as a link to a folder, which must not be accepted in place of a real one.
  fs::create_directory_symlink(velmor::testing::MakeTempDir("elsewhere"), run / "velmor");
  EXPECT_THROW(velmor::platform::PrivateRuntimeDir(), std::runtime_error);
  unsetenv("XDG_RUNTIME_DIR");
  const fs::path fallback = velmor::platform::PrivateRuntimeDir();
  // Without XDG_RUNTIME_DIR the name carries the user id: user 1000 gets "velmor-1000".
  EXPECT_EQ(fallback.filename(), "velmor-" + std::to_string(::geteuid()));
  EXPECT_EQ(ModeOf(fallback), 0700u);
}

TEST(HttpRequest, LibcurlIsLoadedByTheFirstRequestOnly) {
  // Programs that make no request never load libcurl. Checked in a process
  // of its own (the program run again for this test alone): other tests of
  // this program make requests.
  const std::string style = ::testing::GTEST_FLAG(death_test_style);
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  // Exit code 0 needs all three: the library absent before, the request answered, the library
  // present after. std::_Exit ends the child at once, without running destructors or exit
  // handlers. The "threadsafe" style set above is what runs the program anew, and it is put back
  // afterwards for other tests.
  EXPECT_EXIT(
      {
        const bool before = LibcurlLoaded();
        HttpStandin server([](const StandinRequest&) { return velmor::testing::Reply(200, "{}"); });
        HttpRequest request;
        request.url = server.BaseUrl() + "/";
        const bool answered = PerformHttpRequest(request).completed;
        std::_Exit(!before && answered && LibcurlLoaded() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  ::testing::GTEST_FLAG(death_test_style) = style;
}

TEST(HttpRequest, PostsAndReadsTheAnswer) {
  // The reply repeats the body received, so the client's answer also proves what was sent.
  HttpStandin server(
      [](const StandinRequest& r) { return velmor::testing::Reply(201, "{\"echo\":\"" + r.body + "\"}"); });
  HttpRequest request;
  request.method = "POST";
  request.url = server.BaseUrl() + "/activity/batch?x=1";
  request.headers = {{"Content-Type", "application/json"}};
  request.body = "hi";
  const auto response = PerformHttpRequest(request);
  EXPECT_TRUE(response.completed);
  EXPECT_EQ(response.status, 201);
  EXPECT_EQ(response.body, "{\"echo\":\"hi\"}");
  ASSERT_EQ(server.Requests().size(), 1u);
  // The server keeps the path without its query, so "?x=1" is not part of it.
  EXPECT_EQ(server.Requests()[0].path, "/activity/batch");
  EXPECT_EQ(server.Requests()[0].headers.at("content-type"), "application/json");
}

TEST(HttpRequest, RedirectsOfAnHttpsRequestStayOnHttpsWhateverTheSchemesCase) {
  const struct {
    const char* url;
    const char* protocols;
  } cases[] = {
      {"https://example.org/a?id=1", "https"},
      {"HTTPS://example.org/", "https"},
      {"Https://example.org/", "https"},
      {"hTTPS://example.org/", "https"},
      {"http://example.org/", "http,https"},
      {"HTTP://example.org/", "http,https"},
      {"https:example.org", "https"},
      {"httpsx://example.org/", "http,https"},
      {"https", "http,https"},
  };
  // What counts is the scheme before the colon, in any case: "https:example.org" has it even
  // without slashes, while "httpsx" is another scheme and a bare "https" has no colon at all.
  for (const auto& c : cases) EXPECT_STREQ(velmor::platform::RedirectProtocolsFor(c.url), c.protocols) << c.url;
}

TEST(HttpRequest, FailuresAreReportedNotAnswered) {
  HttpStandin server([](const StandinRequest& r) {
    StandinResponse answer;
    if (r.path == "/silent") answer.silent = true;
    // 1 << 20 is 1048576 bytes, far above the cap of 1000 set for this path below.
    if (r.path == "/huge") answer.body = std::string(1 << 20, 'x');
    return answer;
  });
  HttpRequest request;
  request.url = server.BaseUrl() + "/silent";
  request.totalTimeoutMs = 300;
  auto response = PerformHttpRequest(request);
  EXPECT_FALSE(response.completed);
  EXPECT_TRUE(response.timedOut);

  // The huge answer is cut at its cap, not at the silent one's short time.
  request.url = server.BaseUrl() + "/huge";
  request.totalTimeoutMs = HttpRequest{}.totalTimeoutMs;
  request.maxBodyBytes = 1000;
  response = PerformHttpRequest(request);
  EXPECT_FALSE(response.completed);
  EXPECT_TRUE(response.tooLarge);
  // What arrived before the cut is not handed out as if it were an answer.
  EXPECT_TRUE(response.body.empty());

  // A scheme other than http and https and a text that is no URL both come back as not completed,
  // without an exception.
  request.url = "ftp://127.0.0.1/file";
  EXPECT_FALSE(PerformHttpRequest(request).completed);
  request.url = "not a url";
  EXPECT_FALSE(PerformHttpRequest(request).completed);
}

TEST(HttpRequest, AnswersOfUnannouncedSizeAreCutAtTheCapToo) {
  // The cap holds however the server tells the body's end: a length given
  // first, chunks, or the connection closed after the last byte.
  constexpr size_t kCap = 10000;
  // The query of each request picks the size and the framing, so one server covers all the cases.
  HttpStandin server([](const StandinRequest& r) {
    StandinResponse answer;
    const auto values = r.QueryValues();
    answer.body = std::string(std::stoul(values.at("size")), 'z');
    const std::string framing = values.at("framing");
    answer.framing = framing == "chunked" ? velmor::testing::BodyFraming::Chunked
                     : framing == "close" ? velmor::testing::BodyFraming::Close
                                          : velmor::testing::BodyFraming::Length;
    return answer;
  });
  for (const char* framing : {"length", "chunked", "close"}) {
    for (const bool toSink : {false, true}) {
      // The cap itself is still allowed: 10000 bytes pass, 10001 do not. The last size, 1048576,
      // goes far beyond it.
      for (const size_t size : {kCap, kCap + 1, size_t{1} << 20}) {
        SCOPED_TRACE(std::string(framing) + (toSink ? " to a sink, " : ", ") + std::to_string(size) + " bytes");
        // A new request each time, so that no sink from the case before stays set.
        HttpRequest request;
        request.url = server.BaseUrl() + "/pack?framing=" + framing + "&size=" + std::to_string(size);
        request.maxBodyBytes = kCap;
        std::string sunk;
        if (toSink) {
          request.sink = [&](const char* data, size_t n) {
            sunk.append(data, n);
            return true;
          };
        }
        const auto response = PerformHttpRequest(request);
        // With a sink the bytes are counted there, since the response's body stays empty.
        const std::string& received = toSink ? sunk : response.body;
        if (size <= kCap) {
          EXPECT_TRUE(response.completed) << response.error;
          EXPECT_EQ(received.size(), size);
        } else {
          EXPECT_FALSE(response.completed);
          EXPECT_TRUE(response.tooLarge) << response.error;
          EXPECT_EQ(response.error, "the answer is larger than allowed");
          // A sink may have been given some bytes before the cap was met, so the check is for no
          // more than the cap, not for none.
          EXPECT_LE(received.size(), kCap);
          EXPECT_TRUE(response.body.empty());
        }
      }
    }
  }
}

TEST(HttpRequest, SinkAndCancel) {
  HttpStandin server([](const StandinRequest&) { return velmor::testing::Reply(200, std::string(100000, 'y')); });
  HttpRequest request;
  request.url = server.BaseUrl() + "/pack";
  std::string received;
  request.sink = [&](const char* data, size_t size) {
    // The data may come in several pieces, so they are appended; returning true lets the transfer
    // go on.
    received.append(data, size);
    return true;
  };
  auto response = PerformHttpRequest(request);
  EXPECT_TRUE(response.completed);
  EXPECT_TRUE(response.body.empty());
  EXPECT_EQ(received.size(), 100000u);

  // The flag is set before the request starts, so the result does not depend on timing. The
  // request holds only a pointer to it, so the flag has to outlive the call.
  std::atomic<bool> cancel{true};
  request.cancel = &cancel;
  response = PerformHttpRequest(request);
  EXPECT_FALSE(response.completed);
  EXPECT_TRUE(response.cancelled);
}
