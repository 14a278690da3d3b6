#!/usr/bin/python3
"""The layering check on small source trees: it passes a clean tree and fails
on a portable file that includes a wx header, directly or through a project
header, or an operating-system header, and on a SQLite header in the
controller."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "layering.py")
PORTABLE = ["userdict", "ime/engine", "ime/keymap", "shared/log", "apps/reader/tts", "shared/text"]


class LayeringCheck(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        for folder in PORTABLE:
            os.makedirs(os.path.join(self.root, folder))
        self.write("shared/text/StringConvert.h", "#pragma once\n#include <string>\n")
        self.write("shared/text/StringConvert.cpp", '#include "shared/text/StringConvert.h"\n#include <vector>\n')

    def tearDown(self):
        self.folder.cleanup()

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as handle:
            handle.write(text)

    def run_check(self):
        done = subprocess.run([sys.executable, CHECK, self.root], capture_output=True, text=True)
        return done.returncode, done.stdout

    def test_a_clean_tree_passes(self):
        self.assertEqual(self.run_check()[0], 0)

    def test_a_wx_include_in_a_portable_file_fails(self):
        self.write("shared/text/UrlHelpers.cpp", '#include "shared/text/StringConvert.h"\n#include <wx/string.h>\n')
        code, output = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn("shared/text/UrlHelpers.cpp:2: includes <wx/string.h> (toolkit (wxWidgets))", output)

    def test_a_wx_include_through_a_project_header_fails(self):
        self.write("shared/dialogs/PromptDialog.h", "#pragma once\n#include <wx/dialog.h>\n")
        self.write("ime/engine/Predictor.cpp", '#include <string>\n#include "shared/dialogs/PromptDialog.h"\n')
        code, output = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn('ime/engine/Predictor.cpp:2: includes "shared/dialogs/PromptDialog.h", which includes '
                      "<wx/dialog.h>", output)

    def test_system_glib_and_ibus_headers_fail(self):
        self.write("userdict/Store.cpp", "#include <unistd.h>\n#include <sys/stat.h>\n")
        self.write("ime/keymap/Keys.cpp", "#include <glib.h>\n#include <ibus.h>\n")
        code, output = self.run_check()
        self.assertEqual(code, 1)
        for line in ("userdict/Store.cpp:1: includes <unistd.h>", "userdict/Store.cpp:2: includes <sys/stat.h>",
                     "ime/keymap/Keys.cpp:1: includes <glib.h>", "ime/keymap/Keys.cpp:2: includes <ibus.h>"):
            self.assertIn(line, output)

    def test_tests_and_other_folders_may_use_the_system(self):
        self.write("userdict/tests/concurrency_test.cpp", "#include <unistd.h>\n#include <wx/app.h>\n")
        self.write("platform/private_dir.cpp", "#include <sys/stat.h>\n")
        self.assertEqual(self.run_check()[0], 0)

    def test_the_controller_reaches_the_platform_through_interfaces(self):
        self.write("ime/controller/Controller.cpp", '#include "platform/settings.h"\n')
        self.write("platform/settings.h", "#pragma once\n#include <string>\n")
        code, output = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn('ime/controller/Controller.cpp:1: includes "platform/settings.h"', output)

    def test_the_log_sits_below_the_platform(self):
        # Its sink is installed by the program; the log itself asks nothing of platform/.
        self.write("shared/log/Log.cpp", '#include "platform/settings.h"\n')
        self.write("platform/settings.h", "#pragma once\n#include <string>\n")
        code, output = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn('shared/log/Log.cpp:1: includes "platform/settings.h"', output)

    def test_the_controller_reaches_the_store_through_its_interface(self):
        self.write("ime/controller/LockWaiter.cpp", '#include <string>\n#include <sqlite3.h>\n')
        self.write("userdict/Statement.h", "#pragma once\n#include <sqlite3.h>\n")
        self.write("ime/controller/Learning.cpp", '#include "userdict/Statement.h"\n')
        code, output = self.run_check()
        self.assertEqual(code, 1)
        self.assertIn("ime/controller/LockWaiter.cpp:2: includes <sqlite3.h> (SQLite/SQLCipher", output)
        self.assertIn('ime/controller/Learning.cpp:1: includes "userdict/Statement.h", which includes <sqlite3.h>',
                      output)
        # The store itself opens the database.
        self.assertNotIn("userdict/Statement.h:", output)

    def test_a_missing_portable_folder_is_reported(self):
        os.rmdir(os.path.join(self.root, "shared/log"))
        code, output = self.run_check()
        self.assertEqual(code, 2)
        self.assertIn("shared/log", output)


if __name__ == "__main__":
    unittest.main()
