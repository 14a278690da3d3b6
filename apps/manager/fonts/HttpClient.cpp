/*
 * Sends blocking GET requests through the platform's HTTP layer and decides which answers count as
 * usable. Every request first has its address checked, then gets its limits from GetRequest, and
 * its answer must be complete, below status 400 and not empty. The text and byte requests collect
 * the body in memory, while DownloadToFile writes it out through a sink as it arrives. Callers
 * learn of a failure from an empty result or false, not from an exception thrown here.
 */
#include "apps/manager/fonts/HttpClient.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "apps/manager/fonts/FontsLog.h"
#include "platform/http_request.h"
#include "platform/settings.h"
#include "shared/text/StringConvert.h"

namespace velmor::fonts {

namespace {

constexpr long kConnectTimeoutMs = 10000;
// 4 MiB; it also limits how much of a download DownloadToFile keeps for its error check.
constexpr std::size_t kMaxTextBytes = 4u << 20;
constexpr std::size_t kMaxPackBytes = 256u << 20;

// The whole value must be a positive number: "5000" is used, while "5s", "0", "-1" and an unset
// value give the fallback.
long TimeoutSetting(std::string_view name, long fallback) {
  const std::string value = velmor::platform::SettingOr(name, "");
  char* end = nullptr;
  const long ms = std::strtol(value.c_str(), &end, 10);
  return !value.empty() && *end == '\0' && ms > 0 ? ms : fallback;
}

// `prefix` must be in lower case, as only the characters of `text` are lowered.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

velmor::platform::HttpRequest GetRequest(const std::string& url, long totalTimeoutMs, std::size_t maxBytes,
                                         const std::atomic<bool>* cancel) {
  velmor::platform::HttpRequest request;
  request.url = url;
  request.connectTimeoutMs = kConnectTimeoutMs;
  request.totalTimeoutMs = totalTimeoutMs;
  request.maxBodyBytes = maxBytes;
  request.followRedirects = true;  // as the platform's URL loading does (a pack may live elsewhere)
  // Only the pointer is handed over, so the flag must live until the blocking call returns.
  request.cancel = cancel;
  return request;
}

velmor::platform::HttpResponse Get(const std::string& url, long totalTimeoutMs, std::size_t maxBytes,
                                   const std::atomic<bool>* cancel = nullptr) {
  return velmor::platform::PerformHttpRequest(GetRequest(url, totalTimeoutMs, maxBytes, cancel));
}

}  // namespace

bool HttpClient::IsAcceptableAddress(const std::string& address) {
  std::size_t hostStart = 0;
  if (StartsWithNoCase(address, "https://"))
    hostStart = 8;
  else if (StartsWithNoCase(address, "http://"))
    hostStart = 7;
  else
    return false;
  if (hostStart >= address.size() || address[hostStart] == '/' || address[hostStart] == '?' ||
      address[hostStart] == '#')
    return false;
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    // Blanks, control characters and non-ASCII bytes must already be percent-encoded, a space as
    // %20.
    if (byte <= 0x20 || byte >= 0x7f) return false;
    if (std::string_view("\"<>\\^`{|}").find(c) != std::string_view::npos) return false;
  }
  return true;
}

wxString HttpClient::MakeHttpsRequest(const wxString& address, const std::atomic<bool>* cancel) {
  const std::string url(address.utf8_str());
  if (!IsAcceptableAddress(url)) return wxString();
  const auto response = Get(url, TimeoutSetting("FONT_SERVICE_TIMEOUT_MS", 30000), kMaxTextBytes, cancel);
  if (!response.completed || response.status >= 400 || response.body.empty()) return wxString();
  if (!text::isValidUtf8(response.body)) return wxString();
  return wxString::FromUTF8(response.body.data(), response.body.size());
}

wxMemoryBuffer HttpClient::MakeHttpsBinaryRequest(const wxString& address, const std::atomic<bool>* cancel) {
  // 1024 is the capacity; the length starts at 0, so the early returns below give an empty result.
  wxMemoryBuffer buffer(1024);
  const std::string url(address.utf8_str());
  if (!IsAcceptableAddress(url)) {
    log::Error(kFontsLog, "Invalid URL: " + url);
    return buffer;
  }
  const auto response = Get(url, TimeoutSetting("FONT_DOWNLOAD_TIMEOUT_MS", 600000), kMaxPackBytes, cancel);
  if (!response.completed || response.status >= 400 || response.body.empty()) return buffer;
  // The first byte alone would not do: a file may begin with "{" as well, and is kept if its bytes
  // are not valid UTF-8.
  if (response.body[0] == '{' && text::isValidUtf8(response.body)) return buffer;
  buffer.AppendData(response.body.data(), response.body.size());
  return buffer;
}

bool HttpClient::DownloadToFile(const wxString& address, const std::string& path, const std::atomic<bool>* cancel,
                                std::uint64_t* bytes) {
  const std::string url(address.utf8_str());
  if (!IsAcceptableAddress(url)) {
    log::Error(kFontsLog, "Invalid URL: " + url);
    return false;
  }
  // This empties an existing file before the request is sent, so its old content is gone even if
  // the request fails.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  // The first bytes are kept to recognise an error answer in place of a
  // file: UTF-8 text beginning with "{" (such answers are small).
  std::string head;
  std::uint64_t written = 0;
  velmor::platform::HttpRequest request =
      GetRequest(url, TimeoutSetting("FONT_DOWNLOAD_TIMEOUT_MS", 600000), kMaxPackBytes, cancel);
  request.sink = [&](const char* data, std::size_t size) {
    if (head.size() < kMaxTextBytes) head.append(data, std::min(size, kMaxTextBytes - head.size()));
    out.write(data, static_cast<std::streamsize>(size));
    written += size;
    // Reports a failed write, such as on a full disk, back to the request.
    return static_cast<bool>(out);
  };
  const auto response = velmor::platform::PerformHttpRequest(request);
  // Closing flushes the last buffered bytes, and out.fail() below must see an error from that too.
  out.close();
  if (bytes) *bytes = written;
  if (!response.completed || response.status >= 400 || written == 0 || out.fail()) return false;
  // `written` equals the kept head only if the whole answer fits in it; a longer one is taken for
  // a file. The check for zero bytes above makes head[0] valid.
  if (head[0] == '{' && written == head.size() && text::isValidUtf8(head)) return false;
  return true;
}

}  // namespace velmor::fonts
