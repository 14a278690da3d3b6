// The dialogs that GTK runs in a loop of its own (wxMessageDialog and
// wxMessageBox, the colour chooser): wx's EndModal cannot end them.
#pragma once

namespace velmor::app {

// Ends the GTK dialog whose widget is `handle` (a wxDialog's GetHandle())
// as its Cancel button or close box would: its ShowModal returns
// wxID_CANCEL. False when `handle` is not a GTK dialog.
bool CancelToolkitDialog(void* handle);

}  // namespace velmor::app
