#!/usr/bin/env python3
"""The link-graph check on small trees: an include of a library that is linked, directly or through
another, passes; one of a library not linked, or a file that no library lists, is named and fails."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_link_graph.py")

FILES = {
    "app/core/json.h": [],
    "app/middleware/api/client.h": ["app/core/json.h"],
    "app/shared/store.cpp": ["app/middleware/api/client.h", "app/core/json.h"],
    "app/modules/pay/pay.cpp": ["app/shared/store.cpp", "app/core/json.h"],
}
LIBRARIES = {
    "app_core": (["app/core/json.h"], []),
    "app_middleware": (["app/middleware/api/client.h"], ["app_core"]),
    "app_shared": (["app/shared/store.cpp"], ["app_middleware"]),
    "app_module_pay": (["app/modules/pay/pay.cpp"], ["app_shared"]),
}


def run(files, libraries):
    with tempfile.TemporaryDirectory() as root:
        tree = os.path.join(root, "application")
        for path, includes in files.items():
            os.makedirs(os.path.dirname(os.path.join(tree, path)), exist_ok=True)
            with open(os.path.join(tree, path), "w", encoding="utf-8") as f:
                f.write("#pragma once\n" + "".join(f'#include "{t}"\n' for t in includes))
        graph = os.path.join(root, "libraries.txt")
        with open(graph, "w", encoding="utf-8") as f:
            for name, (owned, links) in libraries.items():
                f.write(f"library {name}\n" + "".join(f"file {p}\n" for p in owned)
                        + "".join(f"link {l}\n" for l in links))
        done = subprocess.run([sys.executable, CHECK, tree, graph], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


class LinkGraph(unittest.TestCase):
    def test_includes_of_linked_libraries_pass_directly_or_through_others(self):
        code, out = run(FILES, LIBRARIES)
        self.assertEqual(code, 0, out)
        self.assertIn("0 of a library not linked, 0 files in no library", out)

    def test_an_include_of_a_library_not_linked_is_named(self):
        cases = [
            # the lower layer lost its link
            ("app_middleware", [], "app/middleware/api/client.h: includes app/core/json.h, but app_middleware "
             "does not link app_core"),
            # a link the wrong way round does not count
            ("app_module_pay", [], "app/modules/pay/pay.cpp: includes app/shared/store.cpp, but app_module_pay "
             "does not link app_shared"),
        ]
        for library, links, message in cases:
            with self.subTest(library=library):
                libraries = dict(LIBRARIES)
                libraries[library] = (libraries[library][0], links)
                if library == "app_module_pay":
                    libraries["app_shared"] = (["app/shared/store.cpp"], ["app_middleware", "app_module_pay"])
                code, out = run(FILES, libraries)
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)

    def test_a_file_in_no_library_fails(self):
        libraries = dict(LIBRARIES)
        libraries["app_shared"] = ([], ["app_middleware"])
        code, out = run(FILES, libraries)
        self.assertEqual(code, 1, out)
        self.assertIn("app/shared/store.cpp: in no library", out)

    def test_an_empty_graph_is_a_usage_fault(self):
        code, out = run(FILES, {})
        self.assertEqual(code, 2, out)
        self.assertIn("no library files", out)


if __name__ == "__main__":
    unittest.main()
