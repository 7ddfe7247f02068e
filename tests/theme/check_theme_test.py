#!/usr/bin/env python3
"""The theme check on small trees: it passes views that use the theme and names each literal colour and
font family of a view, but not those of the kit, of comments or of an allowed printed layout."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from check_tree import run_check  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_theme  # noqa: E402

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_theme.py")

SOUND = {
    "app/modules/pay/views/PayView.qml": """import QtQuick
import Vantora
// The header's colour was "#324C7B" before the theme had a name for it.
Rectangle {
    color: ThemeConfig.primary /* not "#FFFFFF" */
    property string hint: "tag #12 of the bill"
    Text { font.family: ThemeConfig.fontFamily; color: "white"; text: "#ABC is a code" }
}
""",
    "app/widget/Kit.qml": """import QtQuick
Rectangle { color: "#F2F4F8"; Text { font.family: "K2D" } }
""",
}


def run(files):
    return run_check(CHECK, files)


class ThemeLiterals(unittest.TestCase):
    def test_views_on_the_theme_and_the_kit_pass(self):
        code, out = run(SOUND)
        self.assertEqual(code, 0, out)
        self.assertIn("1 views, 0 literals outside the theme", out)

    def test_each_literal_of_a_view_is_named(self):
        cases = [
            ('Rectangle { color: "#324C7B" }', "colour #324C7B"),
            ("Rectangle { color: '#fff' }", "colour #fff"),
            ('Rectangle { color: x ? "#80FF6C6C" : ThemeConfig.primary }', "colour #80FF6C6C"),
            ('Text { text: "<font color=\'#E53935\'>!</font>" }', "colour #E53935"),
            ('Text { font.family: "K2D" }', "font family"),
            ("Text { font: Qt.font({ family: 'Noto Sans Myanmar' }) }", "font family"),
        ]
        for line, fault in cases:
            with self.subTest(line=line):
                files = dict(SOUND)
                files["app/shared/widgets/Box.qml"] = "import QtQuick\n" + line + "\n"
                code, out = run(files)
                self.assertEqual(code, 1, out)
                self.assertIn("app/shared/widgets/Box.qml:2: " + fault, out)
                self.assertIn("1 literals outside the theme", out)

    def test_a_printed_layout_keeps_its_listed_colours_only(self):
        with tempfile.TemporaryDirectory() as root:
            path = os.path.join(root, "Receipt.qml")
            with open(path, "w", encoding="utf-8") as f:
                f.write('Rectangle { color: "#FFFFFF"; border.color: "#000000"; Text { color: "#FF0000" } }\n')
            saved = dict(check_theme.PRINT_COLOURS)
            try:
                check_theme.PRINT_COLOURS["app/modules/pay/views/Receipt.qml"] = {"#ffffff", "#000000"}
                faults = check_theme.faults_in(path, "app/modules/pay/views/Receipt.qml")
            finally:
                check_theme.PRINT_COLOURS.clear()
                check_theme.PRINT_COLOURS.update(saved)
            self.assertEqual(faults, ["app/modules/pay/views/Receipt.qml:1: colour #FF0000 written in a view; "
                                      "use a ThemeConfig name"])


if __name__ == "__main__":
    unittest.main()
