#!/usr/bin/env python3
"""Fails when a source file (.cpp, .h, .qml, .svg) lies in a folder but in none of the build's lists.
Nothing globs the sources, so a file that no CMakeLists.txt names would silently not be built, tested or
shipped. Run as: check_listed.py <folder> <list file> [<folder> <list file> ...]; a list file holds one
absolute path a line (the build writes it)."""
import os
import sys

KINDS = (".cpp", ".h", ".qml", ".svg")
SKIP = {"node_modules"}


def unlisted(folder, listed):
    """Files under folder with a source suffix that are not in listed (absolute paths), sorted."""
    missing = []
    for here, dirs, files in os.walk(folder):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and d not in SKIP)
        for name in sorted(files):
            if name.endswith(KINDS):
                path = os.path.realpath(os.path.join(here, name))
                if path not in listed:
                    missing.append(os.path.relpath(path, os.path.realpath(folder)))
    return missing


def read_list(path):
    with open(path, encoding="utf-8") as f:
        return {os.path.realpath(line.strip()) for line in f if line.strip()}


def main(argv):
    args = argv[1:]
    if not args or len(args) % 2:
        print("usage: check_listed.py <folder> <list file> [<folder> <list file> ...]", file=sys.stderr)
        return 2
    bad = 0
    for folder, list_file in zip(args[::2], args[1::2]):
        listed = read_list(list_file)
        if not listed:
            print(f"{list_file}: the list is empty", file=sys.stderr)
            return 2
        missing = unlisted(folder, listed)
        for m in missing:
            print(f"{os.path.join(os.path.basename(os.path.normpath(folder)), m)}: in no CMakeLists.txt list")
        print(f"{folder}: {len(listed)} listed, {len(missing)} unlisted")
        bad += len(missing)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
