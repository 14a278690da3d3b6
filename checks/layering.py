#!/usr/bin/python3
"""Checks that the portable libraries include no toolkit, IBus, GLib/GIO or
operating-system header, directly or through the project's own headers.

Usage: layering.py [SOURCE_ROOT]

The portable libraries are the folders in PORTABLE below (their tests/
sub-folders excepted: tests may start processes or use the system). A
quoted include is followed into the project's own header; an angle include
is compared with the FORBIDDEN patterns (and with the folder's own patterns
in FOLDER_FORBIDDEN). Exit status 0 when clean, 1 when a forbidden include is
found, 2 when a portable folder is missing.
"""
import os
import re
import sys

# Folders of the portable libraries; optional ones may not exist yet.
PORTABLE = [
    ("apps/wordbench/model", False),
    ("userdict", True),
    ("ime/engine", True),
    ("ime/keymap", True),
    ("shared/log", True),
    ("apps/reader/tts", True),
    ("apps/dictionary/app/model", False),
    ("shared/text", True),
    ("ime/controller", False),
    ("apps/palette/names", False),
]

# Folders whose code may include no header of platform/ either: everything
# outside reaches them through interfaces of their own (the input method's
# services in ime/services implement those interfaces over platform/).
NO_PLATFORM = ["ime/controller", "ime/keymap", "shared/log"]

# (pattern on the included name, what it is)
FORBIDDEN = [
    (r"^wx/", "toolkit (wxWidgets)"),
    (r"^(gtk|gdk|gdk-pixbuf|gsk|webkit2|javascriptcore)/|^(gtk|gdk)\.h$", "toolkit (GTK)"),
    (r"^(cairo|pango|harfbuzz)", "toolkit (drawing)"),
    (r"^(X11|xcb|wayland-|EGL|GL)/|^wayland-", "window system"),
    (r"^ibus", "IBus"),
    (r"^(glib|gio|gobject|gmodule)(/|\.h$)|^glib-object\.h$|^glib-unix\.h$", "GLib/GIO"),
    (r"^(sys|linux|asm|asm-generic|netinet|arpa|net|bits)/", "operating system"),
    (r"^(unistd|fcntl|dlfcn|pthread|syslog|poll|termios|dirent|pwd|grp|spawn|semaphore|sched|netdb|mqueue|"
     r"libgen|fnmatch|glob|ftw|utime|utmp|utmpx|ifaddrs|execinfo|link|elf|aio|wordexp|regex|strings|syscall|"
     r"err|error|paths|shadow|crypt|ucontext|dlfcn|mntent|pty|resolv|sysexits)\.h$", "operating system"),
    (r"^(curl|fontconfig|espeak-ng|pulse|alsa)/|^SDL2?/|^SDL\.h$", "system service (through platform/)"),
]

# Headers forbidden in one folder only, directly or through the project's
# own headers: (folder, pattern, what it is).
FOLDER_FORBIDDEN = [
    # The controller reaches the user dictionary through the store's own
    # interface (userdict/), which opens the database and applies its key.
    ("ime/controller", r"^(sqlite3|sqlite3ext|sqlcipher)(/|\.h$)", "SQLite/SQLCipher (through userdict/)"),
]

SOURCE_EXTENSIONS = (".h", ".hpp", ".hh", ".c", ".cc", ".cpp", ".cxx")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def forbidden_kind(name, extra=()):
    for pattern, kind in FORBIDDEN + list(extra):
        if re.search(pattern, name):
            return kind
    return None


def folder_rules(folder):
    return tuple((pattern, kind) for rule_folder, pattern, kind in FOLDER_FORBIDDEN if rule_folder == folder)


class Checker:
    def __init__(self, root):
        self.root = os.path.abspath(root)
        self.problems = []
        self.header_cache = {}

    def resolve(self, including_file, name):
        """The project file a quoted include names, or None."""
        for base in (os.path.dirname(including_file), self.root):
            candidate = os.path.normpath(os.path.join(base, name))
            if candidate.startswith(self.root + os.sep) and os.path.isfile(candidate):
                return candidate
        return None

    def rel(self, path):
        return os.path.relpath(path, self.root)

    def bad_includes(self, path, seen, extra=()):
        """Forbidden includes reached from `path`: (line, description).
        `extra` holds the checked folder's own (pattern, kind) rules."""
        if (path, extra) in self.header_cache:
            return self.header_cache[(path, extra)]
        if path in seen:
            return []
        seen = seen | {path}
        found = []
        try:
            with open(path, encoding="utf-8", errors="replace") as handle:
                lines = handle.readlines()
        except OSError as error:
            return [(0, "cannot be read: %s" % error)]
        for number, text in enumerate(lines, 1):
            match = INCLUDE.match(text)
            if not match:
                continue
            quote, name = match.groups()
            kind = forbidden_kind(name, extra)
            if kind:
                found.append((number, "includes %s%s%s (%s)" % (quote, name, ">" if quote == "<" else '"', kind)))
                continue
            if quote == '"':
                target = self.resolve(path, name)
                if target:
                    for _, inner in self.bad_includes(target, seen, extra):
                        found.append((number, 'includes "%s", which %s' % (name, inner)))
                        break
        self.header_cache[(path, extra)] = found
        return found

    def check_folder(self, folder):
        no_platform = folder in NO_PLATFORM
        extra = folder_rules(folder)
        for directory, subdirs, files in os.walk(os.path.join(self.root, folder)):
            subdirs[:] = sorted(d for d in subdirs if d != "tests")
            for name in sorted(files):
                if not name.endswith(SOURCE_EXTENSIONS):
                    continue
                path = os.path.join(directory, name)
                for number, what in self.bad_includes(path, frozenset(), extra):
                    self.problems.append("%s:%d: %s" % (self.rel(path), number, what))
                if no_platform:
                    self.check_no_platform(path)

    def check_no_platform(self, path):
        with open(path, encoding="utf-8", errors="replace") as handle:
            for number, text in enumerate(handle, 1):
                match = INCLUDE.match(text)
                if match and match.group(2).startswith("platform/"):
                    self.problems.append("%s:%d: includes \"%s\" (platform/ is reached through interfaces)"
                                         % (self.rel(path), number, match.group(2)))


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    checker = Checker(root)
    missing = [folder for folder, required in PORTABLE
               if required and not os.path.isdir(os.path.join(checker.root, folder))]
    if missing:
        print("layering: portable folder missing (moved? update checks/layering.py): " + ", ".join(missing))
        return 2
    for folder, _ in PORTABLE:
        if os.path.isdir(os.path.join(checker.root, folder)):
            checker.check_folder(folder)
    if checker.problems:
        print("Portable code must not include toolkit, IBus, GLib or operating-system headers:")
        for problem in checker.problems:
            print("  " + problem)
        return 1
    print("layering: the portable folders include no toolkit or system header")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
