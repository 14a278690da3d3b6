/*
 * Both functions just join strings; the look-up always returns a URL, never nullopt, because an
 * exception while converting or encoding the word leaves nothing after `word=`.
 */
#include "ime/controller/CompanionUrls.h"

#include "shared/text/StringConvert.h"
#include "shared/text/UrlHelpers.h"

namespace velmor::ime {

std::string LaunchUrl(std::string_view scheme) { return std::string(scheme) + "://action/fromKivrIME"; }

std::optional<std::string> createKivraDictionaryURL(std::u16string_view word) {
  std::string encoded;
  try {
    encoded = text::urlEncodeUpper(text::utf16ToUtf8(std::u16string(word)));
  } catch (const std::exception&) {
    encoded.clear();
  }
  return std::string(kDictionaryScheme) + "://lookup?word=" + encoded;
}

}  // namespace velmor::ime
