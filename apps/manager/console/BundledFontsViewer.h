// The modal dialog that shows the maker's web page of the fonts the suite
// ships, in a web view (WebKitGTK). The page is asked for with the user's id
// and the platform's name; a page that fails to load is reported in a
// message box and the dialog stays open.
#pragma once

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/webview.h>

#include <memory>
#include <string>

#include "apps/manager/console/BrowserImplementation.h"

namespace velmor::console {

class BundledFontsViewer : public wxDialog {
 public:
  BundledFontsViewer(wxWindow* parent, const std::string& userId);
  ~BundledFontsViewer() override;

  // The page's address: see BundledFontsAddress.h.
  wxString GetBundledFontsURL() const;

  wxWebView* GetWebView() const { return m_webView; }

  void OnNavigating(wxWebViewEvent& event);
  void OnNavigated(wxWebViewEvent& event);
  void OnLoaded(wxWebViewEvent& event);
  void OnWebViewError(wxWebViewEvent& event);
  void OnTitleChanged(wxWebViewEvent& event);

 private:
  void CreateControls();
  void BindEvents();
  void CreateBrowserImplementation();
  void LoadBundledFontsPage();
  void ShowLoadError(const wxString& message);

  std::string m_userId;
  wxBoxSizer* m_mainSizer = nullptr;
  wxWebView* m_webView = nullptr;
  std::unique_ptr<BrowserImplementation> m_browserImplementation;
};

}  // namespace velmor::console
