// One request to the dictionary web service.
#include <cctype>
#include <stdexcept>
#include <string>

#include "apps/dictionary/data/DictionaryLog.h"
#include "apps/dictionary/data/DictionaryManagerRemote.h"
#include "platform/app_group_container.h"
#include "platform/http_request.h"
#include "shared/support/KivraUserDefaults.h"
#include "shared/support/UserId.h"
#include "shared/text/UrlHelpers.h"

namespace velmor::dictdata {

namespace {

struct ServiceAddress {
  std::string scheme;
  std::string host;      // with its port, when the address names one
  std::string basePath;  // from the first "/" after the host; may be empty
};

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// The address's own scheme is used; an address without "http://" or
// "https://" is taken as HTTPS, so the key never goes out in the clear
// unless the configured address says so.
ServiceAddress parseAddress(const std::string& url) {
  ServiceAddress address{"https", "", ""};
  std::string rest = url;
  if (startsWithNoCase(url, "http://")) {
    address.scheme = "http";
    rest = url.substr(7);
  } else if (startsWithNoCase(url, "https://")) {
    rest = url.substr(8);
  }
  const size_t slash = rest.find('/');
  address.host = rest.substr(0, slash);
  if (slash != std::string::npos) address.basePath = rest.substr(slash);
  return address;
}

bool emptyBody(const nlohmann::json& body) {
  return body.is_null() || ((body.is_object() || body.is_array()) && body.empty());
}

std::string userId() {
  support::KivraUserDefaults defaults(velmor::platform::kAppGroupId);
  return support::UserId(defaults);
}

}  // namespace

nlohmann::json DictionaryManagerRemote::MakeApiRequest(const std::string& endpoint, const nlohmann::json& body) {
  const ServiceAddress address = parseAddress(m_serverUrl);
  if (address.host.empty()) throw std::runtime_error("Failed to connect to server: " + address.host);

  std::string path = address.basePath;
  if ((path.empty() || path.back() != '/') && (endpoint.empty() || endpoint.front() != '/')) path += '/';
  path += endpoint;
  const bool withBody = !emptyBody(body);
  std::string shownPath = path;  // for the debug line: the key left out
  if (!withBody) {
    const char* join = path.find('?') == std::string::npos ? "?" : "&";
    path += std::string(join) + "api_key=" + text::urlEncode(m_apiKey);
    shownPath += std::string(join) + "api_key=(hidden)";
  }
  const std::string userPart =
      std::string(path.find('?') == std::string::npos ? "?" : "&") + "user_id=" + text::urlEncode(userId());
  path += userPart;
  shownPath += userPart;
  // The path holds the word looked up: text the user typed.
  log::Debug(kDictionaryLog, [&] { return "Parsed server: " + address.host + ", path: " + shownPath; });

  velmor::platform::HttpRequest request;
  request.method = withBody ? "POST" : "GET";
  request.url = address.scheme + "://" + address.host + path;
  request.headers = {{"Content-Type", "application/json"}, {"X-Api-Key", m_apiKey}};
  if (withBody) request.body = body.dump();
  request.connectTimeoutMs = m_limits.connectTimeoutMs;
  request.totalTimeoutMs = m_limits.totalTimeoutMs;
  request.maxBodyBytes = m_limits.maxAnswerBytes;
  const velmor::platform::HttpResponse response = velmor::platform::PerformHttpRequest(request);

  if (!response.completed && response.status == 0 && !response.timedOut && !response.tooLarge) {
    throw std::runtime_error("Failed to connect to server: " + address.host);
  }
  if (!response.completed || response.status < 200 || response.status > 299) {
    log::Error(kDictionaryLog, "HTTP Error: " + std::to_string(response.status) +
                                   (response.error.empty() ? std::string() : " (" + response.error + ")"));
    throw std::runtime_error("Failed to get response from server");
  }
  try {
    return nlohmann::json::parse(response.body);
  } catch (const nlohmann::json::parse_error&) {
    throw std::runtime_error("Failed to parse server response as JSON");
  }
}

}  // namespace velmor::dictdata
