#!/usr/bin/env python3
"""Views take their colours and fonts from the theme (ThemeConfig): a hex colour or a font family written
in a .qml file outside app/widget is a fault, but for the fixed colours of printed layouts listed below.

usage: check_theme.py <application folder>
"""
import os
import re
import sys

# Files under these folders keep their literals: the kit draws the theme's own parts.
EXEMPT_FOLDERS = ("app/widget/",)

# Printed layouts keep fixed colours whatever the theme is (paper is white, ink is black):
# {path under the application folder: {literal, ...}}. Each entry says why.
PRINT_COLOURS = {
}

COLOUR = re.compile(r"""(["'])#(?:[0-9A-Fa-f]{3}|[0-9A-Fa-f]{4}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})\1""")
FAMILY = re.compile(r"""\bfamily\s*:\s*["']""")


def code_of(line, in_block):
    """The line without its comments (// to the end, /* ... */), strings kept; and whether a block comment
    is still open at its end."""
    out = []
    i = 0
    quote = None
    while i < len(line):
        c = line[i]
        if in_block:
            if line.startswith("*/", i):
                in_block = False
                i += 2
            else:
                i += 1
            continue
        if quote:
            out.append(c)
            if c == "\\" and i + 1 < len(line):
                out.append(line[i + 1])
                i += 2
                continue
            if c == quote:
                quote = None
            i += 1
            continue
        if line.startswith("//", i):
            break
        if line.startswith("/*", i):
            in_block = True
            i += 2
            continue
        if c in "\"'`":
            quote = c
        out.append(c)
        i += 1
    return "".join(out), in_block


def faults_in(path, rel):
    allowed = PRINT_COLOURS.get(rel, set())
    faults = []
    in_block = False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            code, in_block = code_of(line.rstrip("\n"), in_block)
            for m in COLOUR.finditer(code):
                literal = m.group(0)[1:-1]
                if literal.upper() not in {a.upper() for a in allowed}:
                    faults.append(f"{rel}:{number}: colour {literal} written in a view; use a ThemeConfig name")
            if FAMILY.search(code):
                faults.append(f"{rel}:{number}: font family written in a view; use ThemeConfig.fontFamily")
    return faults


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = argv[1]
    faults = []
    files = 0
    for folder, dirs, names in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(names):
            if not name.endswith(".qml"):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            if rel.startswith(EXEMPT_FOLDERS):
                continue
            files += 1
            faults.extend(faults_in(path, rel))
    for fault in faults:
        print(fault)
    print(f"{files} views, {len(faults)} literals outside the theme")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
