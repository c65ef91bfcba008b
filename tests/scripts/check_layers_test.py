#!/usr/bin/env python3
"""The folder-order check on small trees: what it lets through and what it stops."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")

LAYERS = """\
platform/engine
backend: platform/headless uses solver
puzzle
audio ui
data+online
gameplay
solver
"""


class CheckLayersTest(unittest.TestCase):
    def run_check(self, files, layers=LAYERS):
        with tempfile.TemporaryDirectory() as src:
            with open(os.path.join(src, "layers.txt"), "w") as f:
                f.write(layers)
            for path, text in files.items():
                full = os.path.join(src, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w") as f:
                    f.write(text)
            result = subprocess.run([sys.executable, CHECK, "--src", src], capture_output=True, text=True)
            return result.returncode, result.stderr

    def test_allowed_trees_pass(self):
        cases = {
            "downward include": {"gameplay/a.cpp": '#include "puzzle/b.h"\n'},
            "within a folder": {"puzzle/a.cpp": '#include "puzzle/b.h"\n#include "c.h"\n'},
            "both ways inside a group": {"data/a.cpp": '#include "online/b.h"\n',
                                         "online/b.cpp": '#include "data/a.h"\n'},
            "a backend by its named user": {"solver/a.cpp": '#include "platform/headless/r.h"\n'},
            "system headers": {"gameplay/a.cpp": "#include <vector>\n#include <SDL.h>\n"},
        }
        for name, files in cases.items():
            with self.subTest(name):
                code, err = self.run_check(files)
                self.assertEqual(code, 0, err)

    def test_forbidden_edges_fail_and_name_the_line(self):
        cases = {
            "upward include": ({"puzzle/a.h": '#include <x>\n#include "gameplay/b.h"\n'}, "puzzle/a.h:2"),
            "between siblings": ({"audio/a.cpp": '#include "ui/b.h"\n'}, "audio/a.cpp:1"),
            "game code reaching a backend": ({"gameplay/a.h": '#include "platform/headless/r.h"\n'},
                                             "gameplay/a.h:1"),
            "a folder not in the table": ({"editor/a.cpp": '#include "puzzle/b.h"\n'}, "editor/"),
            "an include of an unlisted folder": ({"gameplay/a.cpp": ' # include "util/pool.h"\n'}, "util/"),
        }
        for name, (files, where) in cases.items():
            with self.subTest(name):
                code, err = self.run_check(files)
                self.assertEqual(code, 1)
                self.assertIn(where, err)

    def test_a_folder_listed_twice_is_refused(self):
        code, err = self.run_check({}, layers="puzzle\ngameplay puzzle\n")
        self.assertNotEqual(code, 0)
        self.assertIn("listed twice", err)


if __name__ == "__main__":
    unittest.main()
