#!/usr/bin/env python3
"""Checks that every folder of src/ includes only from the layers below it,
and that no files of one folder need each other round a circle.

    check_layers.py SRC --layers kit base ... app --backends kit/sdl kit/fake
                    [--objects BUILD] [--nm NM]

Layers are given lowest first; a file may include from its own folder and
from folders listed before it. The kit's backends may include only kit/ and
their own folder, and nothing else may include them. SDL's headers belong to
the SDL backend alone.

Within one folder a header and the .cpp of the same name are one part
(a.h and a.cpp are the part "a"). Parts that need each other, two of them or
more round a ring, can be neither understood nor replaced one at a time, so
every ring is a fault:
- of includes: a file of one part includes a header of the next;
- of calls, with --objects: a part's object refers to a function (or a
  variable) that the next part's object defines.
Calls are read from the objects the build compiled, with nm, rather than from
the text: the compiler has already decided which function each name means
(namespaces, overloads, a call made inside a header's inline function), which
a scan of the text could only guess. An object is tied to its source by the
depfile the compiler wrote beside it (X.o.d, whose first prerequisite is the
source). Only strong definitions count (nm's T, D, B, R, G, S): a weak one is
an inline function or a template copied into every object that uses it,
which belongs to the header defining it, and includes cover headers. A
source that this build does not compile (the browser's files in a desktop
build) is listed at the end: its calls go unchecked. An object older than its
source or a header it was built from is a fault, since its calls may be gone.

Every fault is printed on one line naming the files (FILE:LINE for an
include), and the exit code is 1 when there is any.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
COMPILED_SUFFIXES = (".cpp", ".cc")
STRONG_DEFINITIONS = set("TDBRGS")


def folder_of(relative_path):
    """The folder a file under src/ belongs to: kit/sdl for a backend file, else its first folder."""
    parts = relative_path.split("/")
    if len(parts) < 2:
        return "."
    if parts[0] == "kit" and len(parts) > 2:
        return "kit/" + parts[1]
    return parts[0]


def part_of(relative_path):
    """The part a file belongs to: its path without the suffix (screens/ranking for ranking.h and .cpp)."""
    return os.path.splitext(relative_path)[0]


def find_rings(edges):
    """Each strongly connected set of two or more parts, with one shortest ring through its first part.

    edges: {part: set of parts it needs}. Returns [(sorted members, [p0, p1, ..., p0])], sorted.
    """
    nodes = sorted(set(edges) | {b for targets in edges.values() for b in targets})
    index, low, on_stack, stack, groups = {}, {}, set(), [], []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for target in sorted(edges.get(node, ())):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for node in nodes:
        if node not in index:
            visit(node)

    rings = []
    for group in sorted(groups):
        members = set(group)
        start = group[0]
        came_from = {}
        frontier = [start]
        while frontier and start not in came_from:
            following = []
            for node in frontier:
                for target in sorted(edges.get(node, ())):
                    if target in members and target not in came_from:
                        came_from[target] = node
                        following.append(target)
            frontier = following
        ring = [start]
        node = came_from[start]
        while node != start:
            ring.append(node)
            node = came_from[node]
        ring.append(start)
        ring.reverse()
        rings.append((group, ring))
    return rings


def check_includes(src, layers, backends):
    """Faults of the layers, and the same-folder include edges {folder: {part: {part: (file, line, header)}}}."""
    rank = {name: i for i, name in enumerate(layers)}
    faults = []
    imports = set()
    within = {}
    for root, dirs, names in os.walk(src):
        dirs.sort()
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
                        a, b = part_of(relative), part_of(header)
                        if a != b:
                            within.setdefault(source, {}).setdefault(a, {}).setdefault(b, (relative, number, header))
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
    return faults, within


def include_ring_faults(within):
    faults = []
    for folder in sorted(within):
        edges = within[folder]
        for members, ring in find_rings({a: set(targets) for a, targets in edges.items()}):
            steps = []
            for a, b in zip(ring, ring[1:]):
                relative, number, header = edges[a][b]
                steps.append(f"{relative}:{number} includes {header}")
            faults.append(f"{folder}: a circle of includes among {', '.join(members)}: {'; '.join(steps)}")
    return faults


def read_depfile(path):
    """The prerequisites a compiler's depfile lists, in order (the first is the source)."""
    with open(path, encoding="utf-8", errors="replace") as text:
        joined = text.read().replace("\\\n", " ")
    first_rule = joined.split("\n", 1)[0]
    tokens = [t.replace("\\ ", " ") for t in re.findall(r"(?:\\.|[^\s\\])+", first_rule)]
    for i, token in enumerate(tokens):
        if token.endswith(":"):
            return tokens[i + 1:]
    return []


def compiled_in(source, object_path, build):
    """The folder the compiler ran in, where the depfile's relative paths start: the object's folder
    or one above it within the build (compilers run in the target's folder or the build's top);
    the first where `source` exists. "/" for an absolute `source`; None when it exists nowhere."""
    if os.path.isabs(source):
        return os.sep if os.path.exists(source) else None
    top = os.path.realpath(build)
    folder = os.path.dirname(os.path.realpath(object_path))
    while True:
        if os.path.exists(os.path.join(folder, source)):
            return folder
        if folder == top or os.path.dirname(folder) == folder:
            return None
        folder = os.path.dirname(folder)


def compiled_sources(src, build):
    """{source relative to src: [object paths]} for every object under build made from a file under src,
    and the faults of objects older than what they were made from."""
    real_src = os.path.realpath(src) + os.sep
    objects, faults = {}, []
    for root, dirs, names in os.walk(build):
        dirs.sort()
        for name in sorted(names):
            if not name.endswith(".o"):
                continue
            object_path = os.path.join(root, name)
            depfile = object_path + ".d"
            if not os.path.exists(depfile):
                continue
            prerequisites = read_depfile(depfile)
            if not prerequisites:
                continue
            folder = compiled_in(prerequisites[0], object_path, build)
            if folder is None:
                continue
            made_from = [os.path.normpath(os.path.join(folder, p)) for p in prerequisites]
            if not made_from[0].startswith(real_src):
                continue
            relative = made_from[0][len(real_src):].replace(os.sep, "/")
            objects.setdefault(relative, []).append(object_path)
            built = os.path.getmtime(object_path)
            for path in made_from:
                if path.startswith(real_src) and os.path.exists(path) and os.path.getmtime(path) > built:
                    changed = path[len(real_src):].replace(os.sep, "/")
                    faults.append(f"{relative}: its object {object_path} is older than {changed}; "
                                  "build before the check")
                    break
    return objects, faults


def symbols(nm, object_paths):
    """{object path: (strongly defined names, undefined names)}, mangled, from one run of nm."""
    listing = subprocess.run([nm, "-A", "-P", *object_paths], capture_output=True, text=True, check=True).stdout
    found = {path: (set(), set()) for path in object_paths}
    for line in listing.splitlines():
        cut = line.find(".o: ")
        if cut < 0:
            continue
        fields = line[cut + 4:].split()
        if len(fields) < 2 or line[:cut + 2] not in found:
            continue
        defined, wanted = found[line[:cut + 2]]
        name, kind = fields[0], fields[1]
        if kind == "U":
            wanted.add(name)
        elif kind in STRONG_DEFINITIONS:
            defined.add(name)
    return found


def demangled(names):
    """{mangled name: the name as the source spells it}; the mangled one where c++filt is missing."""
    names = sorted(names)
    filt = shutil.which("c++filt")
    if not filt or not names:
        return {name: name for name in names}
    out = subprocess.run([filt], input="\n".join(names) + "\n", capture_output=True, text=True).stdout.splitlines()
    return dict(zip(names, out)) if len(out) == len(names) else {name: name for name in names}


def call_ring_faults(src, build, nm, folders):
    """Faults of rings of calls within a folder, and the sources of those folders that have no object."""
    objects, faults = compiled_sources(src, build)
    if not objects:
        return [f"no object under {build} was compiled from {src}: build before the check"], []
    definer = {}
    wants = {}
    listed = symbols(nm, [path for paths in objects.values() for path in paths])
    for relative, paths in sorted(objects.items()):
        for path in paths:
            defined, wanted = listed[path]
            for name in defined:
                definer.setdefault(name, relative)
            wants.setdefault(relative, set()).update(wanted)
    within = {}
    for relative, wanted in wants.items():
        folder = folder_of(relative)
        for name in wanted:
            other = definer.get(name)
            if other is None or folder_of(other) != folder or part_of(other) == part_of(relative):
                continue
            calls = within.setdefault(folder, {}).setdefault(part_of(relative), {})
            calls.setdefault(part_of(other), set()).add((relative, name, other))
    shown = {}
    rings = []
    for folder in sorted(within):
        edges = within[folder]
        for members, ring in find_rings({a: set(targets) for a, targets in edges.items()}):
            steps = [min(edges[a][b], key=lambda step: (step[0], step[1])) for a, b in zip(ring, ring[1:])]
            shown.update({name: None for _, name, _ in steps})
            rings.append((folder, members, steps))
    names = demangled(shown)
    for folder, members, steps in rings:
        said = "; ".join(f"{a} calls {names[name]} of {b}" for a, name, b in steps)
        faults.append(f"{folder}: a circle of calls among {', '.join(members)}: {said}")
    unchecked = []
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            relative = os.path.relpath(os.path.join(root, name), src).replace(os.sep, "/")
            if name.endswith(COMPILED_SUFFIXES) and folder_of(relative) in folders and relative not in objects:
                unchecked.append(relative)
    return faults, unchecked


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("src")
    parser.add_argument("--layers", nargs="+", required=True)
    parser.add_argument("--backends", nargs="*", default=[])
    parser.add_argument("--objects", help="the build folder whose objects show the calls")
    parser.add_argument("--nm", default="nm")
    args = parser.parse_args()
    backends = set(args.backends)
    faults, within = check_includes(args.src, args.layers, backends)
    faults += include_ring_faults(within)
    unchecked = []
    if args.objects:
        call_faults, unchecked = call_ring_faults(args.src, args.objects, args.nm, set(args.layers) | backends)
        faults += call_faults
    for fault in faults:
        print(fault)
    if unchecked:
        print(f"not compiled in this build, so their calls were not read: {' '.join(unchecked)}")
    if faults:
        print(f"{len(faults)} fault(s) against the layers, lowest first: {' '.join(args.layers)}")
        return 1
    print(f"every include runs downward through: {' '.join(args.layers)}; "
          f"no files of one folder {'include or call' if args.objects else 'include'} one another round a circle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
