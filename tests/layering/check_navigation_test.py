#!/usr/bin/env python3
"""The controller instance() check on small trees: a sound tree passes, each forbidden use is named."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from check_tree import run_check  # noqa: E402

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_navigation.py")

SOUND = {
    "app/modules/pay/controllers/pay_controller.cpp":
        '#include "app/core/i_navigator.h"\n'
        "void PayController::done() { navigator_.back(); }\n"
        "// Router::instance() is the binding's business\n"
        "/* ApiClient::instance() neither */\n"
        'const char* kText = "ShopSession::instance()";\n'
        "Clock::instance().now(); Dependencies::instance();\n",
    # Bindings and services are not controllers: they may reach the app-wide objects.
    "app/modules/pay/bindings/pay_binding.cpp": "auto& n = Router::instance();\n",
    "app/modules/pay/services/pay_service.cpp": "auto& api = ApiClient::instance();\n",
    "app/widget/message_util.cpp": "Router::instance().back();\n",
}


def run(files):
    return run_check(CHECK, files)


class ControllerInstances(unittest.TestCase):
    def test_a_sound_tree_passes(self):
        code, out = run(SOUND)
        self.assertEqual(code, 0, out)
        self.assertIn("0 instance() uses", out)

    def test_each_forbidden_use_is_named_with_its_line(self):
        cases = [
            ("app/modules/pay/controllers/pay_controller.cpp", "Router::instance().back();", "Router"),
            ("app/modules/pay/controllers/partials/final.cpp", "Router & r = Router :: instance ();", "Router"),
            ("app/modules/pay/controllers/pay_controller.h", "auto& s = ShopSession::instance();", "ShopSession"),
            ("app/modules/pay/controllers/pay_controller.cpp", "ApiClient::instance().get(u);", "ApiClient"),
            ("app/modules/pay/controllers/pay_controller.cpp", "SessionTokenSource::instance();", "SessionTokenSource"),
        ]
        for path, line, name in cases:
            with self.subTest(path=path, line=line):
                tree = dict(SOUND)
                tree[path] = tree.get(path, "") + "int x;\n" + line + "\n"
                code, out = run(tree)
                self.assertEqual(code, 1, out)
                number = tree[path].count("\n")
                self.assertIn(f"{path}:{number}: {name}::instance() in a controller: {line}", out)
                self.assertIn("1 instance() uses", out)

    def test_a_comment_that_ends_on_the_line_does_not_hide_the_use(self):
        tree = dict(SOUND)
        path = "app/modules/pay/controllers/pay_controller.cpp"
        tree[path] = "/* old */ Router::instance().push(r); // was so\n"
        code, out = run(tree)
        self.assertEqual(code, 1, out)
        self.assertIn(f"{path}:1: Router::instance()", out)


if __name__ == "__main__":
    unittest.main()
