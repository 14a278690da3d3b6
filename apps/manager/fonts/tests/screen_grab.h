// The pixels of a part of the X screen as a PNG in the build tree
// (<build>/screenshots/<name>.png), read from the X server itself so that
// the picture is what a person would see.
#pragma once

#include <wx/gdicmn.h>

#include <string>

namespace font_test {

// True when the PNG was written.
bool SaveScreenRect(const wxRect& rect, const std::string& name);

}  // namespace font_test
