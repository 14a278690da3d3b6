// The address of the maker's web page that lists the fonts the suite ships:
// the page "/ptvr_fonts/kivra_2025_fonts_bundled_list_v12_1.php" on the font
// service's host (scheme, host and port of the service's base address, the
// setting "FONT_SERVICE_URL").
#pragma once

#include <string>

namespace velmor::console {

inline constexpr char kBundledFontsPagePath[] = "/ptvr_fonts/kivra_2025_fonts_bundled_list_v12_1.php";

// The page on the service's host, without a query.
std::string BundledFontsPageAddress(const std::string& serviceUrl);

// With a user id: the page followed by "?user_id=" and "&platform=", both
// values percent-encoded. With an empty user id: the page alone.
std::string BundledFontsPageUrl(const std::string& serviceUrl, const std::string& userId, const std::string& platform);

}  // namespace velmor::console
