// The engine process's windows: the candidate window (the surface the
// controller's candidate model drives), the screens it is placed on, and the
// shell that shows toasts, alerts, the settings window and the About panel
// and runs tasks on the main loop. The engine process asks this one factory
// for them, after the toolkit has started and before the server is made.
#pragma once

#include <memory>
#include <string_view>

#include "ime/controller/CandidateSurface.h"
#include "ime/controller/Screens.h"
#include "ime/controller/Shell.h"
#include "ime/ibus/IbusClient.h"

namespace velmor::ime {
class InputMethodServer;
}

namespace velmor::ime::ibus {

class FrontEndWindows {
 public:
  virtual ~FrontEndWindows() = default;
  virtual CandidateSurface& surface() = 0;
  virtual Screens& screens() = 0;
  virtual Shell& shell() = 0;
  // The server exists: the windows connect to its candidate model and
  // settings (the candidate window reports moves, resizes and page clicks).
  virtual void attach(InputMethodServer& server) = 0;
  // Makes ready what the first candidates need that takes long to make (the
  // fonts), while the first keys are typed and their candidates are made.
  virtual void prepareCandidates() = 0;
  // A line of `text` in a document, for applications that report their
  // whole text view, or the text's baseline, instead of the caret's line.
  virtual DocumentLine documentLine(std::u16string_view text) = 0;
};

// Called on the main thread once the toolkit runs.
std::unique_ptr<FrontEndWindows> CreateFrontEndWindows();

}  // namespace velmor::ime::ibus
