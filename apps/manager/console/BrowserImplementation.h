// The thin browser-implementation object beside the shipped-fonts page's web
// view. On this system the web view is WebKitGTK, which needs no set-up of
// its own: the implementation only holds the view.
#pragma once

class wxWebView;

namespace velmor::console {

class BrowserImplementation {
 public:
  virtual ~BrowserImplementation() = default;
  virtual bool Initialize() = 0;
  virtual void Cleanup() = 0;
};

class WebKitBrowserImplementation : public BrowserImplementation {
 public:
  explicit WebKitBrowserImplementation(wxWebView* webView) : m_webView(webView) {}
  bool Initialize() override { return true; }
  void Cleanup() override {}
  wxWebView* GetWebView() const { return m_webView; }

 private:
  wxWebView* m_webView;  // not owned
};

}  // namespace velmor::console
