#include "shared/app/ToolkitDialogs.h"

#include <glib-object.h>

// The GTK 3 functions this needs, declared here (GTK's development headers
// are not installed; its library is, under wx).
extern "C" {
struct _GtkDialog;
struct _GtkWidget;
struct _GtkWindow;
struct _cairo_region;
GType gtk_dialog_get_type(void);
GType gtk_window_get_type(void);
void gtk_dialog_response(_GtkDialog* dialog, gint response);
void gtk_window_set_accept_focus(_GtkWindow* window, gboolean setting);
void gtk_window_set_focus_on_map(_GtkWindow* window, gboolean setting);
void gtk_widget_input_shape_combine_region(_GtkWidget* widget, _cairo_region* region);
_cairo_region* cairo_region_create(void);
void cairo_region_destroy(_cairo_region* region);
}

namespace velmor::app {

namespace {
constexpr gint kResponseCancel = -6;  // GTK_RESPONSE_CANCEL
}

bool CancelToolkitDialog(void* handle) {
  if (!handle || !G_TYPE_CHECK_INSTANCE_TYPE(handle, gtk_dialog_get_type())) return false;
  gtk_dialog_response(static_cast<_GtkDialog*>(handle), kResponseCancel);
  return true;
}

bool TakeNoKeyboardFocus(void* handle) {
  if (!handle || !G_TYPE_CHECK_INSTANCE_TYPE(handle, gtk_window_get_type())) return false;
  auto* window = static_cast<_GtkWindow*>(handle);
  // The window's hints tell the window manager that it takes no input
  // focus, and GDK then ignores the manager's offers of it (a click); shown
  // with no user time, it is not activated when it appears.
  gtk_window_set_accept_focus(window, FALSE);
  gtk_window_set_focus_on_map(window, FALSE);
  return true;
}

bool LetThePointerThrough(void* handle) {
  if (!handle || !G_TYPE_CHECK_INSTANCE_TYPE(handle, gtk_window_get_type())) return false;
  // An empty input shape: the X server hands the pointer, and with a focus
  // that follows the pointer the keys, to the window beneath.
  _cairo_region* nowhere = cairo_region_create();
  gtk_widget_input_shape_combine_region(static_cast<_GtkWidget*>(handle), nowhere);
  cairo_region_destroy(nowhere);
  return true;
}

}  // namespace velmor::app
