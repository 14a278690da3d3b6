#!/usr/bin/python3
"""Turns the engine's debug log, stamped line by line, into a recorded
sequence for the replay tests (see context_replay.h for the format).

    record_sequence.py LOG [--context N|PATH] [--kind gtk3|gtk4|qt|xim]
                       [--field single|multi] [--expect TEXT]
                       [--header FILE] [--notes]

LOG holds the engine's debug log (VELMOR_DEBUG=1 VELMOR_LOG_STDERR=1), each
line with the time it arrived, in milliseconds, before it:

    1700000000123 [ime] IBus key 65293 code 28 state 0

IBus starts the engine with its own standard error: start ibus-daemon with
its standard error piped through a reader that writes "<ms> <line>" for
every line as it comes (time.time() in milliseconds), and the stamps are
those of the engine's lines. Lines of the recorder's own, written into the
same file by whoever types, are kept as they say:

    <ms> @ click 12      a click put the caret before character 12: "click
                         12" there, after "takes" for a kind of client whose
                         toolkit puts the word shown into the field on a
                         click (GTK 3, Qt)
    <ms> @ takes         the shown word went into the field: "takes" there
    <ms> @ end           the sequence ends (what follows is reading back)
    <ms> @ <other>       a comment in the sequence ("# <other>")

The sequence is that of one input context: the one that had the focus as
the first key came, or the Nth (--context N, counting from 1, in the order
of their first focus), or the one with that path (--context PATH). Its times count from its first focus; it
holds the client's name and capabilities as IBus gave them at that focus,
then each focus in and out, reset, capabilities, caret, text told and key
pressed (by its keysym's name, with its modifiers: "ctrl+a", "alt+Left")
while that context has the focus.

"acts" (the application acted on the oldest key answered as not taken) is
not in the log; for a GTK client (--kind gtk3|gtk4) it is put at the first
sign after the key's answer that the client acted on it: its reset (not a
click's), its caret on another line, its text told changed other than by
the texts committed to it; where the client tells nothing that would show
it (a key that changes no line in a client that does not tell its text, or
no sign before the next key passed on or within the engine's wait), a few
milliseconds after the answer went (after "The answers held go" where the
answer was held: an earlier key was still unacted on as it was answered).
Qt's and XIM's applications act on a key as it is answered: no "acts".
Read the sequence made against the log before keeping it: a sign can be
the client's for another reason.

--kind is, when not given, what the engine logged serving the context as
(else guessed from the client's name); --expect is the
text a person expects (C escapes); --header FILE is put first, as comments;
--notes adds what the engine showed and committed as comments; --passes KEY
(as the sequence names it, repeatable) is a key the engine took here that
the replay's engine passes on (its predictions differ: Escape closes a list
of suggestions here): an "acts" follows it as for a key passed on;
--clicks-stay: a click does not move the application's caret (a terminal),
and is only noted; --no-takes: the application did not put the word shown
into its text on the click (its text read back shows it).
"""
import argparse
import ctypes
import re
import sys

# IBus's capability and modifier flags.
CAP_SURROUNDING_TEXT = 32
MODIFIERS = [(4, "ctrl"), (8, "alt"), (64, "super"), (1, "shift")]
RELEASE = 1 << 30
# The engine's wait for a key passed on (kPassedKeyWait), and how long after
# an answer a client that shows nothing is taken to act.
PASSED_KEY_WAIT = 2000
ACTS_AFTER = 3
# How soon after a click the client's resets for it come.
CLICK_RESETS_WITHIN = 300
# A caret taller than this is a whole window (GTK 4 on X11).
TALLEST_CARET_LINE = 160

# Keys that end the line, and keys that edit the text or move the caret
# (alone, or with Shift or Control).
LINE_ENDS = {0xFF0D, 0xFF8D}
EDITS = {0xFF09, 0xFE20, 0xFF08, 0xFFFF, 0xFF51, 0xFF52, 0xFF53, 0xFF54, 0xFF50, 0xFF57, 0xFF55, 0xFF56,
         0xFF96, 0xFF97, 0xFF98, 0xFF99, 0xFF95, 0xFF9C, 0xFF9A, 0xFF9B, 0xFF9F}

LINE = re.compile(r"^(\d+) (.*)$")
PREFIX = re.compile(r"^(?:\S+: )?\[[^\]]*\] ")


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
    if 0x20 < keyval < 0x7F:
        return chr(keyval)
    return "0x%x" % keyval


def key_name(keyval, state):
    name = keysym_name(keyval)
    for bit, modifier in MODIFIERS:
        if state & bit:
            name = modifier + "+" + name
    return name


def lines_moved(was, now):
    """Whether the caret went to another line (as the engine reckons it)."""
    if not was or not now or was == (0, 0, 0, 0) or now == (0, 0, 0, 0) or was[3] <= 0 or now[3] <= 0:
        return False
    down = abs(now[1] - was[1])
    if was[3] > TALLEST_CARET_LINE or now[3] > TALLEST_CARET_LINE:
        return was[3] > TALLEST_CARET_LINE and now[3] > TALLEST_CARET_LINE and down > 0
    return 2 * down > max(was[3], now[3])


def without_shown(text, cursor, shown):
    """The text told and its caret, less the word shown where the client
    counts it in, before its caret."""
    if shown and cursor >= len(shown) and text[cursor - len(shown) : cursor] == shown:
        return text[: cursor - len(shown)] + text[cursor:], cursor - len(shown)
    return text, cursor


def acted_on(text, cursor, keys):
    """The text and its caret after keys that edit it or move its caret."""
    for key in keys:
        keyval = key[4]
        if keyval == 0xFF08 and cursor > 0:
            text, cursor = text[: cursor - 1] + text[cursor:], cursor - 1
        elif keyval == 0xFFFF:
            text = text[:cursor] + text[cursor + 1 :]
        elif keyval in LINE_ENDS or keyval == 0xFF09:
            text, cursor = text[:cursor] + ("\n" if keyval in LINE_ENDS else "\t") + text[cursor:], cursor + 1
        elif keyval == 0xFF51:
            cursor = max(cursor - 1, 0)
        elif keyval == 0xFF53:
            cursor = min(cursor + 1, len(text))
        elif keyval == 0xFF50:
            cursor = text.rfind("\n", 0, cursor) + 1
        elif keyval == 0xFF57:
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


class Recorder:
    def __init__(self, kind, tells_text, passes=()):
        self.kind = kind
        self.passes = set(passes)
        self.key_name = None
        self.click_at = None
        self.shown = ""
        self.awaits = kind in ("gtk3", "gtk4")
        self.tells_text = tells_text
        self.steps = []  # (ms, order, line)
        self.order = 0
        # Keys answered as not taken, not yet acted on: [answered at, changes
        # line, maybe held].
        self.unacted = []
        self.key = None  # the key being answered: (name, pressed at)
        self.caret = None
        self.told = None  # (text, cursor)
        self.commits = []
        self.click_reset_due = False
        self.release_times = []

    def add(self, ms, line):
        self.order += 1
        self.steps.append((ms, self.order, line))

    def act(self, ms):
        self.unacted.pop(0)
        self.add(ms, "acts")

    def act_silently_due(self, ms, upto):
        """Acts for the oldest keys that show nothing, due before `upto`."""
        while self.unacted:
            answered, changes_line, held, shows, _ = self.unacted[0]
            if shows and upto - answered <= PASSED_KEY_WAIT:
                return
            at = answered + ACTS_AFTER
            if held:
                later = [t for t in self.release_times if t >= answered]
                if not later:
                    if upto - answered <= PASSED_KEY_WAIT:
                        return
                else:
                    at = later[0] + ACTS_AFTER
            if at > upto:
                return
            self.act(at)

    def sign(self, ms):
        if self.unacted:
            self.act(ms)

    def feed(self, ms, message, notes):
        if self.awaits:
            self.act_silently_due(ms, ms)
        m = re.match(r"IBus key (\d+) code (\d+) state (\d+)$", message)
        if m:
            keyval, state = int(m.group(1)), int(m.group(3))
            if state & RELEASE:
                self.key = None
                return
            self.key = (keyval, state)
            self.key_name = key_name(keyval, state)
            self.add(ms, "key " + self.key_name)
            return
        m = re.match(r"IBus answers (taken|not taken)$", message)
        if m:
            passes = self.key and self.key_name in self.passes and m.group(1) == "taken"
            if self.key and (m.group(1) == "not taken" or passes) and self.awaits:
                keyval, state = self.key
                changes_line = keyval in LINE_ENDS
                # Only a line end, an edit or a caret move shows (a key of
                # another kind does nothing to the text, or nothing the
                # client tells).
                edits = keyval in EDITS and not state & ~(1 | 4 | 2 | 16)
                shows = changes_line or (edits and self.tells_text)
                self.unacted.append([ms, changes_line, bool(self.unacted), shows, keyval])
                if passes:
                    self.add(ms, "# answered as taken here, passed on in the replay: the application acts on it")
            self.key = None
            return
        if message.startswith("IBus forwards"):
            # Handed on by the engine: the key answered as taken.
            if self.awaits and self.unacted and self.unacted[-1][0] >= ms - 5:
                pass
            return
        if message == "The answers held go":
            self.release_times.append(ms)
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
            if self.awaits and lines_moved(self.caret, now) and not self.click_reset_due:
                self.sign(ms)
            self.caret = now
            self.add(ms, "caret %d %d %d %d" % now)
            return
        m = re.match(r"IBus surrounding text '(.*)' (\d+) (\d+)(?: \(.*\))?$", message, re.S)
        if m:
            text, cursor, anchor = m.group(1), int(m.group(2)), int(m.group(3))
            # A client that tells the word it shows as part of its text
            # (Writer): that word is not its text.
            now = without_shown(text, cursor, self.shown)
            if self.awaits and self.told is not None and not self.click_reset_due:
                was, at = self.told
                committed = "".join(self.commits)
                typed = (was[:at] + committed + was[at:], at + len(committed))
                if now not in ((was, at), typed):
                    # The text is told as the client takes its next key: it
                    # may show several keys acted on.
                    acted = 1
                    for count in range(1, len(self.unacted) + 1):
                        if now in (acted_on(was, at, self.unacted[:count]), acted_on(*typed, self.unacted[:count])):
                            acted = count
                            break
                    for _ in range(acted):
                        self.sign(ms)
            self.told = now
            self.commits = []
            self.add(ms, "text %s %d %d" % (quote(text), cursor, anchor))
            return
        m = re.match(r"IBus commits '(.*)'$", message, re.S)
        if m:
            self.commits.append(m.group(1))
            if notes:
                self.add(ms, "# commits " + quote(m.group(1)))
            return
        m = re.match(r"IBus shows '(.*)'$", message, re.S)
        if m:
            self.shown = m.group(1)
            if notes:
                self.add(ms, "# shows " + quote(m.group(1)))
            return
        m = re.match(r"IBus capabilities (\d+)$", message)
        if m:
            self.tells_text = bool(int(m.group(1)) & CAP_SURROUNDING_TEXT)
            self.add(ms, "caps " + m.group(1))
            return

    def mark(self, ms, text, takes_on_click, clicks_move=True):
        m = re.match(r"click (\d+)$", text)
        if m and self.awaits:
            # A person clicks well after the application acted on the keys
            # before: those that showed nothing acted as they were answered.
            for key in self.unacted:
                key[3] = False
            self.act_silently_due(ms, ms)
            while self.unacted:
                self.act(min(self.unacted[0][0] + ACTS_AFTER, ms))
        if m:
            self.click_at = ms
        if m and not clicks_move:
            if takes_on_click:
                self.add(ms, "takes")
            self.add(ms, "# a click here: the application's caret stays where it is")
            self.click_reset_due = True
            return
        if m:
            if takes_on_click:
                self.add(ms, "takes")
            self.add(ms, "click " + m.group(1))
            self.click_reset_due = True
            return
        if text == "takes":
            self.add(ms, "takes")
            return
        self.add(ms, "# " + text)

    def finish(self, end):
        if self.awaits:
            self.act_silently_due(end + PASSED_KEY_WAIT * 2, end + PASSED_KEY_WAIT * 2)


def contexts_of(events):
    order = []
    for _, message in events:
        m = re.match(r"IBus focus in (\S*) of (.*)$", message)
        if m and m.group(1) not in order:
            order.append(m.group(1))
    return order


def contexts_before(events, before):
    """The contexts focused before that time."""
    return {m.group(1) for ms, message in events if ms < before for m in [re.match(r"IBus focus in (\S*) of", message)] if m}


def typed_context(events):
    """The context that had the focus as the first key came."""
    focused = None
    for _, message in events:
        m = re.match(r"IBus focus in (\S*) of (.*)$", message)
        if m:
            focused = m.group(1)
        if message.startswith("IBus key ") and focused is not None:
            return focused
    return focused


def guess_kind(client, caps):
    if client.startswith("gtk4-im"):
        return "gtk4"
    if client.startswith("gtk"):
        return "gtk3"
    if client == "QIBusInputContext":
        return "qt"
    if client == "xim":
        return "xim"
    return "gtk3" if caps & CAP_SURROUNDING_TEXT else "xim"


SERVED = re.compile(r"IBus input context (\(no id\)|\S+)(?: of \S*)? is served as an? (.+) client$")
KINDS = {"XIM": "xim", "Qt": "qt", "GTK 3": "gtk3", "GTK 4": "gtk4", "GTK, telling nothing": "gtk3"}


def served_as(events, path):
    """The kind of client the engine last served the context as."""
    kind = None
    for _, message in events:
        if message == "@ end":
            break
        m = SERVED.match(message)
        if m and (m.group(1) == path or (m.group(1) == "(no id)" and path == "")):
            kind = KINDS.get(m.group(2), kind)
    return kind


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("log")
    parser.add_argument("--context", default="typed")
    parser.add_argument("--kind", choices=["gtk3", "gtk4", "qt", "xim"])
    parser.add_argument("--field", choices=["single", "multi"], default="multi")
    parser.add_argument("--expect", default="")
    parser.add_argument("--header")
    parser.add_argument("--notes", action="store_true")
    parser.add_argument("--passes", action="append", default=[])
    parser.add_argument("--clicks-stay", action="store_true")
    parser.add_argument("--no-takes", action="store_true")
    args = parser.parse_args()

    events = read_log(args.log)
    contexts = contexts_of(events)
    if not contexts:
        sys.exit("no focus in the log")
    if args.context == "typed":
        path = typed_context(events)
    else:
        path = contexts[int(args.context) - 1] if args.context.isdigit() else args.context
    if path not in contexts:
        sys.exit("no such context: " + path + " (" + ", ".join(contexts) + ")")

    # The client's name and capabilities at its first focus: the last
    # capabilities told before it, or the first right after.
    start = client = None
    caps = None
    last_caps = None
    for index, (ms, message) in enumerate(events):
        m = re.match(r"IBus capabilities (\d+)$", message)
        if m:
            last_caps = int(m.group(1))
        m = re.match(r"IBus focus in (\S*) of (.*)$", message)
        if m and m.group(1) == path:
            start, client, caps = ms, m.group(2), last_caps
            for later_ms, later in events[index + 1 :]:
                c = re.match(r"IBus capabilities (\d+)$", later)
                if caps is None and c:
                    caps = int(c.group(1))
                if later_ms - ms > 50 or later.startswith("IBus key"):
                    break
            break
    caps = caps or 0
    kind = args.kind or served_as(events, path) or guess_kind(client, caps)
    recorder = Recorder(kind, bool(caps & CAP_SURROUNDING_TEXT), args.passes)
    takes_on_click = kind in ("gtk3", "qt") and not args.no_takes

    focused = False
    paths = {path}
    end = start
    first_caps_seen = False
    for ms, message in events:
        if ms < start:
            continue
        t = ms - start
        end = t
        if message.startswith("@ "):
            text = message[2:]
            if text == "end":
                break
            if focused and (args.notes or not re.match(r"(type|key|start)\b", text)):
                recorder.mark(t, text, takes_on_click, not args.clicks_stay)
            continue
        m = re.match(r"IBus focus in (\S*) of (.*)$", message)
        if m:
            focused = m.group(1) in paths
            if focused:
                recorder.add(t, "focus-in")
            continue
        m = re.match(r"IBus focus out (\S*)$", message)
        if m:
            if focused and m.group(1) not in paths and "" in paths and m.group(1) not in contexts_before(events, ms):
                # IBus names a context only from its second focus on: the
                # first focus-out with a name is this one's.
                paths.add(m.group(1))
            if focused and m.group(1) in paths | {""}:
                recorder.add(t, "focus-out")
                focused = False
            continue
        if not focused:
            if message == "The answers held go":
                recorder.release_times.append(t)
            continue
        if not first_caps_seen and re.match(r"IBus capabilities %d$" % caps, message) and t <= 50:
            first_caps_seen = True
            continue
        recorder.feed(t, message, args.notes)
    recorder.finish(end)

    out = sys.stdout
    if args.header:
        with open(args.header, encoding="utf-8") as header:
            for line in header.read().rstrip("\n").split("\n"):
                out.write(("# " + line).rstrip() + "\n")
    if client:
        out.write("client %s\n" % client)
    out.write("caps %d\n" % caps)
    out.write("kind %s\n" % kind)
    out.write("field %s\n" % args.field)
    out.write("expect %s\n" % quote(args.expect.replace("\\n", "\n")))
    for ms, _, line in sorted(recorder.steps):
        out.write(("%s\n" if line.startswith("#") else "%d %s\n") % ((line,) if line.startswith("#") else (ms, line)))


if __name__ == "__main__":
    main()
