// The result pages' web views. WebKitGTK brings about a hundred libraries
// with it, whose loading made up most of the program's start: the views are
// made by the program's module "VelmorDictionaryWebViews.so", loaded with the
// first view, so that the window is drawn and usable without the engine.
// Nothing else of the window refers to the web view library.
#pragma once

#include <wx/string.h>

#include <functional>

class wxWebView;
class wxWindow;

namespace velmor::dictapp {

// What a view reports; any may be empty.
struct PageViewEvents {
  // A load starts (a page asked for, a link followed, a redirect), with its
  // address.
  std::function<void(const wxString& url)> navigating;
  // A page finished loading, with its address.
  std::function<void(const wxString& url)> loaded;
  // A load failed: the wxWebViewNavigationError, the engine's words and the
  // address whose load failed.
  std::function<void(int error, const wxString& description, const wxString& url)> failed;
};

// A new web view on `parent` reporting `events`, or null (the reason
// logged) when the module cannot be loaded.
wxWebView* NewPageView(wxWindow* parent, const PageViewEvents& events);

// The module and its one entry point.
inline constexpr char kPageViewModule[] = "VelmorDictionaryWebViews.so";
inline constexpr char kNewPageViewSymbol[] = "velmor_dictionary_new_page_view";
using NewPageViewFunction = wxWebView* (*)(wxWindow* parent, const PageViewEvents* events);

}  // namespace velmor::dictapp
