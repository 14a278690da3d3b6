#!/usr/bin/python3
"""Checks that the project's own C and C++ files are formatted as
.clang-format says (clang-format --dry-run -Werror). Third-party code, the
dependency cache and build folders are not the project's.

Usage: format.py CLANG_FORMAT [SOURCE_ROOT]
Exit status 0 when every file is formatted, 1 otherwise (the differences are
printed; `clang-format -i FILE` fixes them), 2 when the check cannot run.
"""
import os
import subprocess
import sys

EXTENSIONS = (".h", ".hpp", ".hh", ".c", ".cc", ".cpp", ".cxx")
SKIPPED = {"third_party", ".deps", ".git", "node_modules"}


def own_files(root):
    for directory, subdirs, files in os.walk(root):
        subdirs[:] = sorted(
            d for d in subdirs
            if d not in SKIPPED and not d.startswith("build")
            and not os.path.exists(os.path.join(directory, d, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(EXTENSIONS):
                yield os.path.relpath(os.path.join(directory, name), root)


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    clang_format = argv[1]
    root = os.path.abspath(argv[2] if len(argv) > 2 else os.path.join(os.path.dirname(__file__), ".."))
    if not os.path.isfile(os.path.join(root, ".clang-format")):
        print("format: no .clang-format in " + root)
        return 2
    files = list(own_files(root))
    failing = []
    for start in range(0, len(files), 100):
        batch = files[start:start + 100]
        try:
            done = subprocess.run([clang_format, "--dry-run", "-Werror"] + batch, cwd=root,
                                  capture_output=True, text=True)
        except OSError as error:
            print("format: cannot run %s: %s (scripts/setup installs clang-format)" % (clang_format, error))
            return 2
        if done.returncode != 0:
            sys.stdout.write(done.stderr)
            failing += sorted({line.split(":", 1)[0] for line in done.stderr.splitlines()
                               if line.split(":", 1)[0] in batch})
    if failing:
        print("Not formatted (fix with clang-format -i):\n  " + "\n  ".join(failing))
        return 1
    print("format: %d files formatted as .clang-format says" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
