// kivra-typing-window-gtk4: a GTK 4 text view to type into through the
// desktop's input method (GTK_IM_MODULE=ibus), for the typing tests: GTK 4
// tells the input method where its caret is differently from GTK 3.
//
//   kivra-typing-window-gtk4 [--font-size PIXELS] [--header-bar] [--dark]
//                            [--single-line]
//
// --header-bar gives the window a header bar as its title bar, as most GTK 4
// applications have (GTK then draws the window's frame itself).
// Writes every change to standard output, one line each: "ready: " once
// shown, "text: " and the view's text, "preedit: " and the input method's
// shown word (line ends written as \n), "shown: " and the text with the
// shown word at the caret once GTK has handled what came at once (what the
// view shows as it is drawn: GTK's input module clears the shown word before
// it puts it into the text), and, once a shown word is laid out,
// "preedit-line: X Y WIDTH HEIGHT", the screen rectangle (X11 root window
// pixels) of the line that holds it. The text is drawn in pure black on white
// (white on black with --dark), so that the screen can be searched for it.
// --single-line gives a one-line field (a GtkEntry) instead of the text
// view: Return activates it ("activate: ") and adds no line end; it reports
// no "preedit-line: ".
#include <X11/Xlib.h>
#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Typing {
  GtkWidget* window = nullptr;
  GtkTextView* view = nullptr;   // none in a one-line field
  GtkEditable* entry = nullptr;  // the one-line field
  std::string preedit;
  guint reportLine = 0;   // the pending report of the preedit's line
  guint reportShown = 0;  // the pending report of what the field shows
  std::string shown;      // what was last reported shown
  bool done = false;
};

void Report(const char* what, const std::string& text) {
  std::string line;
  for (char c : text) line += c == '\n' ? std::string("\\n") : std::string(1, c);
  std::printf("%s: %s\n", what, line.c_str());
  std::fflush(stdout);
}

// The line of the caret, on the screen.
gboolean ReportLine(gpointer data) {
  auto* typing = static_cast<Typing*>(data);
  typing->reportLine = 0;
  if (typing->preedit.empty() || !typing->view) return G_SOURCE_REMOVE;
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(typing->view);
  GtkTextIter caret;
  gtk_text_buffer_get_iter_at_mark(buffer, &caret, gtk_text_buffer_get_insert(buffer));
  int top = 0, height = 0;
  gtk_text_view_get_line_yrange(typing->view, &caret, &top, &height);
  int left = 0, viewTop = 0;
  gtk_text_view_buffer_to_window_coords(typing->view, GTK_TEXT_WINDOW_WIDGET, 0, top, &left, &viewTop);
  GtkNative* native = gtk_widget_get_native(GTK_WIDGET(typing->view));
  graphene_point_t inView = GRAPHENE_POINT_INIT(static_cast<float>(left), static_cast<float>(viewTop));
  graphene_point_t inNative;
  if (!gtk_widget_compute_point(GTK_WIDGET(typing->view), GTK_WIDGET(native), &inView, &inNative))
    return G_SOURCE_REMOVE;
  double surfaceX = 0, surfaceY = 0;
  gtk_native_get_surface_transform(native, &surfaceX, &surfaceY);
  GdkSurface* surface = gtk_native_get_surface(native);
  if (!GDK_IS_X11_SURFACE(surface)) return G_SOURCE_REMOVE;
  Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
  const Window xid = gdk_x11_surface_get_xid(surface);
  int rootX = 0, rootY = 0;
  Window child = 0;
  XTranslateCoordinates(display, xid, DefaultRootWindow(display), static_cast<int>(inNative.x + surfaceX),
                        static_cast<int>(inNative.y + surfaceY), &rootX, &rootY, &child);
  const int width = gtk_widget_get_width(GTK_WIDGET(typing->view));
  Report("preedit-line", std::to_string(rootX) + " " + std::to_string(rootY) + " " + std::to_string(width) + " " +
                             std::to_string(height));
  return G_SOURCE_REMOVE;
}

// The field's text with the shown word at the caret.
gboolean ReportShown(gpointer data) {
  auto* typing = static_cast<Typing*>(data);
  typing->reportShown = 0;
  std::string text;
  int caret = 0;
  if (typing->entry) {
    text = gtk_editable_get_text(typing->entry);
    caret = gtk_editable_get_position(typing->entry);
  } else {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(typing->view);
    GtkTextIter start, end, at;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    char* all = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    text = all;
    g_free(all);
    gtk_text_buffer_get_iter_at_mark(buffer, &at, gtk_text_buffer_get_insert(buffer));
    caret = gtk_text_iter_get_offset(&at);
  }
  const std::size_t split = static_cast<std::size_t>(g_utf8_offset_to_pointer(text.c_str(), caret) - text.c_str());
  const std::string shown = text.substr(0, split) + typing->preedit + text.substr(split);
  if (shown != typing->shown) Report("shown", typing->shown = shown);
  return G_SOURCE_REMOVE;
}

void ShownChanged(Typing* typing) {
  if (!typing->reportShown) typing->reportShown = g_idle_add(ReportShown, typing);
}

void OnPreeditChanged(GtkWidget*, const char* preedit, gpointer data) {
  auto* typing = static_cast<Typing*>(data);
  typing->preedit = preedit ? preedit : "";
  Report("preedit", typing->preedit);
  ShownChanged(typing);
  // Once GTK has laid the view out and drawn it.
  if (typing->reportLine) g_source_remove(typing->reportLine);
  typing->reportLine = g_idle_add_full(GDK_PRIORITY_REDRAW + 10, ReportLine, typing, nullptr);
}

void OnChanged(GtkTextBuffer* buffer, gpointer data) {
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  char* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  Report("text", text);
  g_free(text);
  ShownChanged(static_cast<Typing*>(data));
}

void OnEntryChanged(GtkEditable* entry, gpointer data) {
  Report("text", gtk_editable_get_text(entry));
  ShownChanged(static_cast<Typing*>(data));
}

void OnEntryActivated(GtkEntry*, gpointer) { Report("activate", ""); }

void OnMapped(GtkWidget*, gpointer) { Report("ready", ""); }

gboolean OnClose(GtkWindow*, gpointer data) {
  static_cast<Typing*>(data)->done = true;
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  int fontSize = 0;  // GTK's default font
  bool dark = false;
  bool headerBar = false;
  bool singleLine = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--font-size" && i + 1 < argc) {
      fontSize = std::atoi(argv[++i]);
    } else if (arg == "--dark") {
      dark = true;
    } else if (arg == "--header-bar") {
      headerBar = true;
    } else if (arg == "--single-line") {
      singleLine = true;
    } else {
      std::fprintf(stderr,
                   "Usage: kivra-typing-window-gtk4 [--font-size PIXELS] [--header-bar] [--dark] [--single-line]\n");
      return 2;
    }
  }
  // The screen is read through X11: the view's line is found on it there.
  gdk_set_allowed_backends("x11");
  // Drawn with cairo, without OpenGL: on a display without a graphics card
  // GTK's GL renderer runs on the processor, and before the window first
  // shows it loads LLVM and compiles every one of its shaders, seconds of
  // work that a busy machine stretches past a minute. The text and its
  // colours come out the same.
  g_setenv("GDK_DEBUG", "gl-disable", FALSE);
  g_setenv("GSK_RENDERER", "cairo", FALSE);
  gtk_init();
  // A steady caret: the view looks the same from one moment to the next.
  g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", FALSE, nullptr);

  Typing typing;
  typing.window = gtk_window_new();
  gtk_window_set_title(GTK_WINDOW(typing.window), "Velmor Kivra typing (GTK 4)");
  gtk_window_set_default_size(GTK_WINDOW(typing.window), 640, singleLine ? 120 : 300);
  if (headerBar) gtk_window_set_titlebar(GTK_WINDOW(typing.window), gtk_header_bar_new());
  GtkWidget* field = nullptr;
  if (singleLine) {
    field = gtk_entry_new();
    typing.entry = GTK_EDITABLE(field);
    gtk_widget_set_valign(field, GTK_ALIGN_START);
    gtk_window_set_child(GTK_WINDOW(typing.window), field);
    // The entry's text (a GtkText inside it) shows the input method's word.
    g_signal_connect(gtk_editable_get_delegate(GTK_EDITABLE(field)), "preedit-changed", G_CALLBACK(OnPreeditChanged),
                     &typing);
    g_signal_connect(field, "changed", G_CALLBACK(OnEntryChanged), &typing);
    g_signal_connect(field, "activate", G_CALLBACK(OnEntryActivated), nullptr);
  } else {
    GtkWidget* scrolled = gtk_scrolled_window_new();
    field = gtk_text_view_new();
    typing.view = GTK_TEXT_VIEW(field);
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scrolled), field);
    gtk_window_set_child(GTK_WINDOW(typing.window), scrolled);
    g_signal_connect(field, "preedit-changed", G_CALLBACK(OnPreeditChanged), &typing);
    g_signal_connect(gtk_text_view_get_buffer(typing.view), "changed", G_CALLBACK(OnChanged), &typing);
  }

  std::string css = dark ? "textview, textview text, entry { color: #ffffff; background-color: #000000; }"
                         : "textview, textview text, entry { color: #000000; background-color: #ffffff; }";
  if (fontSize > 0) css += " textview, entry { font-size: " + std::to_string(fontSize) + "px; }";
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1);
  gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(provider),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);

  g_signal_connect(typing.window, "map", G_CALLBACK(OnMapped), nullptr);
  g_signal_connect(typing.window, "close-request", G_CALLBACK(OnClose), &typing);
  gtk_window_present(GTK_WINDOW(typing.window));
  gtk_widget_grab_focus(field);
  while (!typing.done) g_main_context_iteration(nullptr, TRUE);
  return 0;
}
