/*
 * Resolves a logical image name to a PNG file for the current appearance, loads and shrinks it,
 * and builds buttons around the result. A name passes through the theme table, then the resource
 * lookup, then the PNG loader, and a failure in either of the last two comes out as an invalid
 * bitmap rather than an error. The theme tables are shared by all lookups and stay constant once
 * built. The appearance is read again on each lookup, so a control built earlier keeps the picture
 * it was given.
 */
#include "shared/dialogs/ImageButtons.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/statbmp.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "platform/resources_dir.h"

namespace velmor::dialogs {

namespace {

using ThemeTable = std::map<wxString, wxString>;

struct ThemeTables {
  ThemeTable dark;
  ThemeTable light;
};

const ThemeTables& Tables() {
  // Built once; a function-local static is safe when two threads arrive.
  static const ThemeTables tables = [] {
    ThemeTables t;
    // These images have no dark and light variants. Mapping each to itself gives the same result
    // as the fallback in GetImageNameForTheme.
    for (const char* same : {"KivraLogo.png", "AppIconCharacterPalette.png", "AppIconTarnelReader.png",
                             "AppIconDictManager.png", "AppIconWordbench.png"}) {
      t.dark[same] = same;
      t.light[same] = same;
    }
    // The key is the dark file's name without its extension in both tables, so on a light
    // appearance "ThDarkButtonFonts" gives "ThLightButtonFonts.png".
    t.dark["ThDarkButtonFonts"] = "ThDarkButtonFonts.png";
    t.light["ThDarkButtonFonts"] = "ThLightButtonFonts.png";
    t.dark["ThDarkButtonUninstall"] = "ThDarkButtonUninstall.png";
    t.light["ThDarkButtonUninstall"] = "ThLightButtonUninstall.png";
    return t;
  }();
  return tables;
}

// The look-up keeps a second handler from being registered on later calls; wxImage owns the one it
// is given.
void EnsurePngHandler() {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
}

}  // namespace

wxString GetImageNameForTheme(const wxString& imageName) {
  const ThemeTable& table = wxSystemSettings::GetAppearance().IsDark() ? Tables().dark : Tables().light;
  const auto it = table.find(imageName);
  return it == table.end() ? imageName : it->second;
}

bool isDarkMode() { return wxSystemSettings::GetAppearance().IsDark(); }

wxBitmap LoadImageBitmap(wxString imageName, int maxWidth) {
  const std::string fileName(GetImageNameForTheme(imageName).utf8_str());
  const auto path = velmor::platform::FindResource(fileName);
  if (path.empty()) return wxBitmap();
  EnsurePngHandler();
  wxBitmap bitmap;
  {
    wxLogNull quiet;  // an unreadable file gives an invalid bitmap, silently
    bitmap.LoadFile(wxString::FromUTF8(path.string()), wxBITMAP_TYPE_PNG);
  }
  if (bitmap.IsOk() && maxWidth >= 1 && bitmap.GetWidth() > maxWidth) {
    // The product is formed in 64 bits so that it cannot overflow int. At a maximum width of 64,
    // an image of 200 by 50 gets 64 * 50 / 200 = 16 rows, while one of 1000 by 3 gets 192 / 1000 =
    // 0.
    const std::int64_t height = std::int64_t{maxWidth} * bitmap.GetHeight() / bitmap.GetWidth();
    // A very wide image still keeps one row.
    const int scaledHeight = static_cast<int>(std::max<std::int64_t>(1, height));
    wxImage image = bitmap.ConvertToImage();
    image.Rescale(maxWidth, scaledHeight, wxIMAGE_QUALITY_HIGH);
    bitmap = wxBitmap(image, wxBITMAP_SCREEN_DEPTH, 1.0);
  }
  return bitmap;
}

wxButton* CreateIconButton(wxWindow* parent, const wxString& label, const wxString& imageName, int imageWidth) {
  auto* button = new wxButton(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0);
  if (!imageName.empty()) {
    const wxBitmap bitmap = LoadImageBitmap(imageName, imageWidth);
    if (bitmap.IsOk()) {
      button->SetBitmap(bitmap, wxLEFT);
      button->SetBitmapMargins(10, 10);
    }
  }
  const wxSize size = button->GetSize();
  // This raises only the minimum; the extra height shows when a sizer lays the button out.
  button->SetMinSize(wxSize(size.GetWidth(), size.GetHeight() + 50));
  return button;
}

wxBoxSizer* CreateToolButton(wxWindow* parent, const wxString& label, const wxString& imageName, int imageWidth,
                             int buttonWidth, wxButton*& button) {
  const wxBitmap bitmap = LoadImageBitmap(imageName, imageWidth);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // The picture control is created even for an invalid bitmap, so a missing image does not change
  // the sizer's structure.
  auto* picture = new wxStaticBitmap(parent, wxID_ANY, bitmap);
  sizer->Add(picture, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, 5);
  sizer->AddSpacer(10);
  button = new wxButton(parent, wxID_ANY, label, wxDefaultPosition, wxSize(buttonWidth, 40));
  sizer->Add(button, 0, wxEXPAND | wxBOTTOM, 5);
  // With an image width of 64 and a button width of 120 the minimum is 120 by 119.
  sizer->SetMinSize(wxSize(std::max(imageWidth, buttonWidth), imageWidth + 55));
  return sizer;
}

wxBoxSizer* CreateToolButton(wxWindow* parent, const wxString& label, const wxString& imageName, int imageWidth,
                             int buttonWidth) {
  wxButton* unused = nullptr;
  return CreateToolButton(parent, label, imageName, imageWidth, buttonWidth, unused);
}

// The keys are file names, not logical names: "ThDarkButtonFonts" without its extension comes back
// unchanged, so a themed name must go through GetImageNameForTheme first.
wxString GetResourceNameForImageName(const wxString& imageName) {
  static const std::map<wxString, wxString> table = {
      {"KivraLogo.png", "LOGO_PNG"},
      {"AppIconCharacterPalette.png", "ICON_CHARACTER_PALETTE"},
      {"AppIconTarnelReader.png", "ICON_TARNEL_READER"},
      {"AppIconDictManager.png", "ICON_DICT_MANAGER"},
      {"AppIconWordbench.png", "ICON_WORDBENCH"},
      {"ThDarkButtonFonts.png", "BTN_DARK_FONTS"},
      {"ThLightButtonFonts.png", "BTN_LIGHT_FONTS"},
      {"ThDarkButtonUninstall.png", "BTN_DARK_UNINSTALL"},
      {"ThLightButtonUninstall.png", "BTN_LIGHT_UNINSTALL"},
  };
  const auto it = table.find(imageName);
  return it == table.end() ? imageName : it->second;
}

}  // namespace velmor::dialogs
