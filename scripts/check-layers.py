#!/usr/bin/env python3
"""Checks the #include edges between the folders of the tree against their order.

scripts/layers.txt gives the folders in order, lowest first ("<level> <folder>: <what it holds and
why it sits there>"; folders of one level stand side by side), then the allowed edges
("<from> -> <to>: <reason>"), each from a folder to one below it. The check fails on:
  (a) a file outside every gui/ folder that includes a header of a gui/ folder;
  (b) an include from a folder to one above it or beside it;
  (c) an include down the order along an edge that the list does not give;
  (d) a cycle in the graph of the folders' edges;
  (e) a folder of sources that stands nowhere in the order.
It also fails on a listed edge that no file uses unless it is marked "expected", on an edge of the
list that does not go down the order, and on a line without a reason. It prints the order checked
and the ten heaviest header closures of the folders (the headers a header brings with it, counted
in lines of the tree's own headers).

Usage: check-layers.py [--root DIR] [--layers FILE] [--heaviest N]
"""

import argparse
import os
import re
import subprocess
import sys

# Top-level folders free of the order: they may include any folder.
FREE = ("tests", "bench", "scripts", "fuzz")
EXTENSIONS = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
FOLDER = re.compile(r"^(\d+)\s+([A-Za-z_]+)\s*:\s*(.*)$")
EDGE = re.compile(r"^([A-Za-z_]+)\s*->\s*([A-Za-z_]+)\s*:\s*(.*)$")


def source_files(root):
    """The tracked (and new, not ignored) sources under root; every source when root is no git tree."""
    try:
        top = subprocess.run(["git", "-C", root, "rev-parse", "--show-toplevel"], capture_output=True,
                             text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        top = None
    if top and os.path.realpath(top) == os.path.realpath(root):
        out = subprocess.run(["git", "-C", root, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                             capture_output=True, text=True, check=True).stdout
        names = [n for n in out.split("\0") if n]
    else:
        names = []
        for folder, dirs, files in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith(".") and not d.startswith("build")]
            for f in files:
                names.append(os.path.relpath(os.path.join(folder, f), root).replace(os.sep, "/"))
    return sorted(n for n in names if n.endswith(EXTENSIONS) and os.path.isfile(os.path.join(root, n)))


def top_of(path):
    parts = path.split("/", 1)
    return parts[0] if len(parts) > 1 else None


def in_gui(path):
    return "gui" in path.split("/")[:-1]


def read_lines(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return f.read().splitlines()


def resolve(include, path, known):
    """The tree file an include names: beside the includer, from the root, or from tests/."""
    candidates = [os.path.normpath(os.path.join(os.path.dirname(path), include)).replace(os.sep, "/"), include,
                  "tests/" + include]
    for c in candidates:
        if c in known:
            return c
    return None


def read_layers(path, shown, errors):
    """The folders' levels and the allowed edges (value: marked expected)."""
    levels = {}
    edges = {}
    pending = []
    for number, line in enumerate(open(path, encoding="utf-8").read().splitlines(), 1):
        text = line.strip()
        if not text or text.startswith("#"):
            continue
        f = FOLDER.match(text)
        if f:
            level, folder, reason = int(f.group(1)), f.group(2), f.group(3).strip()
            if folder in levels:
                errors.append(f"{shown}:{number}: the folder {folder} stands twice in the order")
            elif not reason:
                errors.append(f"{shown}:{number}: the folder {folder} gives no reason for its place")
            else:
                levels[folder] = level
            continue
        m = EDGE.match(text)
        if not m:
            errors.append(f"{shown}:{number}: neither a folder \"<level> <folder>: <reason>\" nor an edge "
                          f"\"<from> -> <to>: <reason>\": {text}")
            continue
        pending.append((number, text, m.group(1), m.group(2), m.group(3).strip()))
    for number, text, source, target, reason in pending:
        expected = reason.startswith("expected:")
        if expected:
            reason = reason[len("expected:"):].strip()
        if source not in levels or target not in levels or source == target:
            errors.append(f"{shown}:{number}: unknown folder or self edge: {text}")
        elif not reason:
            errors.append(f"{shown}:{number}: the edge {source} -> {target} gives no reason")
        elif levels[target] >= levels[source]:
            errors.append(f"{shown}:{number}: the edge {source} -> {target} does not go down the order: {text}")
        elif (source, target) in edges:
            errors.append(f"{shown}:{number}: the edge {source} -> {target} is listed twice")
        else:
            edges[(source, target)] = expected
    return levels, edges


def order_text(levels):
    by_level = {}
    for folder, level in levels.items():
        by_level.setdefault(level, []).append(folder)
    return " < ".join(" | ".join(by_level[l]) for l in sorted(by_level))


def find_cycle(edges):
    """One cycle of the folder graph as a list of folders (first repeated last), or None."""
    graph = {}
    for source, target in edges:
        graph.setdefault(source, []).append(target)
    state = {}
    stack = []

    def visit(n):
        state[n] = 1
        stack.append(n)
        for m in sorted(graph.get(n, ())):
            if state.get(m) == 1:
                return stack[stack.index(m):] + [m]
            if m not in state:
                found = visit(m)
                if found:
                    return found
        stack.pop()
        state[n] = 2
        return None

    for n in sorted(graph):
        if n not in state:
            found = visit(n)
            if found:
                return found
    return None


def heaviest_closures(root, files, includes, count, levels):
    lines = {}
    every = [f for f in files if f.endswith((".h", ".hpp"))]
    for h in every:
        lines[h] = len(read_lines(root, h))
    headers = [h for h in every if top_of(h) in levels]
    memo = {}

    def closure(h, stack):
        if h in memo:
            return memo[h]
        result = {h}
        stack.add(h)
        for inc in includes.get(h, ()):
            if inc in lines and inc not in stack:
                result |= closure(inc, stack)
        stack.discard(h)
        memo[h] = result
        return result

    weights = []
    for h in headers:
        c = closure(h, set())
        weights.append((sum(lines[x] for x in c), len(c), h))
    weights.sort(key=lambda w: (-w[0], w[2]))
    return weights[:count]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Checks the include edges between the folders.")
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--layers", default=None, help="the list of allowed edges (root/scripts/layers.txt)")
    parser.add_argument("--heaviest", type=int, default=10)
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    layers = args.layers or os.path.join(root, "scripts", "layers.txt")

    shown = os.path.relpath(layers, root)
    errors = []
    levels, allowed = read_layers(layers, shown, errors)
    files = source_files(root)
    known = set(files)
    includes = {}
    used = {}
    unplaced = {}
    for path in files:
        top = top_of(path)
        source = top if top in levels else None
        if top and top not in levels and top not in FREE:
            unplaced.setdefault(top, path)
        for number, line in enumerate(read_lines(root, path), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target_path = resolve(m.group(1), path, known)
            if target_path is None:
                continue
            includes.setdefault(path, []).append(target_path)
            where = f"{path}:{number} includes {m.group(1)}"
            if in_gui(target_path) and not in_gui(path):
                errors.append(f"{where}: a file outside gui/ includes a gui/ header")
            t = top_of(target_path)
            target = t if t in levels else None
            if source is None or target is None or source == target:
                continue
            used.setdefault((source, target), where)
            if levels[target] > levels[source]:
                errors.append(f"{where}: {source} may not use {target} (it sits below it)")
            elif levels[target] == levels[source]:
                errors.append(f"{where}: {source} may not use {target} (they stand side by side)")
            elif (source, target) not in allowed:
                errors.append(f"{where}: the edge {source} -> {target} is not listed in {shown}")

    for top, path in sorted(unplaced.items()):
        errors.append(f"{path}: the folder {top} holds sources but stands nowhere in the order of {shown}")
    cycle = find_cycle(used)
    if cycle:
        errors.append("the folders form a cycle: " + " -> ".join(cycle))
    for (source, target), expected in sorted(allowed.items()):
        if not expected and (source, target) not in used:
            errors.append(f"{shown}: the edge {source} -> {target} is used by no file: "
                          "mark it \"expected:\" or take it out")
        elif expected and (source, target) in used:
            print(f"note: the expected edge {source} -> {target} is now used ({used[(source, target)]}): "
                  "drop its \"expected:\" mark")

    print("The order checked, lowest first: " + order_text(levels))
    if args.heaviest > 0:
        print(f"The {args.heaviest} heaviest header closures (lines of the tree's headers, headers):")
        for weight, count, header in heaviest_closures(root, files, includes, args.heaviest, levels):
            print(f"  {weight:6d} {count:4d}  {header}")

    for e in errors:
        print("error: " + e)
    if errors:
        print(f"check-layers: {len(errors)} error(s)")
        return 1
    print(f"check-layers: {len(files)} files, {len(used)} folder edges, all listed and down the order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
