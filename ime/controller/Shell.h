// What the controller asks of the program around it: opening URLs, the
// brief toast and the alert, the settings window and the About panel, the
// main loop, and the program's resources. The wx windows (toast, alert,
// settings, About) and the main loop come from the GUI and IBus front ends.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ime/controller/Geometry.h"

namespace velmor::ime {

// The brief toast: a borderless window at `frame` (screen coordinates, y
// upwards) with the control background colour at `backgroundAlpha`, not
// opaque, at window level `windowLevel`, with a shadow; the message centred
// in the system font of `fontSize` within `labelFrame` (relative to the
// window's bottom-left corner); ordered out `duration` after it appears.
struct ToastRequest {
  std::string message;
  Rect frame;
  Rect labelFrame{{10, 5}, {100, 20}};
  double fontSize = 12;
  double backgroundAlpha = 0.9;
  int windowLevel = 8;
  std::chrono::milliseconds duration{1500};
};

// The settings window of one controller: created at the first "Input
// Settings" command and shown again by later ones; closed (hidden) when the
// controller is deactivated.
class SettingsWindow {
 public:
  virtual ~SettingsWindow() = default;
  // Shows the window, makes it key and brings it to the front.
  virtual void show() = 0;
  virtual void close() = 0;
};

class Shell {
 public:
  virtual ~Shell() = default;

  // Opens a URL with the handler registered for its scheme; true when one took it.
  virtual bool openUrl(const std::string& url) = 0;
  // Shows a toast now (the controller has already queued the request on the
  // main loop). Several toasts may overlap.
  virtual void showToast(const ToastRequest& request) = 0;
  // Shows a modal warning alert with one "OK" button (queued by the
  // controller). With `stillDue`, the alert closes by itself once that
  // answers false (asked on the main loop while it is shown): a notice whose
  // trouble is over is not left on the screen.
  virtual void showAlert(const std::string& title, const std::string& message, std::function<bool()> stillDue = {}) = 0;
  // A new settings window (not yet shown); null when none can be made.
  virtual std::unique_ptr<SettingsWindow> createSettingsWindow() = 0;
  // The standard About panel with the suite's version text.
  virtual void showAboutPanel(const std::string& version) = 0;

  // Runs a task on the main loop, after the current event. Callable from any thread.
  virtual void postToMainLoop(std::function<void()> task) = 0;
  // Runs a task on the main loop after a delay. Callable from any thread.
  virtual void postAfterDelay(std::chrono::milliseconds delay, std::function<void()> task) = 0;
  // Runs a task on the main loop once the answer to the key being handled
  // has reached the client. Here: after the current event; a front end whose
  // answers travel through other processes waits for them.
  virtual void postAfterKeyAnswer(std::function<void()> task) { postToMainLoop(std::move(task)); }

  // The path of the program's resource `name` of `type` ("sys_shortcuts",
  // "txt"), or none.
  virtual std::optional<std::string> resourcePath(std::string_view name, std::string_view type) = 0;
};

}  // namespace velmor::ime
