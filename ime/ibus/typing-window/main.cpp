// kivra-typing-window: a plain text window to type into with the desktop's
// input method, for `make run` and the typing tests. Its text goes through
// the toolkit's input module (GTK_IM_MODULE=ibus) like any application's.
//
//   kivra-typing-window [--report] [--single-line]
//
// With --report every change is written to standard output, one line each:
// "text: " and the window's text, "preedit: " and the input method's shown
// word (line ends written as \n), and "shown: " and the text with the shown
// word at the caret once GTK has handled what came at once (what the window
// shows as it is drawn: GTK's input module clears the shown word before it
// puts it into the text), and "key: " with the keysym (hexadecimal) and the
// Shift, Control and Alt modifiers (X's state bits) of each key press the
// text acts on (one the input method passed on, or every one when the input
// module is not IBus's). --single-line gives a one-line field (a
// GtkEntry) instead of the multi-line text (a GtkTextView): Return activates
// it ("activate: " with --report) and adds no line end.
#include <glib-object.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shared/app/AppLogging.h"

// The few GTK functions used (GTK's development headers are not needed).
extern "C" {
typedef struct _GtkWidget GtkWidget;
GType gtk_bin_get_type(void);
GType gtk_entry_get_type(void);
GType gtk_text_view_get_type(void);
GtkWidget* gtk_bin_get_child(void* bin);
int gdk_event_get_keyval(const void* event, unsigned* keyval);
int gdk_event_get_state(const void* event, unsigned* state);
}

// IBus's mark on a key its input module hands back to the application (one
// the input method did not take, or forwarded).
constexpr unsigned kIbusHandedBack = 1u << 25;
constexpr unsigned kShiftControlAlt = 0x1 | 0x4 | 0x8;

namespace velmor::ime {
namespace {

bool IsA(void* instance, GType type) {
  return instance && g_type_check_instance_is_a(static_cast<GTypeInstance*>(instance), type);
}

void Report(const char* what, const std::string& text) {
  std::string line;
  for (char c : text) line += c == '\n' ? std::string("\\n") : std::string(1, c);
  std::printf("%s: %s\n", what, line.c_str());
  std::fflush(stdout);
}

void OnEntryActivated(GtkWidget*, gpointer) { Report("activate", ""); }

gboolean OnKeyPress(GtkWidget*, void* event, gpointer) {
  static const bool ibus = [] {
    const char* module = std::getenv("GTK_IM_MODULE");
    return module && std::string(module) == "ibus";
  }();
  unsigned keyval = 0, state = 0;
  if (!gdk_event_get_keyval(event, &keyval) || !gdk_event_get_state(event, &state)) return FALSE;
  // IBus's module hands a key to the input method first; the text acts on
  // it once it comes back.
  if (ibus && !(state & kIbusHandedBack)) return FALSE;
  char line[64];
  std::snprintf(line, sizeof line, "0x%x %u", keyval, state & kShiftControlAlt);
  Report("key", line);
  return FALSE;
}

class TypingFrame : public wxFrame {
 public:
  TypingFrame(bool report, bool singleLine)
      : wxFrame(nullptr, wxID_ANY, "Velmor Kivra typing", wxDefaultPosition, {640, singleLine ? 120 : 300}) {
    m_text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            singleLine ? 0 : wxTE_MULTILINE);
    wxFont font = m_text->GetFont();
    font.SetPointSize(20);
    m_text->SetFont(font);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_text, singleLine ? 0 : 1, wxEXPAND);
    SetSizer(sizer);
    if (!report) return;
    m_text->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
      Report("text", m_text->GetValue().utf8_string());
      shownChanged();
    });
    void* handle = m_text->GetHandle();
    // The one-line control is an entry.
    if (IsA(handle, gtk_entry_get_type())) {
      g_signal_connect(handle, "key-press-event", G_CALLBACK(OnKeyPress), nullptr);
      g_signal_connect(handle, "preedit-changed", G_CALLBACK(OnPreeditChanged), this);
      g_signal_connect(handle, "activate", G_CALLBACK(OnEntryActivated), nullptr);
      return;
    }
    // The multi-line control is a text view inside a scrolled window.
    if (IsA(handle, gtk_bin_get_type()))
      if (GtkWidget* view = gtk_bin_get_child(handle); IsA(view, gtk_text_view_get_type())) {
        g_signal_connect(view, "key-press-event", G_CALLBACK(OnKeyPress), nullptr);
        g_signal_connect(view, "preedit-changed", G_CALLBACK(OnPreeditChanged), this);
      }
  }
  ~TypingFrame() override {
    if (m_reportShown) g_source_remove(m_reportShown);
  }
  void focusText() { m_text->SetFocus(); }

 private:
  static void OnPreeditChanged(GtkWidget*, gchar* preedit, gpointer self) {
    auto* frame = static_cast<TypingFrame*>(self);
    frame->m_preedit = preedit ? preedit : "";
    Report("preedit", frame->m_preedit);
    frame->shownChanged();
  }
  void shownChanged() {
    if (!m_reportShown) m_reportShown = g_idle_add(ReportShown, this);
  }
  // The text with the shown word at the caret.
  static gboolean ReportShown(gpointer self) {
    auto* frame = static_cast<TypingFrame*>(self);
    frame->m_reportShown = 0;
    const wxString text = frame->m_text->GetValue();
    const long caret = std::min<long>(frame->m_text->GetInsertionPoint(), static_cast<long>(text.length()));
    const std::string shown = text.Left(caret).utf8_string() + frame->m_preedit + text.Mid(caret).utf8_string();
    if (shown != frame->m_shown) Report("shown", frame->m_shown = shown);
    return G_SOURCE_REMOVE;
  }

  wxTextCtrl* m_text;
  std::string m_preedit;    // the input method's shown word
  std::string m_shown;      // what was last reported shown
  guint m_reportShown = 0;  // the pending report of what the window shows
};

class TypingApp : public wxApp {
 public:
  bool OnInit() override {
    velmor::app::InstallLogTarget("kivra-typing-window");
    bool report = false;
    bool singleLine = false;
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i].utf8_string();
      if (arg == "--report") {
        report = true;
      } else if (arg == "--single-line") {
        singleLine = true;
      } else {
        std::fprintf(stderr, "Usage: kivra-typing-window [--report] [--single-line]\n");
        return false;
      }
    }
    auto* frame = new TypingFrame(report, singleLine);
    frame->Show();
    frame->Raise();
    frame->focusText();
    if (report) Report("ready", "");
    return true;
  }
};

}  // namespace
}  // namespace velmor::ime

wxIMPLEMENT_APP_NO_MAIN(velmor::ime::TypingApp);

int main(int argc, char** argv) {
  velmor::app::PrepareToolkit();
  return wxEntry(argc, argv);
}
