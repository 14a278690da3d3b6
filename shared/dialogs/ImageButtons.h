// Picture buttons of the console and the themed images they show. Images are
// PNG files in the program's resources folder; a themed image is asked for by
// its logical name and resolved for the current light or dark appearance.
#pragma once

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/string.h>
#include <wx/window.h>

namespace velmor::dialogs {

// A button with the image (at most `imageWidth` wide) left of its label; its
// minimum height is its height plus 50. An empty or missing image gives a
// plain labelled button.
wxButton* CreateIconButton(wxWindow* parent, const wxString& label, const wxString& imageName, int imageWidth);

// A vertical sizer: the image centred, a gap of 10, then a button of
// `buttonWidth` by 40 expanded to the sizer's width. Minimum size: the larger
// of the two widths by imageWidth + 55. The second form hands the button back.
wxBoxSizer* CreateToolButton(wxWindow* parent, const wxString& label, const wxString& imageName, int imageWidth,
                             int buttonWidth);
wxBoxSizer* CreateToolButton(wxWindow* parent, const wxString& label, const wxString& imageName, int imageWidth,
                             int buttonWidth, wxButton*& button);

// The themed file of `imageName` from the resources folder, shrunk (never
// enlarged) to at most `maxWidth` wide with its proportions kept. Invalid
// when the file does not load; nothing is reported. A `maxWidth` below 1
// keeps the image's own size.
wxBitmap LoadImageBitmap(wxString imageName, int maxWidth);

// The file name of a logical image name for the current appearance; names
// the theme table lacks come back unchanged.
wxString GetImageNameForTheme(const wxString& imageName);

// True when the system appearance is dark.
bool isDarkMode();

// The resource identifier of an image file name ("LOGO_PNG" for
// "KivraLogo.png"), or the name unchanged.
wxString GetResourceNameForImageName(const wxString& imageName);

}  // namespace velmor::dialogs
