#!/usr/bin/env python3
"""Fails on two coroutine shapes in the sources (.cpp/.h under the given folder):

- a lambda with captures written inside a co_await expression, e.g. `co_await run([this] { ... });`.
  g++ 12 destroys such a closure twice when the coroutine suspends in that expression. Make the awaited
  thing first (`auto running = run([this] { ... }); co_await running;`).
- a coroutine started with launch(...) that takes a parameter by reference: the launch returns at the
  first suspension, and whatever the reference named may be gone when the body goes on. Take it by value.

- a ControllerTask body that checks a lifetime guard it took itself (`if (!guard) co_return;`): every await
  of such a body is guarded already, so the check is dead code. A guard that a callback of the body
  captures, or that a local struct keeps to tidy up, is checked where it is needed and passes.

Prints one line per finding (file:line: what) and the counts; the exit status is 1 when anything is found.
"""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from cpp_text import strip_comments_and_strings  # noqa: E402

TASK_TYPES = r"(?:QCoro::Task|ControllerTask|Task)"


def line_of(text, pos):
    return text.count("\n", 0, pos) + 1


def matching(text, pos, open_c, close_c):
    """Index of the bracket that closes the one at `pos`, or -1."""
    depth = 0
    for j in range(pos, len(text)):
        if text[j] == open_c:
            depth += 1
        elif text[j] == close_c:
            depth -= 1
            if depth == 0:
                return j
    return -1


def expression_end(text, start):
    """End of the expression that starts at `start`: the first `;` or unmatched `)`/`}` at depth 0."""
    depth = 0
    for j in range(start, len(text)):
        c = text[j]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                return j
            depth -= 1
        elif c == ";" and depth == 0:
            return j
    return len(text)


LAMBDA_BEFORE = set("(,={:?") | {""}


def capturing_lambdas(text, start, end):
    """Positions of lambda introducers with captures in text[start:end]."""
    found = []
    j = start
    while j < end:
        if text[j] == "[":
            close = matching(text, j, "[", "]")
            if close < 0 or close > end:
                break
            before = text[start:j].rstrip()
            prev = before[-1:] if before else ""
            after = text[close + 1:end].lstrip()
            inside = text[j + 1:close].strip()
            introducer = (prev in LAMBDA_BEFORE or before.endswith("co_await") or before.endswith("return")) and \
                re.match(r"(\(|\{|mutable\b|->|noexcept\b|<)", after)
            if introducer and inside and not inside.startswith("["):
                found.append(j)
            j = close + 1
        else:
            j += 1
    return found


def lambda_findings(path, text):
    findings = []
    for m in re.finditer(r"\bco_await\b", text):
        end = expression_end(text, m.end())
        for pos in capturing_lambdas(text, m.end(), end):
            findings.append((path, line_of(text, pos), "a capturing lambda inside a co_await expression"))
    return findings


DECL = re.compile(r"\b" + TASK_TYPES + r"\s*<[^;{}()]*?>\s+(?:[A-Za-z_]\w*::)*([A-Za-z_]\w*)\s*\(")
DECL_VOID = re.compile(r"\b" + TASK_TYPES + r"(?:\s*<\s*>)?\s+(?:[A-Za-z_]\w*::)*([A-Za-z_]\w*)\s*\(")
LAUNCH = re.compile(r"\blaunch\s*\(\s*(?:[A-Za-z_]\w*\s*(?:\.|->|::)\s*)*([A-Za-z_]\w*)\s*\(")
QUALIFIERS = re.compile(r"\s*(?:const|noexcept|override|final|mutable|&&|&)\b\s*|\s*(?:&&|&)\s*")
COROUTINE_WORDS = re.compile(r"\bco_(?:await|return|yield)\b")


def parameter_count(params):
    """How many parameters (or arguments) a list holds, at the top level of its brackets."""
    depth = 0
    count = 0
    seen = False
    for c in params:
        if c in "<([{":
            depth += 1
        elif c in ">)]}":
            depth -= 1
        if c == "," and depth == 0:
            count += 1
        elif not c.isspace():
            seen = True
    return count + 1 if seen and params.strip() not in ("", "void") else 0


def reference_parameters(params):
    """The parameters that bind temporaries: `const T&` and `T&&`. A plain `T&` names an object the caller
    keeps (a service), so it is no temporary that dies with the launching expression."""
    out = []
    depth = 0
    current = ""
    for c in params + ",":
        if c in "<([":
            depth += 1
        elif c in ">)]":
            depth -= 1
        if c == "," and depth == 0:
            p = current.strip().split("=")[0].strip()
            flat = re.sub(r"<[^<>]*>", "", re.sub(r"<[^<>]*>", "", p))
            if "&&" in flat or (re.search(r"\bconst\b", flat) and "&" in flat):
                out.append(p)
            current = ""
        else:
            current += c
    return out


def body_after(text, close):
    """The body of the function whose parameter list closes at `close`, or None for a declaration."""
    j = close + 1
    while True:
        while j < len(text) and text[j].isspace():
            j += 1
        m = QUALIFIERS.match(text, j)
        if not m or m.end() == j:
            break
        j = m.end()
    if j < len(text) and text[j] == "{":
        end = matching(text, j, "{", "}")
        return text[j:end] if end > 0 else text[j:]
    return None


def coroutine_definitions(text):
    """(name, line, reference parameters) of every defined coroutine (a body with co_await/co_return)."""
    decls = []
    seen = set()
    for regex in (DECL, DECL_VOID):
        for m in regex.finditer(text):
            open_paren = m.end() - 1
            if open_paren in seen:
                continue
            seen.add(open_paren)
            close = matching(text, open_paren, "(", ")")
            if close < 0:
                continue
            body = body_after(text, close)
            if body is None or not COROUTINE_WORDS.search(body):
                continue
            params = text[open_paren + 1:close]
            decls.append((m.group(1), line_of(text, m.start()), reference_parameters(params), parameter_count(params)))
    return decls


CONTROLLER_TASK_DECL = re.compile(r"\bControllerTask\s*(?:<[^;{}()]*?>)?\s+(?:[A-Za-z_]\w*::)*([A-Za-z_]\w*)\s*\(")
GUARD_LOCAL = re.compile(r"\bLifetimeGuard\s+([A-Za-z_]\w*)\s*(?:=|\{|\()")


def lambda_bodies(body):
    """(start, end) of the bodies of the capturing lambdas in `body`."""
    ranges = []
    for pos in capturing_lambdas(body, 0, len(body)):
        opening = body.find("{", matching(body, pos, "[", "]"))
        if opening > 0:
            ranges.append((opening, matching(body, opening, "{", "}")))
    return ranges


def guard_findings(path, text):
    """A check of a lifetime guard that a ControllerTask body took itself, outside its callbacks."""
    findings = []
    for m in CONTROLLER_TASK_DECL.finditer(text):
        close = matching(text, m.end() - 1, "(", ")")
        if close < 0:
            continue
        body = body_after(text, close)
        if body is None:
            continue
        start = text.index(body, close)
        callbacks = lambda_bodies(body)
        for g in GUARD_LOCAL.finditer(body):
            before = body[:g.start()]
            if before.count("{") - before.count("}") != 1:
                continue  # a member of a local struct, or a local of a lambda
            name = re.escape(g.group(1))
            for c in re.finditer(r"\bif\s*\(", body[g.end():]):
                at = g.end() + c.end() - 1
                condition = body[at:matching(body, at, "(", ")")]
                if not re.search(r"\b" + name + r"\b", condition):
                    continue
                if any(a < at < b for a, b in callbacks):
                    continue
                findings.append((path, line_of(text, start + at),
                                 f"a lifetime guard checked in the controller task {m.group(1)} (its awaits are guarded)"))
    return findings


def group_of(rel):
    """A launch is matched first with the coroutines of its own module (app/modules/<m>) or folder."""
    parts = rel.split("/")
    if len(parts) >= 3 and parts[0] == "app" and parts[1] == "modules":
        return "/".join(parts[:3])
    return os.path.dirname(rel)


def scan(root):
    files = {}
    for dirpath, _, names in os.walk(root):
        for name in names:
            if name.endswith((".cpp", ".h")):
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as f:
                    files[rel] = strip_comments_and_strings(f.read())
    findings = []
    defined = {}  # name -> [(group, rel, line, refs)]
    for rel, text in sorted(files.items()):
        findings += lambda_findings(rel, text)
        findings += guard_findings(rel, text)
        for name, line, refs, count in coroutine_definitions(text):
            defined.setdefault(name, []).append((group_of(rel), rel, line, refs, count))
    for rel, text in sorted(files.items()):
        for m in LAUNCH.finditer(text):
            candidates = defined.get(m.group(1), [])
            # A coroutine of the same name that takes another number of parameters is another function.
            close = matching(text, m.end() - 1, "(", ")")
            if close > 0:
                arity = parameter_count(text[m.end():close])
                candidates = [c for c in candidates if c[4] == arity] or candidates
            own = [c for c in candidates if c[0] == group_of(rel)]
            for _, def_rel, def_line, refs, _count in own or candidates:
                if refs:
                    findings.append((rel, line_of(text, m.start()),
                                     f"launch of {m.group(1)} ({def_rel}:{def_line}), which takes a reference: "
                                     + "; ".join(refs)))
                    break
    return files, sorted(set(findings))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", help="the source folder (application/)")
    args = parser.parse_args()
    files, findings = scan(args.root)
    for path, line, what in findings:
        print(f"{path}:{line}: {what}")
    print(f"coroutine shapes: {len(files)} files, {len(findings)} findings")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
