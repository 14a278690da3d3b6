// The two blocking GETs against a stand-in server on 127.0.0.1.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "apps/manager/fonts/HttpClient.h"
#include "testing/captured_log.h"
#include "testing/http_standin.h"
#include "testing/test_support.h"

namespace velmor::fonts {

namespace {

using velmor::testing::HttpStandin;
using velmor::testing::Reply;
using velmor::testing::StandinRequest;
using velmor::testing::StandinResponse;

// Runs the client's text GET and byte GET, and its address check, against a local server that
// picks its answer by request path. The tests build addresses with At, which starts the shared
// server on first use, and compare what comes back with the body that path serves. On failure both
// GETs give an empty result instead of throwing, so most failure checks look only for emptiness.
// The time-out test sets environment variables for the whole process, and they stay set after it.
std::string Bytes(const wxMemoryBuffer& buffer) {
  return std::string(static_cast<const char*>(buffer.GetData()), buffer.GetDataLen());
}

// A port on 127.0.0.1 where nothing listens.
int RefusingPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The port stays 0 from the zero initialisation, so bind lets the system choose a free one;
  // getsockname then reads back which it was.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// The explicit length of 7 is needed because the literal contains NUL bytes: without it the string
// would end before its first byte. The whole body is 3007 bytes and is not valid UTF-8.
const std::string kFontBytes = std::string("\x00\x01\x00\x00\xff\xfe{", 7) + std::string(3000, '\x80');

HttpStandin& Server() {
  static HttpStandin server([](const StandinRequest& request) -> StandinResponse {
    if (request.path == "/text") return Reply(200, "{\"packs\": \"தமிழ்\"}");
    if (request.path == "/error-body") return Reply(200, "{\"error\":\"x\"}");
    if (request.path == "/404") return Reply(404, "Not Found", "text/html");
    if (request.path == "/404-json") return Reply(404, "{\"error\":\"no such pack\"}");
    if (request.path == "/500") return Reply(500, "<html>oops</html>", "text/html");
    // A lone 0xE9 opens a three-byte UTF-8 sequence that never continues, so this body cannot be
    // decoded as text although the status is 200.
    if (request.path == "/bad-utf8") return Reply(200, "caf\xe9", "text/plain");
    if (request.path == "/font") return Reply(200, kFontBytes, "application/octet-stream");
    if (request.path == "/brace-binary") return Reply(200, "{\xff\xfe", "application/octet-stream");
    if (request.path == "/empty") return Reply(200, "", "application/octet-stream");
    // The Location is relative, so the client has to resolve it against the server's address as
    // well as follow the redirect.
    if (request.path == "/moved") {
      StandinResponse moved = Reply(302, "", "text/plain");
      moved.headers.emplace_back("Location", "/font");
      return moved;
    }
    if (request.path == "/silent") {
      StandinResponse silent;
      silent.silent = true;
      return silent;
    }
    return Reply(404, "");
  });
  return server;
}

wxString At(const std::string& path) { return wxString::FromUTF8(Server().BaseUrl() + path); }

TEST(HttpClient, TextGet) {
  EXPECT_EQ(HttpClient::MakeHttpsRequest(At("/text")), wxString::FromUTF8("{\"packs\": \"தமிழ்\"}"));
  EXPECT_EQ(HttpClient::MakeHttpsRequest(At("/error-body")), "{\"error\":\"x\"}");
  // One list covers each way to get nothing: an error status, an undecodable body, a refused
  // connection, and addresses that are malformed, of another scheme or contain a raw space.
  const std::string failures[] = {
      Server().BaseUrl() + "/404",
      Server().BaseUrl() + "/500",
      Server().BaseUrl() + "/bad-utf8",
      "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/text",
      "not an address",
      "ftp://127.0.0.1/text",
      "http://",
      Server().BaseUrl() + "/with space",
  };
  for (const auto& address : failures)
    EXPECT_EQ(HttpClient::MakeHttpsRequest(wxString::FromUTF8(address)), "") << address;
}

TEST(HttpClient, ByteGet) {
  EXPECT_EQ(Bytes(HttpClient::MakeHttpsBinaryRequest(At("/font"))), kFontBytes);
  EXPECT_EQ(Bytes(HttpClient::MakeHttpsBinaryRequest(At("/moved"))), kFontBytes);
  // Starts with "{" but is no UTF-8 text: a file like any other.
  EXPECT_EQ(Bytes(HttpClient::MakeHttpsBinaryRequest(At("/brace-binary"))), "{\xff\xfe");
  // /error-body answers 200, and the text GET above returns its JSON unchanged; the byte GET
  // treats the same answer as a failure, so an error message is never taken for a file.
  for (const char* path : {"/error-body", "/404", "/404-json", "/500", "/empty"})
    EXPECT_EQ(HttpClient::MakeHttpsBinaryRequest(At(path)).GetDataLen(), 0u) << path;
  const std::string refused = "http://127.0.0.1:" + std::to_string(RefusingPort()) + "/font";
  EXPECT_EQ(HttpClient::MakeHttpsBinaryRequest(wxString::FromUTF8(refused)).GetDataLen(), 0u);
}

TEST(HttpClient, ByteGetOfAnInvalidAddressIsLogged) {
  velmor::testing::CapturedLog err(true);
  EXPECT_EQ(HttpClient::MakeHttpsBinaryRequest("no scheme/pack.fpk2").GetDataLen(), 0u);
  EXPECT_NE(err.Problems().find("Invalid URL: no scheme/pack.fpk2"), std::string::npos);
}

TEST(HttpClient, ASilentServerEndsAtTheTimeOut) {
  setenv("VELMOR_FONT_SERVICE_TIMEOUT_MS", "300", 1);
  setenv("VELMOR_FONT_DOWNLOAD_TIMEOUT_MS", "300", 1);
  // Both end, with nothing, once the configured time-out has passed.
  EXPECT_EQ(HttpClient::MakeHttpsRequest(At("/silent")), "");
  EXPECT_EQ(HttpClient::MakeHttpsBinaryRequest(At("/silent")).GetDataLen(), 0u);
}

TEST(HttpClient, AcceptableAddresses) {
  // The scheme in any case.
  for (const char* ok :
       {"https://fonts.velmor.com/ptvr_fonts/check_updates.php?user_id=a%20b", "HTTP://h/x", "HTTPS://host/path"})
    EXPECT_TRUE(HttpClient::IsAcceptableAddress(ok)) << ok;
  for (const char* bad : {"", "https://", "https:///path", "file:///etc/passwd", "https://h/a b", "https://h/\xc3\xa9",
                          "https://h/{x}", "javascript:alert(1)"})
    EXPECT_FALSE(HttpClient::IsAcceptableAddress(bad)) << bad;
}

}  // namespace

}  // namespace velmor::fonts
