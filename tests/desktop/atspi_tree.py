#!/usr/bin/python3
"""The program's accessibility tree as a screen reader reads it over AT-SPI.

    atspi_tree.py main|about

main: the main window is a frame named "Rationary" holding the entry
("Number"), the three lists with their names and descriptions and the four
buttons with their captions. about: besides the frame, a window of the
program named "Rationary" that shows the About text. Prints the tree it read;
exits 1 with the reason when it does not hold what it should.
"""
import sys
import time

import pyatspi

WINDOW_ROLES = {pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT, pyatspi.ROLE_WINDOW}


def walk(node, depth=0, out=None):
    if out is None:
        out = []
    try:
        out.append((depth, node.getRoleName(), node.name or "", node.description or "", node))
        for child in node:
            if child is not None:
                walk(child, depth + 1, out)
    except Exception as error:  # a node that went away while it was read
        out.append((depth, "?", str(error), "", None))
    return out


def program():
    """The program's application node, once its window is in the tree."""
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            try:
                windows = [w for w in app if w is not None and w.name == "Rationary"]
            except Exception:
                continue
            if windows:
                return app
        time.sleep(0.2)
    return None


def main():
    mode = sys.argv[1]
    app = program()
    if app is None:
        print("no application with a window named Rationary on the accessibility bus")
        return 1
    nodes = walk(app)
    for depth, role, name, description, _ in nodes:
        print("  " * depth + f"{role} '{name}'" + (f" ({description})" if description else ""))
    problems = []
    windows = [(role, name, node) for depth, role, name, _, node in nodes if depth == 1]
    frames = [node for role, name, node in windows if node.getRole() == pyatspi.ROLE_FRAME and name == "Rationary"]
    if len(frames) != 1:
        problems.append(f"the main window is not one frame named Rationary: {[(r, n) for r, n, _ in windows]}")
    else:
        inside = walk(frames[0])
        have = {(role, name) for _, role, name, _, _ in inside}
        wanted = [("text", "Number"), ("text", "Fractions"), ("text", "Error ratios"), ("text", "Values"),
                  ("push button", "Find"), ("push button", "Cancel"), ("push button", "Exit"),
                  ("push button", "About"), ("label", "Number:")]
        for role, name in wanted:
            if (role, name) not in have:
                problems.append(f"the main window holds no {role} named '{name}'")
        described = {name: description for _, role, name, description, _ in inside if role == "text"}
        for name, word in (("Number", "number"), ("Fractions", "fraction"), ("Error ratios", "error"),
                           ("Values", "value")):
            if word not in described.get(name, "").lower():
                problems.append(f"the list or entry '{name}' has no description about its {word}s")
    if mode == "about":
        boxes = [(role, node) for role, name, node in windows
                 if node.getRole() in WINDOW_ROLES and name == "Rationary" and node not in frames]
        if not boxes:
            problems.append("no second window named Rationary: the About box is not announced as a window")
        else:
            role, box = boxes[0]
            texts = " ".join(name for _, _, name, _, _ in walk(box))
            if "rationary.example.org" not in texts:
                problems.append(f"the About window ({role}) does not show the About text: {texts}")
            print(f"About box: {role}")
    for problem in problems:
        print("FAIL:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
