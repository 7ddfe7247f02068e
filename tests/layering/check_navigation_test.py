#!/usr/bin/env python3
"""The navigation check on small trees: a sound tree passes, each forbidden instance() use and each route
written as a string is named with its line."""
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
    "app/core/route_names.h":
        'inline const QString kRoot = QStringLiteral("/");\n'
        'inline const QString kMain = QStringLiteral("/main");\n'
        'inline const QString kStore = QStringLiteral("/store");\n',
    # Routes by their constants; paths of files and of the server are not routes; "/" alone joins paths.
    "app/modules/pay/controllers/pay_menu.cpp":
        "entries.push_back(entry(routes::kStore, l.txtStore()));\n"
        "navigator_.removeUntilAndPush({routes::kMain}, routes::kStore);\n"
        'request.path = QStringLiteral("/kivra/pay/methods");\n'
        'folder.replace(QStringLiteral("/"), QStringLiteral("_"));\n'
        "// menu of \"/store\" and \"/main\"\n",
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


class RoutesWrittenAsStrings(unittest.TestCase):
    def test_each_written_route_is_named_with_its_line(self):
        cases = [
            # a menu table row, under a module and in shared code
            ("app/modules/pay/controllers/pay_menu.cpp", '{QStringLiteral("/store"), l.txtStore(), true},', "/store"),
            ("app/shared/services/sign_out.cpp", 'const QString login = QStringLiteral("/main");', "/main"),
            # a comparison with a known route
            ("app/modules/pay/controllers/pay_controller.cpp", 'if (key == QLatin1String("/main")) return;', "/main"),
            # a plain character array holding a known route
            ("app/modules/pay/models/pay_route.h", 'inline constexpr char kPayRoute[] = "/store";', "/store"),
            # a route the header does not know yet, handed to the navigator
            ("app/modules/pay/controllers/pay_controller.cpp", 'navigator_.push(QStringLiteral("/pay-detail"), v);',
             "/pay-detail"),
            ("app/modules/pay/controllers/pay_controller.cpp", 'auto t = navigator().toNamed("/qc-list");', "/qc-list"),
            ("app/modules/pay/bindings/pay_binding.cpp", 'router.popUntil({QStringLiteral("/weigh")});', "/weigh"),
        ]
        for path, line, route in cases:
            with self.subTest(path=path, line=line):
                tree = dict(SOUND)
                tree[path] = tree.get(path, "") + "int x;\n" + line + "\n"
                code, out = run(tree)
                self.assertEqual(code, 1, out)
                number = tree[path].count("\n")
                self.assertIn(f'{path}:{number}: route "{route}" written as a string: {line}', out)
                self.assertIn("1 routes written as strings", out)

    def test_the_route_header_itself_and_the_views_may_spell_routes(self):
        tree = dict(SOUND)
        tree["app/modules/pay/views/PayView.qml"] = 'Router.push("/store")\n'
        code, out = run(tree)
        self.assertEqual(code, 0, out)
        self.assertIn("0 routes written as strings", out)


if __name__ == "__main__":
    unittest.main()
