#!/usr/bin/env python3
"""Runs check_units on a small tree for each case below and checks its
verdict, and that a failure names the circle, so that a check that no longer
sees includes (a pattern, a path spelt differently) shows here."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_units  # noqa: E402

# (the circles the check must name, the tree: file -> the files it includes)
CASES = [
    # a source includes its own header, and a chain of units: no circle
    ([], {'a/x.h': [], 'a/x.cpp': ['a/x.h', 'a/y.h'], 'a/y.h': [], 'a/y.cpp': ['a/y.h', 'a/z.h'], 'a/z.h': []}),
    # two units of one folder, each source including the other's header
    ([['a/x', 'a/y', 'a/x']], {'a/x.h': [], 'a/x.cpp': ['a/x.h', 'a/y.h'], 'a/y.h': [], 'a/y.cpp': ['a/y.h', 'a/x.h']}),
    # through a third unit, and across folders
    ([['a/x', 'b/y', 'c/z', 'a/x']],
     {'a/x.h': ['b/y.h'], 'b/y.h': [], 'b/y.cpp': ['c/z.h'], 'c/z.h': [], 'c/z.cpp': ['a/x.h']}),
    # headers alone that include each other
    ([['a/x', 'a/y', 'a/x']], {'a/x.h': ['a/y.h'], 'a/y.h': ['a/x.h']}),
    # an include of a file that is not in the tree (a system or toolkit header) is no unit
    ([], {'a/x.h': ['QWidget'], 'a/x.cpp': ['a/x.h', 'windows.h']}),
    # a header-only interface that two units include, one of which implements it
    ([], {'a/backend.h': [], 'a/forms.h': ['a/backend.h'], 'a/forms.cpp': ['a/forms.h'], 'b/peer.cpp': ['a/backend.h']}),
    # two separate circles are both named
    ([['a/p', 'a/q', 'a/p'], ['b/r', 'b/s', 'b/r']],
     {'a/p.h': ['a/q.h'], 'a/q.h': ['a/p.h'], 'b/r.h': ['b/s.h'], 'b/s.h': ['b/r.h']}),
]


def main():
    failures = 0
    for expected, tree in CASES:
        with tempfile.TemporaryDirectory() as root:
            for name, includes in tree.items():
                os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
                with open(os.path.join(root, name), 'w', encoding='utf-8') as source:
                    source.write('// fixture\n' + ''.join(f'#include "{include}"\n' for include in includes))
            found = check_units.circles(check_units.units(root, ['.']))
        if sorted(found) != sorted(expected):
            print(f'FAIL: {sorted(tree)}: expected the circles {expected}, found {found}', file=sys.stderr)
            failures += 1
    if failures:
        print(f'{failures} case(s) failed', file=sys.stderr)
        return 1
    print('all cases as expected')
    return 0


if __name__ == '__main__':
    sys.exit(main())
