#!/usr/bin/env python3
"""The listed-files check on small trees: it passes when every source is listed and names each one that
is not, whatever its kind or depth; other files and hidden folders are not its business."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_listed.py")

TREE = ["app/core/clock.cpp", "app/core/clock.h", "app/modules/m/views/MView.qml", "assets/images/pig.svg",
        "Main.qml", "l10n/messages.tsv", ".git/hooks/x.h", "node_modules/pkg/a.svg"]


def run(files, listed):
    """Writes `files` into a fresh tree, lists `listed` of them and runs the check."""
    with tempfile.TemporaryDirectory() as root:
        tree = os.path.join(root, "application")
        for path in files:
            os.makedirs(os.path.dirname(os.path.join(tree, path)), exist_ok=True)
            open(os.path.join(tree, path), "w", encoding="utf-8").close()
        list_file = os.path.join(root, "listed.txt")
        with open(list_file, "w", encoding="utf-8") as f:
            f.writelines(os.path.join(tree, p) + "\n" for p in listed)
        done = subprocess.run([sys.executable, CHECK, tree, list_file], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


SOURCES = [p for p in TREE if p.endswith((".cpp", ".h", ".qml", ".svg")) and not p.startswith((".", "node"))]


class ListedFiles(unittest.TestCase):
    def test_a_fully_listed_tree_passes(self):
        code, out = run(TREE, SOURCES)
        self.assertEqual(code, 0, out)
        self.assertIn("5 listed, 0 unlisted", out)

    def test_each_unlisted_kind_is_named(self):
        for left_out in SOURCES:
            with self.subTest(file=left_out):
                code, out = run(TREE, [p for p in SOURCES if p != left_out])
                self.assertEqual(code, 1, out)
                self.assertIn(f"application/{left_out}: in no CMakeLists.txt list", out)
                self.assertIn("1 unlisted", out)

    def test_an_empty_list_is_a_usage_fault(self):
        code, out = run(TREE, [])
        self.assertEqual(code, 2, out)
        self.assertIn("the list is empty", out)


if __name__ == "__main__":
    unittest.main()
