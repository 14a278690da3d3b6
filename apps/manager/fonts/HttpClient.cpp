#include "apps/manager/fonts/HttpClient.h"

#include <wx/log.h>

#include <cstdlib>
#include <string>

#include "platform/http_request.h"
#include "platform/settings.h"

namespace {

constexpr long kConnectTimeoutMs = 10000;
constexpr std::size_t kMaxTextBytes = 4u << 20;
constexpr std::size_t kMaxPackBytes = 256u << 20;

long TimeoutSetting(std::string_view name, long fallback) {
  const std::string value = velmor::platform::SettingOr(name, "");
  char* end = nullptr;
  const long ms = std::strtol(value.c_str(), &end, 10);
  return !value.empty() && *end == '\0' && ms > 0 ? ms : fallback;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const std::string& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (n - i < length || p[i + 1] < low || p[i + 1] > high) return false;
    for (std::size_t k = 2; k < length; ++k)
      if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
    i += length;
  }
  return true;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

velmor::platform::HttpResponse Get(const std::string& url, long totalTimeoutMs, std::size_t maxBytes,
                                   const std::atomic<bool>* cancel = nullptr) {
  velmor::platform::HttpRequest request;
  request.url = url;
  request.connectTimeoutMs = kConnectTimeoutMs;
  request.totalTimeoutMs = totalTimeoutMs;
  request.maxBodyBytes = maxBytes;
  request.followRedirects = true;  // as the platform's URL loading does (a pack may live elsewhere)
  request.cancel = cancel;
  return velmor::platform::PerformHttpRequest(request);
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
    if (byte <= 0x20 || byte >= 0x7f) return false;
    if (std::string_view("\"<>\\^`{|}").find(c) != std::string_view::npos) return false;
  }
  return true;
}

wxString HttpClient::MakeHttpsRequest(const wxString& address, const std::atomic<bool>* cancel) {
  return MacHttpRequest(address, cancel);
}

wxMemoryBuffer HttpClient::MakeHttpsBinaryRequest(const wxString& address, const std::atomic<bool>* cancel) {
  return MacHttpBinaryRequest(address, cancel);
}

wxString HttpClient::MacHttpRequest(const wxString& address, const std::atomic<bool>* cancel) {
  const std::string url(address.utf8_str());
  if (!IsAcceptableAddress(url)) return wxString();
  const auto response = Get(url, TimeoutSetting("FONT_SERVICE_TIMEOUT_MS", 30000), kMaxTextBytes, cancel);
  if (!response.completed || response.status >= 400 || response.body.empty()) return wxString();
  if (!IsValidUtf8(response.body)) return wxString();
  return wxString::FromUTF8(response.body.data(), response.body.size());
}

wxMemoryBuffer HttpClient::MacHttpBinaryRequest(const wxString& address, const std::atomic<bool>* cancel) {
  wxMemoryBuffer buffer(1024);
  const std::string url(address.utf8_str());
  if (!IsAcceptableAddress(url)) {
    wxLogError("Invalid URL: %s", address);
    return buffer;
  }
  const auto response = Get(url, TimeoutSetting("FONT_DOWNLOAD_TIMEOUT_MS", 600000), kMaxPackBytes, cancel);
  if (!response.completed || response.status >= 400 || response.body.empty()) return buffer;
  if (response.body[0] == '{' && IsValidUtf8(response.body)) return buffer;
  buffer.AppendData(response.body.data(), response.body.size());
  return buffer;
}
