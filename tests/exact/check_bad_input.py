#!/usr/bin/env python3
"""Bad numbers for the exact queries, from outside: each gets one line on
standard error and exit status 1, the numbers around it are answered, and
memory stays bounded: a 10 MB line, a 1 GB line without a line end, the
largest texts the limits allow (they must be answered), and a stream of
malformed texts of every kind.

    check_bad_input.py CLI
"""
import json
import os
import subprocess
import sys
import threading

sys.set_int_max_str_digits(0)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run(arguments, data):
    """Feeds data (bytes, or a generator of chunks) and returns stdout, stderr, status and the peak RSS in KB."""
    process = subprocess.Popen([sys.argv[1]] + arguments, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, env=dict(os.environ, LC_ALL="C"))
    outputs = {}

    def collect(name, stream):
        outputs[name] = stream.read()

    readers = [threading.Thread(target=collect, args=(n, s))
               for n, s in (("out", process.stdout), ("err", process.stderr))]
    for reader in readers:
        reader.start()
    for chunk in ([data] if isinstance(data, bytes) else data):
        process.stdin.write(chunk)
    process.stdin.close()
    _, status, usage = os.wait4(process.pid, 0)
    for reader in readers:
        reader.join()
    return outputs["out"], outputs["err"], os.waitstatus_to_exitcode(status), usage.ru_maxrss


# The sanitizers' shadow memory and quarantine raise a program's peak several
# times over; their build says by how much the bounds below are widened.
MEMORY_SCALE = int(os.environ.get("RATIONARY_MEMORY_SCALE", "1"))


def main():
    # A 10 MB line between two good ones, in every query.
    for query in (["--best"], ["--best", "--all"], ["--convergents"], ["--semiconvergents"], ["--exact"],
                  ["--tolerance=1e-3"], ["--grid=16"]):
        data = b"1/3\n" + b"7" * (10 << 20) + b"\n0.5\n"
        out, err, status, _ = run(query + ["--format=json"], data)
        answers = [json.loads(line) for line in out.decode().splitlines()]
        if len(answers) != 3 or answers[1].get("error") != "not a number: longer than 10000 characters":
            fail("%s: 10 MB line: %s" % (query, [a.get("error") for a in answers]))
        if answers[0]["number"] != "1/3" or answers[2]["number"] != "1/2":
            fail("%s: the good lines around the 10 MB line were not answered" % query)
        if status != 1 or err.decode().count("\n") != 1 or "longer than 10000 characters" not in err.decode():
            fail("%s: 10 MB line: status %d, stderr %r" % (query, status, err[:300]))

    # 1 GB without a line end: refused, in bounded memory.
    chunk = b"1" * (1 << 20)
    out, err, status, peak = run(["--best"], (chunk for _ in range(1024)))
    if status != 1 or out or err.decode().count("\n") != 1:
        fail("1 GB line: status %d, stdout %r, stderr %r" % (status, out[:100], err[:300]))
    if peak > 64 * 1024 * MEMORY_SCALE:
        fail("1 GB line: %d KB of memory" % peak)

    # The largest values the limits allow are answered, in bounded time.
    largest = [b"9" * 10000, b"0." + b"0" * 9990 + b"1e-10000", b"1" * 5000 + b"e10000",
               b"[1; " + b", ".join([b"999999999"] * 900) + b"]", b"0.(" + b"9" * 9000 + b"8)"]
    for query in (["--best", "--max-den=" + "9" * 50], ["--convergents", "--max-den=" + "9" * 50],
                  ["--semiconvergents", "--max-den=1000"], ["--exact", "--max-den=" + "9" * 50],
                  ["--best", "--all", "--max-den=1000"], ["--tolerance=1e-9000"], ["--grid=" + "7" * 60]):
        out, err, status, peak = run(query + ["--format=json"], b"\n".join(largest) + b"\n")
        answers = [json.loads(line) for line in out.decode().splitlines()]
        if status != 0 or len(answers) != len(largest) or any("error" in a for a in answers):
            fail("%s: largest values: status %d, %s" % (query, status, err[:300]))
        if peak > 256 * 1024 * MEMORY_SCALE:
            fail("%s: largest values: %d KB of memory" % (query, peak))

    # Lists cut at 10,000 rows against values of 30,000 and 40,000 bits, each
    # row's figures rounded at that size: the rows once cost a power of ten
    # of the value's size several times each, seconds per number.
    long_lists = [b"10e-9199", b"0." + b"0" * 1990 + b"4e-10000"]
    for query in (["--semiconvergents"], ["--best", "--all", "--above"]):
        out, err, status, peak = run(query + ["--max-den=1" + "0" * 18, "--format=json"],
                                     b"\n".join(long_lists) + b"\n")
        answers = [json.loads(line) for line in out.decode().splitlines()]
        if status != 1 or len(answers) != len(long_lists) or err.decode().count("\n") != len(long_lists):
            fail("%s: long lists: status %d, %d answers, stderr %r" % (query, status, len(answers), err[:300]))
        for answer in answers:
            if len(answer["fractions"]) != 10000 or not answer.get("error", "").startswith("the list is cut after"):
                fail("%s: long list of %r: %d fractions, %s" % (query, answer["input"][:20], len(answer["fractions"]),
                                                              answer.get("error")))
        if peak > 256 * 1024 * MEMORY_SCALE:
            fail("%s: long lists: %d KB of memory" % (query, peak))

    # Malformed texts of every kind: one message each, nothing on standard
    # output but the good line's answer, exit status 1. (1/-2, 1.5/2 and --5
    # are expressions, read as -1/2, 3/4 and 5.)
    bad = ["", " ", "-", "+", ".", ",", "1.2.3", "1,2,3", "1e", "1e+", "e5", "1(2)", "0.1(", "0.1()", "0.1(2",
           "0.1(2)3", "1/", "/2", "1/0", "0/0", "[", "[]", "[1", "[1;", "[1; 0]", "[1; 2,]",
           "[1, 2]", "[1; -2]", "1e999999999", "1e-99999999999999999999", "abc", "12abc", "3 4", "2^^3", "\x01",
           "\xc3\xa9", "1\x7f", "١٢"]
    data = ("\n".join(bad) + "\n0.25\n").encode()
    out, err, status, _ = run(["--best", "--format=json"], data)
    answers = [json.loads(line) for line in out.decode().splitlines()]
    if len(answers) != len(bad) + 1 or status != 1:
        fail("malformed: %d answers for %d lines, status %d" % (len(answers), len(bad) + 1, status))
    for text, answer in zip(bad, answers):
        if not answer.get("error", "").startswith("not a number: ") or answer["fractions"]:
            fail("malformed %r: %s" % (text, answer))
    if answers[-1].get("number") != "1/4" or "error" in answers[-1]:
        fail("malformed: the good line after them: %s" % answers[-1])
    if err.decode().count("\n") != len(bad):
        fail("malformed: %d messages for %d bad lines" % (err.decode().count("\n"), len(bad)))
    print("ok")


if __name__ == "__main__":
    main()
