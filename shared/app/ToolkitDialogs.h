// What wx cannot ask of GTK for a window: ending the dialogs that GTK runs in
// a loop of its own (wxMessageDialog and wxMessageBox, the colour chooser),
// which wx's EndModal cannot end; a window that never takes the keyboard;
// and one the pointer goes through.
#pragma once

namespace velmor::app {

// Ends the GTK dialog whose widget is `handle` (a wxDialog's GetHandle())
// as its Cancel button or close box would: its ShowModal returns
// wxID_CANCEL. False when `handle` is not a GTK dialog.
bool CancelToolkitDialog(void* handle);

// Makes the top-level window whose widget is `handle` (a wxTopLevelWindow's
// GetHandle(), before it is shown) one that never takes the keyboard focus:
// not when it appears, not when it is clicked. Its buttons still answer the
// mouse; the keys the person types stay with the window they type in. False
// when `handle` is not a GTK window.
bool TakeNoKeyboardFocus(void* handle);

// Makes the top-level window whose widget is `handle` one that the pointer
// goes through, as if it were not there: its clicks, and on a desktop whose
// keyboard focus follows the pointer (X's own, without a window manager) its
// keys, reach the window beneath. For a window that only tells something and
// is gone by itself. False when `handle` is not a GTK window.
bool LetThePointerThrough(void* handle);

}  // namespace velmor::app
