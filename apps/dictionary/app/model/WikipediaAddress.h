// The encyclopaedia page of a word, and the script that tidies it.
#pragma once

#include <string>

namespace velmor::dictapp {

// Base addresses, each a setting (platform/settings.h) with the public
// site as its default: "WIKIPEDIA_URL" (no language prefix, for words that
// begin with an ASCII letter) and "TAMIL_WIKIPEDIA_URL" (every other word).
inline constexpr char kWikipediaSetting[] = "WIKIPEDIA_URL";
inline constexpr char kTamilWikipediaSetting[] = "TAMIL_WIKIPEDIA_URL";

// "<base>/w/index.php?title=<word>" ("?vectornightmode=1&title=" in dark
// mode), the word's UTF-8 percent-encoded with lower-case digits.
std::string WikipediaAddress(const std::wstring& word, bool darkMode);

// Hides the site's header, notices, short-title link, language button and
// page toolbar now (or once the document has loaded) and after every later
// change of the document; evaluates to "Script executed successfully" or
// "Error: " and the error.
const std::string& HideUnwantedElementsScript();

}  // namespace velmor::dictapp
