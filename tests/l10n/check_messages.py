#!/usr/bin/env python3
"""The message table is complete: every key has its Thai and English text, and its Myanmar text unless the
key is among those whose texts are given in Thai and English only. A Thai-only text ("=th") is shown in Thai
in every language and needs neither. No text mixes Latin letters with Thai vowel or tone marks (a garbled
word), and the allow-list names only keys that really lack their Myanmar text.

Usage: check_messages.py <messages.tsv>   (no argument: the self-test on small tables)"""
import re
import sys
import tempfile
import unittest

# Texts given in Thai and English only: Myanmar shows the English text.
THAI_AND_ENGLISH_ONLY = {
    "serialPortBusy", "homeListTitle", "homeBillUnit", "homeTotalPurchaseWeight", "menuInOutWeighing",
    "menuManualWeighing", "menuInventory", "menuAccount", "menuSettings", "menuNotAvailable", "loadingPleaseWait",
    "loadingFirstTime", "storeLoadFailed", "homeScaleConnectionError", "miscCameraWasteBankNote",
    "summaryCashInDrawer", "summaryCashTopUp", "materialPopular", "keypadSearch", "homeScalePortBusyTitle",
    "homeScalePortBusyMessage",
    "secondaryCameraWaiting", "secondaryCameraAdd", "secondaryCameraPickerTitle", "secondaryCameraPickerHint",
    "secondaryCameraNoCandidate",
}

# A Latin letter directly followed by a Thai above/below vowel or tone mark.
GARBLED = re.compile("[A-Za-z][\u0e31\u0e34-\u0e3a\u0e47-\u0e4e]")


def faults(lines, allowed):
    """The faults of a table given as its lines."""
    found = []
    seen = set()
    header = False
    for number, line in enumerate(lines, 1):
        line = line.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        if not header:
            header = True
            if fields[:4] != ["key", "en", "th", "my"]:
                found.append(f"{number}: the header must be key, en, th, my")
            continue
        fields += [""] * (4 - len(fields))
        key, en, th, my = fields[:4]
        where = f"{number}: {key}"
        if key in seen:
            found.append(f"{where}: listed twice")
        seen.add(key)
        if not th.strip():
            found.append(f"{where}: no Thai text")
        if not en.strip():
            found.append(f"{where}: no English text")
        thai_only = en == "=th"
        if not thai_only and not my.strip() and key not in allowed:
            found.append(f"{where}: no Myanmar text (nor in the Thai-and-English-only list)")
        if key in allowed and (thai_only or my.strip()):
            found.append(f"{where}: in the Thai-and-English-only list but has its Myanmar text")
        for lang, text in (("en", en), ("th", th), ("my", my)):
            if GARBLED.search(text):
                found.append(f"{where}: {lang} text mixes Latin letters with Thai marks: {text!r}")
    for key in sorted(allowed - seen):
        found.append(f"{key}: in the Thai-and-English-only list but not in the table")
    return found


class SmallTables(unittest.TestCase):
    HEAD = "key\ten\tth\tmy\n"

    def check(self, rows, allowed=frozenset()):
        return faults((self.HEAD + rows).splitlines(True), set(allowed))

    def test_a_complete_table_passes(self):
        self.assertEqual(self.check("a\tOK\tตกลง\tအိုကေ\nb\t=th\tปิด\n# note\n\nc\tList\tรายการ\t\n", {"c"}), [])

    def test_each_missing_text_is_named(self):
        cases = [("a\t\tตกลง\tအိုကေ\n", "a: no English text"), ("a\tOK\t\tအိုကေ\n", "a: no Thai text"),
                 ("a\tOK\tตกลง\t\n", "a: no Myanmar text"), ("a\tOK\tตกลง\n", "a: no Myanmar text")]
        for rows, fault in cases:
            with self.subTest(rows=rows):
                found = self.check(rows)
                self.assertEqual(len(found), 1, found)
                self.assertIn(fault, found[0])

    def test_the_allow_list_stays_true(self):
        self.assertIn("has its Myanmar text", self.check("a\tOK\tตกลง\tအိုကေ\n", {"a"})[0])
        self.assertIn("not in the table", self.check("a\tOK\tตกลง\tအိုကေ\n", {"gone"})[0])

    def test_a_garbled_word_is_named(self):
        found = self.check("a\t=th\tใช้งาน Vantorั Store\n")
        self.assertEqual(len(found), 1, found)
        self.assertIn("mixes Latin letters with Thai marks", found[0])
        self.assertEqual(self.check("a\t=th\tใช้งาน Vantora Store\n"), [])


if __name__ == "__main__":
    if len(sys.argv) == 1:
        unittest.main()
    with open(sys.argv[1], encoding="utf-8") as table:
        problems = faults(table.readlines(), THAI_AND_ENGLISH_ONLY)
    for problem in problems:
        print(problem)
    print(f"{len(problems)} faults")
    sys.exit(1 if problems else 0)
