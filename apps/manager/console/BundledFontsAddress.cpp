/*
 * Builds the bundled-fonts page address in two layers: the base address is cut down to its origin
 * and given the fixed path, and the query, if there is a user, goes on top of that.
 */
#include "apps/manager/console/BundledFontsAddress.h"

#include "shared/text/UrlHelpers.h"

namespace velmor::console {

std::string BundledFontsPageAddress(const std::string& serviceUrl) {
  // Everything up to the first "/", "?" or "#" after "scheme://".
  std::string origin = serviceUrl;
  // A base without "://" keeps its whole text, less trailing slashes.
  const std::size_t scheme = serviceUrl.find("://");
  if (scheme != std::string::npos) {
    // Searching from scheme + 3 skips the separator's own slashes, which would otherwise end the
    // origin at the colon.
    const std::size_t end = serviceUrl.find_first_of("/?#", scheme + 3);
    if (end != std::string::npos) origin = serviceUrl.substr(0, end);
  }
  while (!origin.empty() && origin.back() == '/') origin.pop_back();
  return origin + kBundledFontsPagePath;
}

std::string BundledFontsPageUrl(const std::string& serviceUrl, const std::string& userId, const std::string& platform) {
  const std::string page = BundledFontsPageAddress(serviceUrl);
  if (userId.empty()) return page;
  return page + "?user_id=" + text::urlEncode(userId) + "&platform=" + text::urlEncode(platform);
}

}  // namespace velmor::console
