#!/usr/bin/env python3
"""The screen-module check on small trees: a screen including another screen fails, a module without
bindings/ may be included, a known pair passes and is reported, a known pair that is gone fails."""
import importlib.util
import contextlib
import io
import os
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_screen_modules.py")
spec = importlib.util.spec_from_file_location("check_screen_modules", CHECK)
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)


def run(files, known):
    """Writes `files` ({path under app/modules: [included paths]}) and a bindings/ folder for each screen,
    runs the check with `known` as its allow-list."""
    with tempfile.TemporaryDirectory() as root:
        for path, includes in files.items():
            full = os.path.join(root, "app", "modules", path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write("#pragma once\n")
                for target in includes:
                    f.write(f'#include "{target}"\n')
        saved = dict(check.KNOWN)
        check.KNOWN.clear()
        check.KNOWN.update(known)
        try:
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                code = check.main(["check", root])
        finally:
            check.KNOWN.clear()
            check.KNOWN.update(saved)
        return code, out.getvalue()


SOUND = {
    "home/bindings/home_binding.cpp": ["app/modules/home/controllers/home.h", "app/modules/session/shop.h"],
    "home/controllers/home.h": ["app/modules/car/models/car.h"],
    "pay/bindings/pay_binding.cpp": ["app/modules/pay/controllers/pay.h"],
    "pay/controllers/pay.h": ["app/modules/session/shop.h", "app/modules/car/models/car.h"],
    "session/shop.h": ["app/modules/car/models/car.h"],  # no bindings/: not a screen
    "car/models/car.h": [],
}


class ScreenModules(unittest.TestCase):
    def test_a_tree_where_screens_read_only_shared_modules_passes(self):
        code, out = run(SOUND, {})
        self.assertEqual(code, 0, out)
        self.assertIn("2 screen modules, 0 new screen includes, 0 stale known pairs", out)

    def test_a_screen_including_another_screen_fails_and_names_each_file(self):
        cases = [
            ("pay/controllers/pay.cpp", "app/modules/home/controllers/home.h", "home"),
            ("pay/bindings/pay_binding.cpp", "app/modules/home/models/entry.h", "home"),
            ("home/controllers/home.cpp", "app/modules/pay/controllers/pay.h", "pay"),
        ]
        for source, target, module in cases:
            with self.subTest(source=source):
                tree = dict(SOUND)
                tree[source] = tree.get(source, []) + [target]
                code, out = run(tree, {})
                self.assertEqual(code, 1, out)
                self.assertIn(f"{source}: includes a header of the screen module {module}", out)
                self.assertIn("1 new screen includes", out)

    def test_a_known_pair_passes_and_is_reported_with_its_reason(self):
        tree = dict(SOUND)
        tree["pay/controllers/pay.cpp"] = ["app/modules/home/controllers/home.h"]
        code, out = run(tree, {("pay", "home"): "pays from the home"})
        self.assertEqual(code, 0, out)
        self.assertIn("known: pay -> home: pays from the home", out)

    def test_a_known_pair_that_no_longer_occurs_fails(self):
        code, out = run(SOUND, {("pay", "home"): "pays from the home"})
        self.assertEqual(code, 1, out)
        self.assertIn("known pair no longer found, remove it: pay -> home", out)

    def test_a_tree_without_screens_is_an_error_not_a_pass(self):
        code, out = run({"car/models/car.h": []}, {})
        self.assertEqual(code, 2, out)


if __name__ == "__main__":
    unittest.main()
