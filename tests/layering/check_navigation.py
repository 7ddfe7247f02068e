#!/usr/bin/env python3
"""Fails when a controller of a screen module (a file under app/modules/<m>/controllers/) reaches for an
app-wide object through its `instance()`: the router, the shop session, the API client or the token source.
Controllers get them by constructor (the navigator as `INavigator&`), so that a test can give a recorder
or a fake. Comments and string literals do not count.
Fails too on a route written as a string in C++ under app/: a literal that spells a name of
app/core/route_names.h (a menu table, a comparison), or a "/..." literal handed to a navigator call.
C++ names a route by its `routes::k...` constant. Prints each finding as path:line: text."""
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
ROUTE_NAMES = "app/core/route_names.h"
NAME = re.compile(r'QStringLiteral\(\s*"(/[^"]*)"\s*\)')
# A navigator call and the route-like literal it is handed.
NAVIGATION = re.compile(r"\b(toNamed|push|replace|replaceAll|off|offAll|popUntil|removeUntilAndPush)\s*\(")
ROUTE_LIKE = re.compile(r"^/[A-Za-z][\w\-/]*$")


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


def route_names(root):
    """The names the route header defines; "/" alone is left out, it is also every path's separator."""
    path = os.path.join(root, ROUTE_NAMES)
    if not os.path.exists(path):
        return set()
    with open(path, encoding="utf-8") as f:
        return {name for name in NAME.findall(f.read()) if name != "/"}


def literals(original, stripped):
    """The string literals of a line as (column, text): the stripper keeps their quotes and columns."""
    for match in re.finditer(r'"( *)"', stripped):
        yield match.start(), original[match.start() + 1:match.end() - 1]


def route_literals(root):
    names = route_names(root)
    found = []
    app = os.path.join(root, "app")
    for folder, _, files in os.walk(app):
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            if rel == ROUTE_NAMES:
                continue
            with open(path, encoding="utf-8") as f:
                text = f.read()
            lines = text.splitlines()
            for number, line in enumerate(strip_comments_and_strings(text).splitlines(), 1):
                original = lines[number - 1]
                calls = [m.end() for m in NAVIGATION.finditer(line)]
                for column, literal in literals(original, line):
                    if literal in names:
                        found.append((rel, number, literal, original.strip()))
                    elif ROUTE_LIKE.match(literal) and any(column >= at for at in calls):
                        found.append((rel, number, literal, original.strip()))
    return sorted(found)


def main(argv):
    if len(argv) != 2:
        print("usage: check_navigation.py <application folder>", file=sys.stderr)
        return 2
    found = uses(argv[1])
    for rel, number, name, text in found:
        print(f"{rel}:{number}: {name}::instance() in a controller: {text}")
    print(f"{len(found)} instance() uses of {', '.join(FORBIDDEN)} in controllers")
    written = route_literals(argv[1])
    for rel, number, literal, text in written:
        print(f'{rel}:{number}: route "{literal}" written as a string: {text}')
    print(f"{len(written)} routes written as strings")
    return 1 if found or written else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
