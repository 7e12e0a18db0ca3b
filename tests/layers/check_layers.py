#!/usr/bin/env python3
"""Checks that every folder of src/ includes only from the layers below it.

    check_layers.py SRC --layers kit base ... app --backends kit/sdl kit/fake

Layers are given lowest first; a file may include from its own folder and
from folders listed before it. The kit's backends may include only kit/ and
their own folder, and nothing else may include them. SDL's headers belong to
the SDL backend alone. Every fault is printed as FILE:LINE: what is wrong,
and the exit code is 1 when there is any.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


def folder_of(relative_path):
    """The folder a file under src/ belongs to: kit/sdl for a backend file, else its first folder."""
    parts = relative_path.split("/")
    if len(parts) < 2:
        return "."
    if parts[0] == "kit" and len(parts) > 2:
        return "kit/" + parts[1]
    return parts[0]


def check(src, layers, backends):
    rank = {name: i for i, name in enumerate(layers)}
    faults = []
    imports = set()
    for root, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(root, name)
            relative = os.path.relpath(path, src).replace(os.sep, "/")
            source = folder_of(relative)
            if source not in rank and source not in backends:
                faults.append(f"{relative}:1: folder {source} is in no layer; add it to the table of layers")
                continue
            with open(path, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    quote, header = match.groups()
                    where = f"{relative}:{number}"
                    if quote == "<":
                        if header.startswith("SDL") and source != "kit/sdl":
                            faults.append(f"{where}: includes <{header}>; only kit/sdl may use SDL")
                        continue
                    target = folder_of(header)
                    if target == source:
                        continue
                    imports.add((source, target))
                    if target not in rank and target not in backends:
                        faults.append(f"{where}: includes {header} from {target}, which is in no layer")
                    elif target in backends:
                        faults.append(f"{where}: includes {header}; nothing includes a kit backend")
                    elif source in backends:
                        if target != "kit":
                            faults.append(f"{where}: includes {header}; a kit backend includes only kit/")
                    elif rank[target] > rank[source]:
                        faults.append(f"{where}: {source} includes {header} from the higher layer {target}")
    for a, b in sorted(imports):
        if a < b and (b, a) in imports:
            faults.append(f"{a} and {b} include each other")
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("src")
    parser.add_argument("--layers", nargs="+", required=True)
    parser.add_argument("--backends", nargs="*", default=[])
    args = parser.parse_args()
    faults = check(args.src, args.layers, set(args.backends))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layers, lowest first: {' '.join(args.layers)}")
        return 1
    print(f"every include runs downward through: {' '.join(args.layers)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
