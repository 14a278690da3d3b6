#include "apps/dictionary/app/window/PageViews.h"

#include <wx/dynlib.h>
#include <wx/log.h>

#include "platform/program_modules.h"

namespace velmor::dictapp {
namespace {

NewPageViewFunction LoadModule() {
  const auto path = platform::FindProgramModule(kPageViewModule);
  if (path.empty()) {
    wxLogError("The result pages cannot be shown: %s was not found", kPageViewModule);
    return nullptr;
  }
  // Global, so that the module can reach the web engine it brings; kept
  // loaded for the rest of the process, as its views and the engine are.
  wxDynamicLibrary library(wxString::FromUTF8(path.string()), wxDL_NOW | wxDL_GLOBAL);
  if (!library.IsLoaded()) {
    wxLogError("The result pages cannot be shown: %s could not be loaded", wxString::FromUTF8(path.string()));
    return nullptr;
  }
  auto* make = reinterpret_cast<NewPageViewFunction>(library.GetSymbol(kNewPageViewSymbol));
  library.Detach();
  return make;
}

}  // namespace

wxWebView* NewPageView(wxWindow* parent, const PageViewEvents& events) {
  static const NewPageViewFunction make = LoadModule();
  return make != nullptr ? make(parent, &events) : nullptr;
}

}  // namespace velmor::dictapp
