#!/usr/bin/env python3
"""Checks the #include edges between the folders of the tree.

Fails on:
  (a) a file outside every gui/ folder that includes a header of a gui/ folder;
  (b) a file of foundation/ that includes a header of another folder;
  (c) an edge between two folders that scripts/layers.txt does not list.
It also fails on a listed edge that no file uses unless it is marked "expected", and on a
line of the list without a reason. It prints the ten heaviest header closures of the folders
(the headers a header brings with it, counted in lines of the tree's own headers).

Usage: check-layers.py [--root DIR] [--layers FILE] [--heaviest N]
"""

import argparse
import os
import re
import subprocess
import sys

# Folders whose edges are checked; tests/, bench/ and scripts/ may include any folder.
FOLDERS = ("foundation", "uikit", "model", "language", "engine", "results", "graphics", "checks", "app",
           "plugins")
EXTENSIONS = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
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


def folder_of(path):
    first = path.split("/", 1)[0]
    return first if first in FOLDERS else None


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
    edges = {}
    for number, line in enumerate(open(path, encoding="utf-8").read().splitlines(), 1):
        text = line.strip()
        if not text or text.startswith("#"):
            continue
        m = EDGE.match(text)
        if not m:
            errors.append(f"{shown}:{number}: not an edge \"<from> -> <to>: <reason>\": {text}")
            continue
        source, target, reason = m.group(1), m.group(2), m.group(3).strip()
        expected = reason.startswith("expected:")
        if expected:
            reason = reason[len("expected:"):].strip()
        if source not in FOLDERS or target not in FOLDERS or source == target:
            errors.append(f"{shown}:{number}: unknown folder or self edge: {text}")
        elif not reason:
            errors.append(f"{shown}:{number}: the edge {source} -> {target} gives no reason")
        elif source == "foundation":
            errors.append(f"{shown}:{number}: foundation/ includes no other folder: {text}")
        elif (source, target) in edges:
            errors.append(f"{shown}:{number}: the edge {source} -> {target} is listed twice")
        else:
            edges[(source, target)] = expected
    return edges


def heaviest_closures(root, files, includes, count):
    lines = {}
    every = [f for f in files if f.endswith((".h", ".hpp"))]
    for h in every:
        lines[h] = len(read_lines(root, h))
    headers = [h for h in every if folder_of(h)]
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
    allowed = read_layers(layers, shown, errors)
    files = source_files(root)
    known = set(files)
    includes = {}
    used = {}
    for path in files:
        source = folder_of(path)
        for number, line in enumerate(read_lines(root, path), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target_path = resolve(m.group(1), path, known)
            if target_path is None:
                continue
            includes.setdefault(path, []).append(target_path)
            where = f"{path}:{number}: #include \"{m.group(1)}\""
            if in_gui(target_path) and not in_gui(path):
                errors.append(f"{where}: a file outside gui/ includes a gui/ header")
            target = folder_of(target_path)
            if source is None or target is None or source == target:
                continue
            used.setdefault((source, target), where)
            if source == "foundation":
                errors.append(f"{where}: foundation/ includes no other folder")
            elif (source, target) not in allowed:
                errors.append(f"{where}: the edge {source} -> {target} is not listed in {shown}")

    for (source, target), expected in sorted(allowed.items()):
        if not expected and (source, target) not in used:
            errors.append(f"{shown}: the edge {source} -> {target} is used by no file: "
                          "mark it \"expected:\" or take it out")
        elif expected and (source, target) in used:
            print(f"note: the expected edge {source} -> {target} is now used ({used[(source, target)]}): "
                  "drop its \"expected:\" mark")

    if args.heaviest > 0:
        print(f"The {args.heaviest} heaviest header closures (lines of the tree's headers, headers):")
        for weight, count, header in heaviest_closures(root, files, includes, args.heaviest):
            print(f"  {weight:6d} {count:4d}  {header}")

    for e in errors:
        print("error: " + e)
    if errors:
        print(f"check-layers: {len(errors)} error(s)")
        return 1
    print(f"check-layers: {len(files)} files, {len(used)} folder edges, all listed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
