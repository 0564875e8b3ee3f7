#!/usr/bin/env python3
"""Runs the command lines of a table file and compares what each prints on
standard output and standard error, and its exit status, with the table.

    run_table.py PROGRAM TABLE

A case in the table:

    === what the case shows
    $ [NAME=VALUE]... rationary-cli ARGUMENT...    (split as a shell would)
    < a line of standard input                     (one per line, "\\n" added)
    <! Python expression giving bytes or str       (appended as it is)
    > a line of expected standard output
    >! Python expression giving a line of standard output
    >*                                              (the rest of standard output is not checked)
    2> a line of expected standard error
    2>! Python expression giving a line of standard error
    ? exit status

In "<", ">" and "2>" lines \\t, \\r, \\\\ and \\xHH stand for a tab, a carriage
return, a backslash and the byte HH. Every case runs with LC_ALL=C unless it
sets LC_ALL itself; lines starting with "#" outside a case's expectations
are comments.
"""
import os
import re
import shlex
import subprocess
import sys

ESCAPE = re.compile(rb"\\(t|r|\\|x[0-9A-Fa-f]{2})")


def unescape(text):
    def one(match):
        code = match.group(1)
        if code == b"t":
            return b"\t"
        if code == b"r":
            return b"\r"
        if code == b"\\":
            return b"\\"
        return bytes([int(code[1:], 16)])

    return ESCAPE.sub(one, text.encode("utf-8"))


def as_bytes(value):
    return value.encode("utf-8") if isinstance(value, str) else value


class Case:
    def __init__(self, name, line_number):
        self.name = name
        self.line_number = line_number
        self.command = None
        self.stdin = b""
        self.stdout = b""
        self.stdout_open = False
        self.stderr = b""
        self.status = None


def read_table(path):
    cases = []
    case = None
    with open(path, encoding="utf-8") as table:
        for number, raw in enumerate(table, 1):
            line = raw.rstrip("\n")
            if line.startswith("=== "):
                case = Case(line[4:], number)
                cases.append(case)
                continue
            if not line.strip() or line.startswith("#"):
                continue
            if case is None:
                sys.exit(f"{path}:{number}: a case starts with '=== '")
            tag, _, rest = line.partition(" ")
            if tag == "$":
                case.command = shlex.split(rest)
            elif tag == "<":
                case.stdin += unescape(rest) + b"\n"
            elif tag == "<!":
                case.stdin += as_bytes(eval(rest))
            elif tag == ">":
                case.stdout += unescape(rest) + b"\n"
            elif tag == ">!":
                case.stdout += as_bytes(eval(rest)) + b"\n"
            elif tag == ">*":
                case.stdout_open = True
            elif tag == "2>":
                case.stderr += unescape(rest) + b"\n"
            elif tag == "2>!":
                case.stderr += as_bytes(eval(rest)) + b"\n"
            elif tag == "?":
                case.status = int(rest)
            else:
                sys.exit(f"{path}:{number}: unknown line {line!r}")
    for case in cases:
        if case.command is None or case.status is None:
            sys.exit(f"{path}:{case.line_number}: case {case.name!r} needs a '$' line and a '?' line")
    return cases


def run(program, case):
    environment = dict(os.environ)
    environment["LC_ALL"] = "C"
    environment.pop("LANG", None)
    environment.pop("LC_NUMERIC", None)
    words = list(case.command)
    while words and re.fullmatch(r"[A-Z_]+=.*", words[0]):
        name, _, value = words.pop(0).partition("=")
        environment[name] = value
    if not words or words[0] != "rationary-cli":
        sys.exit(f"case {case.name!r}: the command must be rationary-cli")
    result = subprocess.run([program] + words[1:], input=case.stdin, capture_output=True,
                            env=environment, timeout=120)
    return result


def show(data):
    text = data.decode("utf-8", "backslashreplace")
    return "".join("    | " + line + "\n" for line in text.split("\n"))


def main():
    program, table = sys.argv[1], sys.argv[2]
    failures = 0
    cases = read_table(table)
    for case in cases:
        result = run(program, case)
        problems = []
        if case.stdout_open:
            if not result.stdout.startswith(case.stdout):
                problems.append(f"standard output does not start with\n{show(case.stdout)}but is\n{show(result.stdout)}")
        elif result.stdout != case.stdout:
            problems.append(f"standard output should be\n{show(case.stdout)}but is\n{show(result.stdout)}")
        if result.stderr != case.stderr:
            problems.append(f"standard error should be\n{show(case.stderr)}but is\n{show(result.stderr)}")
        if result.returncode != case.status:
            problems.append(f"exit status should be {case.status} but is {result.returncode}")
        if problems:
            failures += 1
            print(f"FAIL {table}:{case.line_number}: {case.name}\n  $ {shlex.join(case.command)}")
            for problem in problems:
                print("  " + problem)
        else:
            print(f"ok   {case.name}")
    print(f"{len(cases) - failures} of {len(cases)} cases pass")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
