#!/usr/bin/env python3
"""The include-layer check on small trees: it passes a sound tree and names each wrong-way include and cycle."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_include_layers.py")


# The library cycles these trees treat as known.
KNOWN = ["--known", "app/modules/main,app/modules/weighing", "--known", "app/modules/weighing,app/modules/main"]


def run(files):
    """Writes `files` ({path: [included paths]}) into a fresh tree and runs the check on it."""
    with tempfile.TemporaryDirectory() as root:
        for path, includes in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write("#pragma once\n#include <QString>\n")
                for target in includes:
                    f.write(f'#include "{target}"\n')
        done = subprocess.run([sys.executable, CHECK, *KNOWN, root], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


SOUND = {
    "app/core/json.h": [],
    "app/middleware/api/api_client.h": ["app/core/json.h"],
    "l10n/localizations.h": ["l10n/app_localizations.h"],
    "app/shared/repositories/store.h": ["app/middleware/api/api_client.h", "app/shared/utils/paths.h"],
    "app/shared/utils/paths.h": ["app/core/json.h"],
    "app/shared/enum/kind.cpp": ["l10n/localizations.h"],
    "service/language.cpp": ["app/shared/repositories/store.h", "l10n/localizations.h"],
    "app/widget/message.cpp": ["service/language.cpp"],
    "app/modules/main/main.cpp": ["app/widget/message.cpp", "app/modules/pay/pay.h"],
    "app/modules/pay/pay.h": ["app/shared/utils/paths.h", "app/modules/pay/views/slip.h"],  # features may use one another, one way
    "app/modules/pay/views/slip.h": ["app/shared/utils/paths.h"],
    "main.cpp": ["app/modules/main/main.cpp"],
}


class IncludeLayers(unittest.TestCase):
    def test_a_sound_tree_passes(self):
        code, out = run(SOUND)
        self.assertEqual(code, 0, out)
        self.assertIn("0 upward, 0 cycles, 0 new library cycle includes", out)
        self.assertNotIn("libraries include each other", out)

    def test_each_wrong_way_include_is_named(self):
        cases = [
            ("app/core/clock.h", "app/middleware/api/api_client.h", "core must not include middleware"),
            ("app/middleware/api/reading.h", "app/shared/utils/paths.h", "middleware must not include shared"),
            ("l10n/catalogue.cpp", "service/language.cpp", "l10n must not include service"),
            ("app/shared/enum/other.cpp", "service/language.cpp", "shared must not include service"),
            ("app/shared/services/pay.cpp", "app/modules/pay/pay.h", "shared must not include modules"),
            ("app/widget/pin.cpp", "app/modules/main/main.cpp", "widget must not include modules"),
            ("app/modules/pay/routes.cpp", "main.cpp", "modules must not include root"),
        ]
        for source, target, message in cases:
            with self.subTest(source=source):
                tree = dict(SOUND)
                tree[source] = [target]
                code, out = run(tree)
                self.assertEqual(code, 1, out)
                self.assertIn(f"{source}: includes {target} ({message})", out)
                self.assertIn("1 upward", out)

    def test_folders_of_one_layer_that_include_each_other_fail(self):
        tree = dict(SOUND)
        tree["app/shared/utils/identity.cpp"] = ["app/shared/repositories/store.h"]
        code, out = run(tree)
        self.assertEqual(code, 1, out)
        self.assertIn("folders include each other: app/shared/repositories <-> app/shared/utils", out)
        self.assertIn("app/shared/utils/identity.cpp -> app/shared/repositories/store.h", out)

    def test_a_new_cycle_between_libraries_fails_and_names_each_include(self):
        cases = [
            # two feature modules
            ({"app/modules/pay/pay.h": ["app/modules/main/main.cpp"]},
             "app/modules/main <-> app/modules/pay",
             ["app/modules/pay -> app/modules/main (NEW): app/modules/pay/pay.h -> app/modules/main/main.cpp",
              "app/modules/main -> app/modules/pay (NEW): app/modules/main/main.cpp -> app/modules/pay/pay.h"], 2),
            # three modules round, each step one include
            ({"app/modules/pay/pay.h": ["app/modules/bill/bill.h"],
              "app/modules/bill/bill.h": ["app/modules/main/main.cpp"]},
             "app/modules/bill <-> app/modules/main <-> app/modules/pay",
             ["app/modules/bill -> app/modules/main (NEW)"], 3),
            # a known cycle that gains a new member
            ({"app/modules/main/main.cpp": ["app/modules/weighing/w.h", "app/modules/pay/pay.h"],
              "app/modules/weighing/w.h": ["app/modules/main/state.h", "app/modules/pay/pay.h"],
              "app/modules/main/state.h": [], "app/modules/pay/pay.h": ["app/modules/main/state.h"]},
             "app/modules/main <-> app/modules/pay <-> app/modules/weighing",
             ["app/modules/main -> app/modules/weighing (known)", "app/modules/pay -> app/modules/main (NEW)"], 3),
        ]
        for extra, members, steps, new in cases:
            with self.subTest(members=members):
                tree = dict(SOUND)
                tree.update(extra)
                code, out = run(tree)
                self.assertEqual(code, 1, out)
                self.assertIn("libraries include each other: " + members, out)
                for step in steps:
                    self.assertIn(step, out)
                self.assertIn(f"{new} new library cycle includes", out)

    def test_a_known_cycle_passes_and_is_reported(self):
        tree = dict(SOUND)
        tree["app/modules/main/main.cpp"] = ["app/modules/weighing/w.h"]
        tree["app/modules/weighing/w.h"] = ["app/modules/main/state.h"]
        tree["app/modules/main/state.h"] = []
        code, out = run(tree)
        self.assertEqual(code, 0, out)
        self.assertIn("libraries include each other: app/modules/main <-> app/modules/weighing", out)
        self.assertIn("app/modules/weighing -> app/modules/main (known)", out)
        self.assertIn("0 new library cycle includes", out)

    def test_an_include_relative_to_its_own_folder_counts(self):
        tree = dict(SOUND)
        tree["app/middleware/api/client.cpp"] = ["../../shared/utils/paths.h"]
        code, out = run(tree)
        self.assertEqual(code, 1, out)
        self.assertIn("app/middleware/api/client.cpp: includes app/shared/utils/paths.h", out)

    def test_a_module_s_views_are_included_only_inside_it(self):
        cases = [
            ("app/modules/main/ticket.cpp", "app/modules/pay/views/slip.h"),  # another module
            ("app/modules/paying/card.cpp", "app/modules/pay/views/slip.h"),  # a module whose name starts alike
            ("main.cpp", "app/modules/pay/views/slip.h"),  # the composition root
        ]
        for source, target in cases:
            with self.subTest(source=source):
                tree = dict(SOUND)
                tree[source] = [target]
                code, out = run(tree)
                self.assertEqual(code, 1, out)
                self.assertIn(f"{source}: includes {target} (the views of app/modules/pay are its own)", out)
                self.assertIn("1 includes of another module's views", out)
        code, out = run(SOUND)
        self.assertIn("0 includes of another module's views", out)

    def test_an_empty_tree_is_an_error_not_a_pass(self):
        code, out = run({})
        self.assertEqual(code, 2, out)


if __name__ == "__main__":
    unittest.main()
