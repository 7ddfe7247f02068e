#!/usr/bin/env python3
"""Fails when a file of one application library includes a header of another library that it does not
link, directly or through the libraries it links. All libraries compile against the same include folder,
so the compiler would not notice; the build would only link by luck. Run as:
check_link_graph.py <application folder> <library file>, where the library file (the build writes it) holds
"library <name>", then that library's "file <path relative to the folder>" and "link <library>" lines."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_include_layers import scan  # noqa: E402


def read_graph(path):
    owner, links, current = {}, {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            kind, _, value = line.strip().partition(" ")
            if kind == "library":
                current = value
                links.setdefault(current, set())
            elif kind == "file" and current:
                owner[value] = current
            elif kind == "link" and current:
                links[current].add(value)
    return owner, links


def reachable(links, start):
    seen, todo = {start}, [start]
    while todo:
        for nxt in links.get(todo.pop(), ()):
            if nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)
    return seen


def main(argv):
    if len(argv) != 3:
        print("usage: check_link_graph.py <application folder> <library file>", file=sys.stderr)
        return 2
    owner, links = read_graph(argv[2])
    if not owner:
        print(f"{argv[2]}: no library files", file=sys.stderr)
        return 2
    edges = scan(argv[1])
    bad, unowned = [], set()
    for a, b in edges:
        la, lb = owner.get(a), owner.get(b)
        if la is None or lb is None:
            unowned.update(p for p, lib in ((a, la), (b, lb)) if lib is None)
            continue
        if la != lb and lb not in reachable(links, la):
            bad.append((a, b, la, lb))
    for p in sorted(unowned):
        print(f"{p}: in no library")
    for a, b, la, lb in bad:
        print(f"{a}: includes {b}, but {la} does not link {lb}")
    print(f"{len(edges)} includes checked: {len(bad)} of a library not linked, {len(unowned)} files in no library")
    return 1 if bad or unowned else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
