#!/usr/bin/env python3
"""check_units.py ROOT [FOLDER...]

Fails, naming the circle, when units depend on each other, directly or
through others. A unit is a source and its header (a/b.cpp with a/b.h); it
depends on every unit whose header one of its files includes by a quoted
path from ROOT ("vcl/common/forms.h"). Only the folders given (all of ROOT
by default) are read; build trees and .git are passed over.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = ('.h', '.hpp', '.cpp', '.cc')


def units(root, folders):
    """{unit: set of units it includes}, a unit named by its path without the extension."""
    graph = {}
    for folder in folders:
        for directory, subdirectories, files in os.walk(os.path.join(root, folder)):
            subdirectories[:] = sorted(d for d in subdirectories if not d.startswith('build') and d != '.git')
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(directory, name)
                unit = os.path.splitext(os.path.relpath(path, root))[0]
                edges = graph.setdefault(unit, set())
                with open(path, encoding='utf-8', errors='replace') as source:
                    for line in source:
                        match = INCLUDE.match(line)
                        if match and os.path.isfile(os.path.join(root, match.group(1))):
                            target = os.path.splitext(os.path.normpath(match.group(1)))[0]
                            if target != unit:
                                edges.add(target)
    return graph


def circles(graph):
    """Each circle once, as the list of its units, found by a depth-first walk."""
    found, seen = [], set()
    state = {}  # unit -> 'open' while on the path, 'done' after

    def walk(unit, path):
        state[unit] = 'open'
        path.append(unit)
        for target in sorted(graph.get(unit, ())):
            if state.get(target) == 'open':
                circle = path[path.index(target):]
                key = frozenset(circle)
                if key not in seen:
                    seen.add(key)
                    found.append(circle + [target])
            elif target not in state:
                walk(target, path)
        path.pop()
        state[unit] = 'done'

    for unit in sorted(graph):
        if unit not in state:
            walk(unit, [])
    return found


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = argv[1]
    folders = [f for f in argv[2:] if os.path.isdir(os.path.join(root, f))] or ['.']
    found = circles(units(root, folders))
    for circle in found:
        print('units depend on each other: ' + ' -> '.join(circle), file=sys.stderr)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
