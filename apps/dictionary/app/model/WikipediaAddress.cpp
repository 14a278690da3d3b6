/*
 * Builds the address of a word's encyclopaedia page and holds the script that hides parts of that
 * page. The word's first character picks the site, whose base address is asked from the settings
 * at each call, and the encoded word goes last, as the title parameter.
 */
#include "apps/dictionary/app/model/WikipediaAddress.h"

#include "apps/dictionary/app/model/HtmlText.h"
#include "platform/settings.h"
#include "shared/text/UrlHelpers.h"

namespace velmor::dictapp {
namespace {

// Trailing slashes go because the path added later starts with one.
std::string Base(const char* setting, const char* builtIn) {
  std::string base = velmor::platform::SettingOr(setting, builtIn);
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

// False for an empty word, a digit or an accented letter such as "é", which all lead to the Tamil
// site.
bool StartsWithAsciiLetter(const std::wstring& word) {
  return !word.empty() && ((word[0] >= L'A' && word[0] <= L'Z') || (word[0] >= L'a' && word[0] <= L'z'));
}

}  // namespace

std::string WikipediaAddress(const std::wstring& word, bool darkMode) {
  const std::string base = StartsWithAsciiLetter(word) ? Base(kWikipediaSetting, "https://wikipedia.org")
                                                       : Base(kTamilWikipediaSetting, "https://ta.wikipedia.org");
  return base + (darkMode ? "/w/index.php?vectornightmode=1&title=" : "/w/index.php?title=") +
         text::urlEncode(Utf8Lenient(word));
}

const std::string& HideUnwantedElementsScript() {
  // The observer watches for added and removed nodes, not attributes, so the style changes made by
  // hide do not trigger it again.
  static const std::string script = R"JS((function () {
  try {
    var selectors = '.vector-header-container, .vector-sitenotice-container, .title-shortlink-container, ' +
                    '#p-lang-btn, .vector-page-toolbar';
    var hide = function () {
      var found = document.querySelectorAll(selectors);
      for (var i = 0; i < found.length; i++) found[i].style.display = 'none';
    };
    if (document.readyState === 'loading') {
      document.addEventListener('DOMContentLoaded', hide);
    } else {
      hide();
    }
    if (window.MutationObserver) {
      var observer = new MutationObserver(hide);
      observer.observe(document.body || document.documentElement, {childList: true, subtree: true});
    }
    return 'Script executed successfully';
  } catch (e) {
    return 'Error: ' + e.message;
  }
})())JS";
  return script;
}

}  // namespace velmor::dictapp
