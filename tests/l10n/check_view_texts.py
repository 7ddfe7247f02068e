#!/usr/bin/env python3
"""No view writes an English label of its own: the texts a screen shows come from the message table, the
controllers (which give all three languages) or the data. The few Latin texts the screens show in every
language are listed here.

Usage: check_view_texts.py <application folder>   (no argument: the self-test)"""
import os
import re
import sys
import unittest

# Shown as they stand in every language: the default-device badge, a language's own name, the scale
# stand-in's caption, the bill format's heading of the tracking code.
SAME_IN_EVERY_LANGUAGE = {"Main", "English", "Scale Kit 2", "QR Code Tracking"}

SHOWN = re.compile(r'\b(text|title|placeholderText|hintText|label|caption|subtitle)\s*:\s*(.*)$')
LITERAL = re.compile(r'(===|!==|==|!=)?\s*"((?:[^"\\]|\\.)*)"')
WORD = re.compile(r"[A-Za-z]{2,}")
THAI_OR_MYANMAR = re.compile("[\u0e00-\u0e7f\u1000-\u109f]")
ACRONYM = re.compile(r"^[A-Z]{2,4}$")


def is_label(compared, literal):
    """A Latin word shown as it stands: not a value compared with, a colour, markup, a Thai text or a mark
    such as "LAN" or "USB"."""
    if compared or not WORD.search(literal) or literal in SAME_IN_EVERY_LANGUAGE:
        return False
    if literal.startswith("#") or "<" in literal or THAI_OR_MYANMAR.search(literal) or ACRONYM.match(literal):
        return False
    return not re.fullmatch(r"(\\u[0-9A-Fa-f]{4})+", literal)


def faults_in(text, name="view.qml"):
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        code = line.split("//", 1)[0]
        match = SHOWN.search(code)
        if not match:
            continue
        for compared, literal in LITERAL.findall(match.group(2)):
            if is_label(compared, literal):
                found.append(f"{name}:{number}: the label {literal!r} is written in the view")
    return found


def faults(root):
    found = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(".") and d != "node_modules"]
        for file in sorted(files):
            if file.endswith(".qml"):
                path = os.path.join(folder, file)
                with open(path, encoding="utf-8") as f:
                    found += faults_in(f.read(), os.path.relpath(path, root))
    return found


class SmallViews(unittest.TestCase):
    def test_english_labels_are_named(self):
        cases = [('text: "Cancel"', 1), ('title: ok ? "ยืนยัน" : "Confirm"', 1), ('text: "Main"', 0),
                 ('text: Localizations.local.txtOk', 0), ('text: "ตกลง"', 0), ('text: "12.50"', 0),
                 ('// text: "Cancel"', 0), ('objectName: "cancelButton"', 0), ('font.family: "K2D"', 0),
                 ('text: kind === "tool" ? "เครื่องชั่ง" : "Scale"', 1), ('text: type === "Ethernet" ? "LAN" : "USB"', 0),
                 ('text: "\\u25CF"', 0), ('text: "#FF6C6C"', 0), ('text: "หมายเหตุจาก QC"', 0)]
        for line, count in cases:
            with self.subTest(line=line):
                self.assertEqual(len(faults_in(line)), count, faults_in(line))


if __name__ == "__main__":
    if len(sys.argv) == 1:
        unittest.main()
    problems = faults(sys.argv[1])
    for problem in problems:
        print(problem)
    print(f"{len(problems)} faults")
    sys.exit(1 if problems else 0)
