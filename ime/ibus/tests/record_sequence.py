#!/usr/bin/python3
"""Turns the engine's debug log, stamped line by line, into a recorded
sequence for the replay tests (context_replay.h tells the format).

    record_sequence.py LOG [--context typed|N|PATH] [--kind gtk3|gtk4|qt|xim]
                       [--field single|multi] [--expect TEXT] [--header FILE]
                       [--drops KEY]... [--clicks-stay]
                       [--no-takes] [--notes]

Recording. Run the application in a private IBus session: Xvfb and a window
manager, dbus-daemon, and ibus-daemon --verbose (without it the engine's
standard error goes nowhere) with IBUS_COMPONENT_PATH naming the build's
component folder, VELMOR_DEBUG=1 and VELMOR_LOG_STDERR=1, and its standard
output and error piped through a reader that writes each line as it comes
with the time before it, in milliseconds (time.time()):

    1700000000123 VelmorKivra: [ime] IBus key 65293 code 28 state 0

IBus starts the engine with its own standard error, so the stamps are those
of the engine's lines. Start the application with GTK_IM_MODULE=ibus,
QT_IM_MODULE=ibus and XMODIFIERS=@im=ibus (and IBus's XIM server,
ibus-x11, for X programs), give its window the focus, pick the engine
(`ibus engine velmorkivra`), and type with xdotool at a person's pace. Whoever
types writes lines of its own into the same file (appended, one at a time):

    <ms> @ click 12   a click put the caret before character 12: "click 12"
                      there, after "takes" for a client whose toolkit puts
                      the word shown into the field on a click (GTK 3, Qt)
    <ms> @ takes      the word shown went into the field: "takes" there
    <ms> @ end        the sequence ends (what follows is reading back the
                      application's text)
    <ms> @ <other>    a comment in the sequence ("# <other>"; "type ...",
                      "key ..." and "start" only with --notes)

The sequence is that of one input context: the one that had the focus as
the first key came (typed), the Nth to be focused (N, from 1), or the one
with that path. Its times count from its first focus; it holds the client's
name and capabilities as IBus gave them at that focus, then each focus in
and out, reset, change of capabilities, caret, text told and key pressed
(by its keysym's name, with its modifiers: "ctrl+a", "alt+Left") while that
context has the focus. IBus names a context only from its second focus on:
the first named focus-out while the unnamed context has the focus is that
context's, and so is its name from then on.

"acts" (the application acted on the oldest key answered as not taken) is
not in the log. For a GTK client (kind gtk3 or gtk4) it is put at the first
sign after the key's answer that the client acted on it: its reset (not a
click's), its caret on another line, its text told changed other than by the
texts committed to it (a text told may show several keys acted on: as many
as make it). A key that shows nothing (one that neither ends the line, nor
edits nor moves the caret in a client that tells its text), or one with no
sign within the engine's wait or before a click, acts a few milliseconds
after its answer went (after "The answers held go" where its answer was
held: an earlier key was still unacted on as it was answered). Qt's and
XIM's applications act on a key as it is answered: no "acts". Read the
sequence made against the log before keeping it: a sign can be the client's
for another reason.

--kind: when not given, the kind the engine logged serving the context as.
--expect: the text a person expects ("\\n" for a line end). --header FILE:
put first, as comments. --drops KEY (as the sequence names it): where the
engine took that key and sent nothing (it closed its list of suggestions),
the key is left out, noted, so that the replay's engine, which shows no such
list, goes on as the engine did. --clicks-stay: a click moves no caret in the
application (a terminal) and is only noted. --no-takes: the application did
not put the word shown into its text on the click (its text read back shows
it). --notes: what the engine showed and committed, and what was typed, as
comments.
"""
import argparse
import ctypes
import re
import sys

# IBus's capability and modifier flags.
CAP_SURROUNDING_TEXT = 32
SHIFT, LOCK, CONTROL, ALT, NUM_LOCK, SUPER = 1, 2, 4, 8, 16, 64
MODIFIERS = [(CONTROL, "ctrl"), (ALT, "alt"), (SUPER, "super"), (SHIFT, "shift")]
RELEASE = 1 << 30
# The engine's wait for a key passed on (kPassedKeyWait), and how long after
# its answer a key that shows nothing is taken to act.
PASSED_KEY_WAIT = 2000
ACTS_AFTER = 3
# How soon after a click the client's resets for it come.
CLICK_RESETS_WITHIN = 300
# A caret taller than this is a whole window (GTK 4 on X11).
TALLEST_CARET_LINE = 160

BACKSPACE, DELETE, TAB, HOME, LEFT, RIGHT, END = 0xFF08, 0xFFFF, 0xFF09, 0xFF50, 0xFF51, 0xFF53, 0xFF57
# Keys that end the line, and keys that edit the text or move the caret
# (alone, or with Shift or Control).
LINE_ENDS = {0xFF0D, 0xFF8D}
EDITS = {TAB, 0xFE20, BACKSPACE, DELETE, HOME, LEFT, 0xFF52, RIGHT, 0xFF54, END, 0xFF55, 0xFF56,
         0xFF95, 0xFF96, 0xFF97, 0xFF98, 0xFF99, 0xFF9A, 0xFF9B, 0xFF9C, 0xFF9F}

LINE = re.compile(r"^(\d+) (.*)$")
PREFIX = re.compile(r"^(?:\S+: )?\[[^\]]*\] ")
FOCUS_IN = re.compile(r"IBus focus in (\S*) of (.*)$")
FOCUS_OUT = re.compile(r"IBus focus out (\S*)$")
CAPABILITIES = re.compile(r"IBus capabilities (\d+)$")
SERVED = re.compile(r"IBus input context (\(no id\)|\S+)(?: of \S*)? is served as an? (.+) client$")
DROPPED = ("# %s here: the engine took it and sent nothing (it closed its list of suggestions, which the"
           " replay's engine does not show)")
KINDS = {"XIM": "xim", "Qt": "qt", "GTK 3": "gtk3", "GTK 4": "gtk4", "GTK, telling nothing": "gtk3"}


def keysym_name(keyval):
    try:
        xlib = ctypes.CDLL("libX11.so.6")
        xlib.XKeysymToString.restype = ctypes.c_char_p
        xlib.XKeysymToString.argtypes = [ctypes.c_ulong]
        name = xlib.XKeysymToString(keyval)
        if name:
            return name.decode()
    except OSError:
        pass
    return chr(keyval) if 0x20 < keyval < 0x7F else "0x%x" % keyval


def key_name(keyval, state):
    name = keysym_name(keyval)
    for bit, modifier in MODIFIERS:
        if state & bit:
            name = modifier + "+" + name
    return name


def changes_line(was, now):
    """Whether the caret went to another line (as the engine reckons it)."""
    if not was or not now or 0 in (was[3], now[3]) or was[3] < 0 or now[3] < 0:
        return False
    down = abs(now[1] - was[1])
    if was[3] > TALLEST_CARET_LINE or now[3] > TALLEST_CARET_LINE:
        return was[3] > TALLEST_CARET_LINE and now[3] > TALLEST_CARET_LINE and down > 0
    return 2 * down > max(was[3], now[3])


def without_shown(text, cursor, shown):
    """The text told and its caret, less the word shown where the client
    counts it in, before its caret (Writer)."""
    if shown and cursor >= len(shown) and text[cursor - len(shown) : cursor] == shown:
        return text[: cursor - len(shown)] + text[cursor:], cursor - len(shown)
    return text, cursor


def acted_on(text, cursor, keyvals):
    """The text and its caret after keys that edit it or move its caret."""
    for keyval in keyvals:
        if keyval == BACKSPACE and cursor > 0:
            text, cursor = text[: cursor - 1] + text[cursor:], cursor - 1
        elif keyval == DELETE:
            text = text[:cursor] + text[cursor + 1 :]
        elif keyval in LINE_ENDS or keyval == TAB:
            text, cursor = text[:cursor] + ("\t" if keyval == TAB else "\n") + text[cursor:], cursor + 1
        elif keyval == LEFT:
            cursor = max(cursor - 1, 0)
        elif keyval == RIGHT:
            cursor = min(cursor + 1, len(text))
        elif keyval == HOME:
            cursor = text.rfind("\n", 0, cursor) + 1
        elif keyval == END:
            end = text.find("\n", cursor)
            cursor = len(text) if end < 0 else end
    return text, cursor


def quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t") + '"'


def read_log(path):
    events = []
    with open(path, encoding="utf-8", errors="replace") as log:
        for raw in log:
            match = LINE.match(raw.rstrip("\n"))
            if match:
                events.append((int(match.group(1)), PREFIX.sub("", match.group(2))))
    return events


class PendingKey:
    """A key answered as not taken that the application is yet to act on."""

    def __init__(self, keyval, answered, held, shows):
        self.keyval = keyval
        self.answered = answered
        # Whether its answer may have been held (an earlier key was pending).
        self.held = held
        # Whether the client shows acting on it.
        self.shows = shows


class Recorder:
    def __init__(self, kind, tells_text, drops, takes_on_click, clicks_move, notes):
        self.drops = set(drops)
        self.key_step, self.key_output = None, False
        self.awaits = kind in ("gtk3", "gtk4")
        self.tells_text = tells_text
        self.takes_on_click = takes_on_click
        self.clicks_move = clicks_move
        self.notes = notes
        self.steps = []  # (ms, order, line)
        self.pending = []
        self.key = None  # the key being answered: (keyval, state, name)
        self.caret = None
        self.told = None  # the client's text and caret, less the word shown
        self.commits = []  # since the text told last
        self.shown = ""
        self.click_at = None
        self.click_reset_due = False
        self.releases = []  # when held answers went

    def add(self, ms, line):
        self.steps.append((ms, len(self.steps), line))

    def lines(self):
        for ms, _, line in sorted(self.steps):
            yield line if line.startswith("#") else "%d %s" % (ms, line)

    def act(self, ms):
        self.pending.pop(0)
        self.add(ms, "acts")

    def act_unseen(self, upto):
        """Acts for the oldest keys that show nothing (or showed nothing
        within the wait), where that was due by `upto`."""
        while self.pending:
            key = self.pending[0]
            waiting = upto - key.answered <= PASSED_KEY_WAIT
            if key.shows and waiting:
                return
            at = key.answered + ACTS_AFTER
            if key.held:
                released = [t for t in self.releases if t >= key.answered]
                if released:
                    at = released[0] + ACTS_AFTER
                elif waiting:
                    return
            if at > upto:
                return
            self.act(at)

    def sign(self, ms, keys=1):
        for _ in range(min(keys, len(self.pending))):
            self.act(ms)

    def release(self, ms):
        self.releases.append(ms)

    def feed(self, ms, message):
        if self.awaits:
            self.act_unseen(ms)
        m = re.match(r"IBus key (\d+) code \d+ state (\d+)$", message)
        if m:
            keyval, state = int(m.group(1)), int(m.group(2))
            self.key = None
            if not state & RELEASE:
                self.key = (keyval, state, key_name(keyval, state))
                self.add(ms, "key " + self.key[2])
                self.key_step, self.key_output = len(self.steps) - 1, False
            return
        m = re.match(r"IBus answers (taken|not taken)$", message)
        if m:
            if self.key and m.group(1) == "taken" and self.key[2] in self.drops and not self.key_output:
                # Taken with nothing sent: it closed the list of suggestions.
                ms_, order, _ = self.steps[self.key_step]
                self.steps[self.key_step] = (ms_, order, DROPPED % self.key[2])
            elif self.key and self.awaits and m.group(1) == "not taken":
                keyval, state, _ = self.key
                # Only a line end, an edit or a caret move shows.
                edits = keyval in EDITS and not state & ~(SHIFT | CONTROL | LOCK | NUM_LOCK)
                shows = keyval in LINE_ENDS or (edits and self.tells_text)
                self.pending.append(PendingKey(keyval, ms, bool(self.pending), shows))
            self.key = None
            return
        if message == "The answers held go":
            self.release(ms)
            return
        if message == "IBus reset":
            self.add(ms, "reset")
            if self.click_reset_due or (self.click_at is not None and ms - self.click_at <= CLICK_RESETS_WITHIN):
                # The click's (a client may reset more than once for it).
                self.click_reset_due = False
                self.commits = []
            elif self.awaits:
                self.sign(ms)
            return
        m = re.match(r"IBus caret (-?\d+) (-?\d+) (-?\d+) (-?\d+)$", message)
        if m:
            now = tuple(int(v) for v in m.groups())
            if self.awaits and changes_line(self.caret, now) and not self.click_reset_due:
                self.sign(ms)
            self.caret = now
            self.add(ms, "caret %d %d %d %d" % now)
            return
        m = re.match(r"IBus surrounding text '(.*)' (\d+) (\d+)(?: \(.*\))?$", message, re.S)
        if m:
            text, cursor, anchor = m.group(1), int(m.group(2)), int(m.group(3))
            now = without_shown(text, cursor, self.shown)
            if self.awaits and self.told is not None and not self.click_reset_due:
                was, at = self.told
                committed = "".join(self.commits)
                typed = (was[:at] + committed + was[at:], at + len(committed))
                if now not in (self.told, typed):
                    # Told as the client takes its next key: it may show
                    # several keys acted on.
                    keys = 1
                    for count in range(1, len(self.pending) + 1):
                        keyvals = [key.keyval for key in self.pending[:count]]
                        if now in (acted_on(was, at, keyvals), acted_on(*typed, keyvals)):
                            keys = count
                            break
                    self.sign(ms, keys)
            self.told = now
            self.commits = []
            self.add(ms, "text %s %d %d" % (quote(text), cursor, anchor))
            return
        m = re.match(r"IBus (commits|shows|forwards) ?'?(.*?)'?$", message, re.S)
        if m and m.group(1) == "forwards":
            self.key_output = True
            return
        if m:
            self.key_output = True
            if m.group(1) == "commits":
                self.commits.append(m.group(2))
            else:
                self.shown = m.group(2)
            if self.notes:
                self.add(ms, "# %s %s" % (m.group(1), quote(m.group(2))))
            return
        m = CAPABILITIES.match(message)
        if m:
            self.tells_text = bool(int(m.group(1)) & CAP_SURROUNDING_TEXT)
            self.add(ms, "caps " + m.group(1))

    def mark(self, ms, text):
        m = re.match(r"click (\d+)$", text)
        if not m:
            if text == "takes":
                self.add(ms, "takes")
            elif self.notes or not re.match(r"(type|key|start)\b", text):
                self.add(ms, "# " + text)
            return
        if self.awaits:
            # A person clicks well after the application acted on the keys
            # before: those that showed nothing acted as they were answered.
            for key in self.pending:
                key.shows = False
            self.act_unseen(ms)
            while self.pending:
                self.act(min(self.pending[0].answered + ACTS_AFTER, ms))
        self.click_at = ms
        self.click_reset_due = True
        if self.takes_on_click:
            self.add(ms, "takes")
        if self.clicks_move:
            self.add(ms, "click " + m.group(1))
        else:
            self.add(ms, "# a click here: the application's caret stays where it is")

    def finish(self, end):
        if self.awaits:
            self.act_unseen(end + 2 * PASSED_KEY_WAIT)


def context_to_record(events, which):
    """The path of the context to record, and the contexts focused."""
    order, typed, focused = [], None, None
    for _, message in events:
        m = FOCUS_IN.match(message)
        if m:
            focused = m.group(1)
            if focused not in order:
                order.append(focused)
        if message.startswith("IBus key ") and focused is not None and typed is None:
            typed = focused
    if which == "typed":
        return typed, order
    return (order[int(which) - 1] if which.isdigit() and 0 < int(which) <= len(order) else which), order


def served_as(events, path):
    """The kind of client the engine last served the context as."""
    kind = None
    for _, message in events:
        if message == "@ end":
            break
        m = SERVED.match(message)
        if m and m.group(1) == (path or "(no id)"):
            kind = KINDS.get(m.group(2), kind)
    return kind


def first_focus(events, path):
    """When the context was first focused, the client's name, and its
    capabilities then: the first told right after (IBus tells them as the
    focus comes), else the last told before."""
    caps = None
    for index, (ms, message) in enumerate(events):
        m = CAPABILITIES.match(message)
        if m:
            caps = int(m.group(1))
        m = FOCUS_IN.match(message)
        if m and m.group(1) == path:
            for later_ms, later in events[index + 1 :]:
                if later_ms - ms > 50 or later.startswith("IBus key") or FOCUS_IN.match(later):
                    break
                c = CAPABILITIES.match(later)
                if c:
                    caps = int(c.group(1))
                    break
            return ms, m.group(2), caps or 0
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("log")
    parser.add_argument("--context", default="typed")
    parser.add_argument("--kind", choices=["gtk3", "gtk4", "qt", "xim"])
    parser.add_argument("--field", choices=["single", "multi"], default="multi")
    parser.add_argument("--expect", default="")
    parser.add_argument("--header")
    parser.add_argument("--drops", action="append", default=[])
    parser.add_argument("--clicks-stay", action="store_true")
    parser.add_argument("--no-takes", action="store_true")
    parser.add_argument("--notes", action="store_true")
    args = parser.parse_args()

    events = read_log(args.log)
    path, contexts = context_to_record(events, args.context)
    if path is None or path not in contexts:
        sys.exit("no such context: %s (focused: %s)" % (path, ", ".join(repr(c) for c in contexts)))
    start, client, caps = first_focus(events, path)
    kind = args.kind or served_as(events, path) or ("gtk3" if caps & CAP_SURROUNDING_TEXT else "xim")
    recorder = Recorder(kind, bool(caps & CAP_SURROUNDING_TEXT), args.drops,
                        kind in ("gtk3", "qt") and not args.no_takes, not args.clicks_stay, args.notes)

    focused = False
    paths = {path}
    focused_before = set()
    end = 0
    first_caps = True
    for ms, message in events:
        m = FOCUS_IN.match(message)
        if ms < start:
            if m:
                focused_before.add(m.group(1))
            continue
        end = t = ms - start
        if message.startswith("@ "):
            if message == "@ end":
                break
            if focused:
                recorder.mark(t, message[2:])
            continue
        if m:
            focused_before.add(m.group(1))
            focused = m.group(1) in paths
            if focused:
                recorder.add(t, "focus-in")
            continue
        m = FOCUS_OUT.match(message)
        if m:
            name = m.group(1)
            if focused and "" in paths and name not in paths and name not in focused_before:
                paths.add(name)
            if focused and name in paths | {""}:
                recorder.add(t, "focus-out")
                focused = False
            continue
        if not focused:
            if message == "The answers held go":
                recorder.release(t)
            continue
        if first_caps and t <= 50 and message == "IBus capabilities %d" % caps:
            # The capabilities of the first focus, in the head.
            first_caps = False
            continue
        recorder.feed(t, message)
    recorder.finish(end)

    out = sys.stdout
    if args.header:
        with open(args.header, encoding="utf-8") as header:
            for line in header.read().rstrip("\n").split("\n"):
                out.write(("# " + line).rstrip() + "\n")
    if client:
        out.write("client %s\n" % client)
    out.write("caps %d\nkind %s\nfield %s\n" % (caps, kind, args.field))
    out.write("expect %s\n" % quote(args.expect.replace("\\n", "\n")))
    for line in recorder.lines():
        out.write(line + "\n")


if __name__ == "__main__":
    main()
