#!/usr/bin/env python3
"""Fails when a source file of the application includes a header of a higher layer, or when folders below
the modules include each other in a cycle. Layers, lowest first: core (with config and helper),
middleware (with the printer connectors), the message catalogue, shared, the stored-language services,
widgets, modules, and the composition root (routes and the start-up files). The static libraries (a layer
folder, or one feature module each) include one another in no cycle either, except the known ones of
KNOWN_LIBRARY_CYCLES, which are reported on every run; a new include that closes a cycle fails. A module's
views/ folder is its own: no file outside the module includes it (what several modules draw with lives in
app/shared or app/widget)."""
import os
import re
import sys

# (rank, folder prefix). The longest matching prefix decides; a file under none of them is an error.
LAYERS = [
    (0, "app/core/"), (0, "app/config/"), (0, "app/helper/"),
    (1, "app/middleware/"), (1, "printer_connection/"),
    (2, "l10n/"),
    (3, "app/shared/"),
    (4, "service/"),
    (5, "app/widget/"),
    (6, "app/modules/"),
    (7, "app/routes/"), (7, ""),
]
MODULES = 6
NAMES = {0: "core", 1: "middleware", 2: "l10n", 3: "shared", 4: "service", 5: "widget", 6: "modules", 7: "root"}
# Includes between libraries that may lie on a cycle (each library linking the other). None today: keep it so.
KNOWN_LIBRARY_CYCLES = set()
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def rank(path):
    best = None
    for r, prefix in LAYERS:
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[1])):
            best = (r, prefix)
    return best[0]


def group(path):
    # The folder whose cycles count: app/<layer>/<part> (app/modules/user, app/shared/utils), else the top folder.
    parts = path.split("/")
    if parts[0] == "app" and len(parts) > 3:
        return "/".join(parts[:3])
    if len(parts) > 1:
        return "/".join(parts[:-1]) if parts[0] == "app" else parts[0]
    return "."


def library(path):
    """The static library a file is built into: app/<layer>, app/modules/<module>, a top folder, or the root."""
    parts = path.split("/")
    if parts[0] == "app" and len(parts) > 3 and parts[1] == "modules":
        return "/".join(parts[:3])
    if parts[0] == "app" and len(parts) > 2:
        return "/".join(parts[:2])
    return parts[0] if len(parts) > 1 else "."


def scan(root):
    """Every (file, included file) pair whose target lies in the tree, paths relative to root."""
    edges = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                text = f.read()
            for target in INCLUDE.findall(text):
                here = os.path.normpath(os.path.join(os.path.dirname(path), target)).replace(os.sep, "/")
                if os.path.exists(os.path.join(root, target)):
                    edges.append((path, os.path.normpath(target).replace(os.sep, "/")))
                elif os.path.exists(os.path.join(root, here)):
                    edges.append((path, here))
                elif target.startswith("l10n/"):  # the generated catalogue lives in the build folder
                    edges.append((path, target))
    return edges


def upward(edges):
    return [(a, b) for a, b in edges if rank(b) > rank(a)]


def foreign_views(edges):
    """Includes of a header under app/modules/<m>/views/ from a file outside app/modules/<m>/."""
    out = []
    for a, b in edges:
        parts = b.split("/")
        if len(parts) > 4 and parts[0] == "app" and parts[1] == "modules" and parts[3] == "views":
            if not a.startswith("/".join(parts[:3]) + "/"):
                out.append((a, b))
    return out


def cycles(edges, key=None, below_modules=True):
    """Strongly connected sets of two or more folders (Tarjan), with one include per step. By default the
    folders below the modules; with key, the groups that key gives for every file."""
    graph, witness = {}, {}
    key = key or group
    for a, b in edges:
        ga, gb = key(a), key(b)
        if ga != gb and (not below_modules or (rank(a) < MODULES and rank(b) < MODULES)):
            graph.setdefault(ga, set()).add(gb)
            graph.setdefault(gb, set())
            witness.setdefault((ga, gb), f"{a} -> {b}")
    index, low, stack, on, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            scc = []
            while True:
                w = stack.pop()
                on.discard(w)
                scc.append(w)
                if w == v:
                    break
            if len(scc) > 1:
                found.append(sorted(scc))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return [(scc, [((a, b), witness[(a, b)]) for a in scc for b in scc if (a, b) in witness]) for scc in found]


def library_cycles(edges, known=KNOWN_LIBRARY_CYCLES):
    """Cycles between the static libraries: [(libraries, [(pair, witness, known)])]."""
    loops = cycles(edges, key=library, below_modules=False)
    return [(scc, [(pair, w, pair in known) for pair, w in steps]) for scc, steps in loops]


def main(argv):
    # --known A,B (repeatable) stands in for the list above: the check's own tests bring their trees' cycles.
    known = set()
    while len(argv) > 3 and argv[1] == "--known":
        known.add(tuple(argv[2].split(",", 1)))
        argv = argv[:1] + argv[3:]
    if len(argv) != 2:
        print("usage: check_include_layers.py [--known A,B ...] <application folder>", file=sys.stderr)
        return 2
    edges = scan(argv[1])
    if not edges:
        print(f"no includes found under {argv[1]}", file=sys.stderr)
        return 2
    bad = upward(edges)
    for a, b in bad:
        print(f"{a}: includes {b} ({NAMES[rank(a)]} must not include {NAMES[rank(b)]})")
    foreign = foreign_views(edges)
    for a, b in foreign:
        print(f"{a}: includes {b} (the views of {'/'.join(b.split('/')[:3])} are its own)")
    loops = cycles(edges)
    for scc, witnesses in loops:
        print("folders include each other: " + " <-> ".join(scc))
        for _, w in witnesses:
            print("  " + w)
    new = 0
    for scc, steps in library_cycles(edges, known or KNOWN_LIBRARY_CYCLES):
        print("libraries include each other: " + " <-> ".join(scc))
        for (a, b), w, known in steps:
            print(f"  {a} -> {b} ({'known' if known else 'NEW'}): {w}")
            new += not known
    print(f"{len(edges)} includes checked: {len(bad)} upward, {len(loops)} cycles, {new} new library cycle includes, "
          f"{len(foreign)} includes of another module's views")
    return 1 if bad or loops or new or foreign else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
