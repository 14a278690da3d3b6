/*
 * Builds the set of colours for an app theme and flattens translucent colours onto a background.
 * ColoursFor() chooses between Fixed(), whose two schemes come from constants, and Desktop(),
 * which starts from the fixed scheme of matching darkness and replaces what the system settings
 * supply. Nothing is cached here, so each call for the System theme reads the desktop's colours
 * afresh.
 */
#include "ime/windows/ThemeColours.h"

#include <wx/settings.h>

namespace velmor::ime {
namespace {

wxColour WithAlpha(const wxColour& colour, double alpha) {
  // Adding 0.5 before the cast rounds to the nearest step: 0.85 * 255 = 216.75 becomes 217, not
  // 216.
  return wxColour(colour.Red(), colour.Green(), colour.Blue(), static_cast<unsigned char>(alpha * 255 + 0.5));
}

// The label colours are the scheme's text colour at an opacity, as the
// desktop's own labels are, so they keep their contrast on the accent
// colour of a selected row too.
ThemeColours Fixed(bool dark) {
  ThemeColours c;
  c.dark = dark;
  c.selectedText = *wxWHITE;
  c.userWord = wxColour(204, 128, 0);  // (0.8, 0.5, 0.0)
  const wxColour text = dark ? *wxWHITE : *wxBLACK;
  c.background = dark ? wxColour(30, 30, 30) : *wxWHITE;
  c.primary = WithAlpha(text, 0.85);
  c.secondary = WithAlpha(text, dark ? 0.55 : 0.5);
  c.disabled = WithAlpha(text, 0.25);
  c.separator = WithAlpha(text, 0.15);
  c.border = WithAlpha(text, dark ? 0.35 : 0.3);
  c.accent = dark ? wxColour(10, 132, 255) : wxColour(0, 122, 255);
  return c;
}

ThemeColours Desktop() {
  // This supplies dark, selectedText and userWord, which nothing below overwrites.
  ThemeColours c = Fixed(wxSystemSettings::GetAppearance().IsDark());
  c.background = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
  c.primary = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  c.secondary = WithAlpha(c.primary, 0.55);
  c.disabled = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
  c.separator = WithAlpha(c.primary, 0.15);
  c.border = WithAlpha(c.primary, c.dark ? 0.35 : 0.3);
  c.accent = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  return c;
}

}  // namespace

ThemeColours ColoursFor(AppTheme theme) {
  switch (theme) {
    case AppTheme::Light:
      return Fixed(false);
    case AppTheme::Dark:
      return Fixed(true);
    case AppTheme::System:
      break;
  }
  return Desktop();
}

wxColour Over(const wxColour& colour, const wxColour& background) {
  // The background's own alpha is ignored. Black at alpha 64 over white gives 255 * 191 / 255 =
  // 191 in each channel.
  const double share = colour.Alpha() / 255.0;
  auto mix = [share](unsigned char front, unsigned char back) {
    return static_cast<unsigned char>(front * share + back * (1 - share) + 0.5);
  };
  return wxColour(mix(colour.Red(), background.Red()), mix(colour.Green(), background.Green()),
                  mix(colour.Blue(), background.Blue()));
}

}  // namespace velmor::ime
