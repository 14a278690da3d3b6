#!/usr/bin/python3
"""A one-line editor for a terminal, for the typing tests in xterm.

Reads the terminal's keys one at a time (no line buffering), keeps one line
of text as a shell's line editor does (Backspace or Delete removes the last
character, Return keeps a line end), shows it with its code points below it
(when the terminal has a second row) and the cursor at its end (where an input method's spot is), and after
every change writes it (UTF-8) to the file named by the first argument,
replaced atomically so that a reader never sees half of it. Every byte the
terminal sends is also added to that file's name with ".bytes" after it, as
it comes (what a key sends there, whatever the line editor makes of it).
"""
import codecs
import os
import sys
import termios
import tty


def main():
    path = sys.argv[1]
    fd = sys.stdin.fileno()
    tty.setcbreak(fd, termios.TCSANOW)
    decoder = codecs.getincrementaldecoder("utf-8")(errors="replace")
    line = ""

    def show():
        # The line, and below it its characters' code points: a terminal
        # draws Tamil one character a cell, without joining the signs. The
        # code points first, so that the cursor is left at the line's end.
        # A terminal of one row shows the line alone; the code points of a
        # long line are the last ones that fit in the rows below it.
        # Line ends and other control characters (Tab, Escape's sequences)
        # show as their pictures, so that the terminal draws the line as
        # typed rather than acting on them.
        shown = "".join(
            "\u21b5" if ch == "\n" else chr(0x2400 + ord(ch)) if ord(ch) < 0x20 else ch for ch in line
        )
        size = os.get_terminal_size(fd)
        points = " ".join("%04X" % ord(ch) for ch in line)
        room = (size.lines - 1) * size.columns - 1
        if len(points) > room:
            points = points[len(points) - room:]
        below = "\r\n" + points if size.lines > 1 else ""
        sys.stdout.write("\x1b[H\x1b[J" + below + "\x1b[H" + shown)
        sys.stdout.flush()
        with open(path + ".new", "w", encoding="utf-8") as out:
            out.write(line)
        os.replace(path + ".new", path)

    raw = open(path + ".bytes", "ab", buffering=0)
    show()
    while True:
        data = os.read(fd, 1024)
        if not data:
            return
        raw.write(data)
        for ch in decoder.decode(data):
            if ch in ("\x7f", "\x08"):
                line = line[:-1]
            elif ch in ("\r", "\n"):
                line += "\n"
            else:
                line += ch
        show()


if __name__ == "__main__":
    main()
