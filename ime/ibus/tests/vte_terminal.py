#!/usr/bin/python3
"""A VTE terminal for the typing tests: the terminal widget of most GTK
terminals, whose keys go through GTK's input module (GTK_IM_MODULE=ibus).

    vte_terminal.py TITLE LINE_FILE

Opens a GTK 3 window titled TITLE holding a Vte.Terminal of 72 columns by 4
rows that runs the one-line editor terminal_line.py (beside this file) with
LINE_FILE, so that a test reads the terminal's line from that file as it does
for xterm. Writes "ready: " to standard output once the window is shown with
the editor running in it, and ends when the editor ends.

Unlike the other test helpers, this one needs GTK 3 and VTE through GObject
introspection (python3-gi, gir1.2-vte-2.91).
"""
import os
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
gi.require_version("Vte", "2.91")
from gi.repository import Gdk, GLib, Gtk, Pango, Vte  # noqa: E402


def main():
    if len(sys.argv) != 3:
        sys.stderr.write("Usage: vte_terminal.py TITLE LINE_FILE\n")
        return 2
    title, path = sys.argv[1], sys.argv[2]
    editor = os.path.join(os.path.dirname(os.path.abspath(__file__)), "terminal_line.py")

    window = Gtk.Window(title=title)
    terminal = Vte.Terminal()
    terminal.set_font(Pango.FontDescription("Noto Sans Mono 14"))
    terminal.set_size(72, 4)
    # Black on white, as xterm draws it, with a steady cursor: a screenshot
    # shows the terminal apart from the black screen around it, the same from
    # one moment to the next.
    terminal.set_colors(Gdk.RGBA(0, 0, 0, 1), Gdk.RGBA(1, 1, 1, 1), None)
    terminal.set_cursor_blink_mode(Vte.CursorBlinkMode.OFF)
    window.add(terminal)
    window.connect("delete-event", Gtk.main_quit)
    terminal.connect("child-exited", lambda *_: Gtk.main_quit())

    state = {"spawned": False, "mapped": False}

    def announce():
        if state["spawned"] and state["mapped"]:
            sys.stdout.write("ready: \n")
            sys.stdout.flush()

    def spawned(_terminal, pid, error, *_):
        if error is not None or pid < 0:
            sys.stderr.write("vte_terminal.py: cannot start the editor: %s\n" % error)
            Gtk.main_quit()
            return
        state["spawned"] = True
        announce()

    def mapped(*_):
        state["mapped"] = True
        announce()

    window.connect("map-event", mapped)
    terminal.spawn_async(
        Vte.PtyFlags.DEFAULT,
        None,
        ["/usr/bin/python3", editor, path],
        None,
        GLib.SpawnFlags.DEFAULT,
        None,
        None,
        -1,
        None,
        spawned,
    )
    window.show_all()
    terminal.grab_focus()
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
