/*
 * Turns the list of new packs into the wording of the offer, without showing it or starting a
 * download.
 */
#include "apps/manager/console/PackOffer.h"

#include <cstdint>

namespace velmor::console {

namespace {

constexpr std::size_t kPacksListed = 3;
constexpr double kBytesPerMegabyte = 1048576.0;
// The word in "your Velmor Kivra ... License".
constexpr char kLicenseName[] = "Desktop";

}  // namespace

// An empty list still gives a complete offer, with a count of 0 and no bullets, so whether to show
// one is for the caller to decide.
PackOffer MakePackOffer(const std::vector<fonts::AddOnFontPackInfo>& newPacks) {
  PackOffer offer;
  offer.title = "Additional Font Packs Available";
  std::int64_t totalBytes = 0;
  for (const auto& pack : newPacks) totalBytes += pack.file_size;
  const int count = static_cast<int>(newPacks.size());
  offer.message =
      wxString::Format("Found %d new font pack updates (%.2f MB total) for your Velmor Kivra %s License:", count,
                       static_cast<double>(totalBytes) / kBytesPerMegabyte, kLicenseName);
  for (std::size_t i = 0; i < newPacks.size() && i < kPacksListed; ++i) {
    const fonts::AddOnFontPackInfo& pack = newPacks[i];
    const wxString name = pack.description.empty() ? pack.pack_id : pack.description;
    // 1572864 bytes read as 1.5 MB, while a small pack of 4096 bytes rounds to 0.0 MB.
    const wxString size = wxString::Format("%.1f MB", static_cast<double>(pack.file_size) / kBytesPerMegabyte);
    offer.bullets.push_back(wxString::Format("%s - %s", name, size));
  }
  // Five packs give three bullets and then "...and 2 more font packs"; exactly three give no extra
  // bullet.
  if (newPacks.size() > kPacksListed)
    offer.bullets.push_back(wxString::Format("...and %d more font packs", count - static_cast<int>(kPacksListed)));
  offer.closingLine = "Would you like to download these font packs now?";
  return offer;
}

}  // namespace velmor::console
