#include "shared/app/ToolkitDialogs.h"

#include <glib-object.h>

// The two GTK 3 functions this needs, declared here (GTK's development
// headers are not installed; its library is, under wx).
extern "C" {
struct _GtkDialog;
GType gtk_dialog_get_type(void);
void gtk_dialog_response(_GtkDialog* dialog, gint response);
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

}  // namespace velmor::app
