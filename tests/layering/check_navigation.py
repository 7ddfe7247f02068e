#!/usr/bin/env python3
"""Fails when a controller of a screen module (a file under app/modules/<m>/controllers/) reaches for an
app-wide object through its `instance()`: the router, the shop session, the API client or the token source.
Controllers get them by constructor (the navigator as `INavigator&`), so that a test can give a recorder
or a fake. Comments and string literals do not count. Prints each use as path:line: text."""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from cpp_text import strip_comments_and_strings  # noqa: E402

# The classes whose instance() a controller must not call.
FORBIDDEN = ["Router", "ShopSession", "ApiClient", "SessionTokenSource"]
USE = re.compile(r"\b(" + "|".join(FORBIDDEN) + r")\s*::\s*instance\s*\(")
CONTROLLERS = re.compile(r"^app/modules/[^/]+/controllers/")
SOURCES = (".h", ".cpp")


def uses(root):
    found = []
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            if not CONTROLLERS.match(rel):
                continue
            with open(path, encoding="utf-8") as f:
                text = f.read()
            lines = text.splitlines()
            for number, line in enumerate(strip_comments_and_strings(text).splitlines(), 1):
                for match in USE.finditer(line):
                    found.append((rel, number, match.group(1), lines[number - 1].strip()))
    return sorted(found)


def main(argv):
    if len(argv) != 2:
        print("usage: check_navigation.py <application folder>", file=sys.stderr)
        return 2
    found = uses(argv[1])
    for rel, number, name, text in found:
        print(f"{rel}:{number}: {name}::instance() in a controller: {text}")
    print(f"{len(found)} instance() uses of {', '.join(FORBIDDEN)} in controllers")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
