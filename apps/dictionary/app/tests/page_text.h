// Checks on the text of a built page, shared by the page tests.
#pragma once

#include <string>

namespace velmor::dictapp {

// Whether `piece` occurs in `text`.
inline bool Has(const std::wstring& text, const std::wstring& piece) { return text.find(piece) != std::wstring::npos; }

}  // namespace velmor::dictapp
