#!/usr/bin/env python3
"""rationary-cli --jobs=N against --jobs=1: on a seeded corpus of good and
refused lines, in every format and query, the same bytes on standard output
and standard error and the same exit status, byte for byte; also with both
outputs in one file (a message keeps its place among the rows), with the
numbers of the command line around standard input, with standard output a
full disk, and with the input arriving in pieces through a pipe.

    check_jobs.py PROGRAM [quick]

quick: fewer modes and thread counts, for a slow build (ThreadSanitizer).
"""
import os
import random
import subprocess
import sys
import tempfile
import threading
import time

PROGRAM = None

# Window lists and exact queries, over the formats and modifiers.
MODES = [
    [],
    ["--format=tsv"],
    ["--format=csv", "--cf"],
    ["--format=json"],
    ["--lenient"],
    ["--format=tsv", "--max-den=1000", "--no-header"],
    ["--format=json", "--decimal-separator=,"],
    ["--best"],
    ["--best", "--all", "--max-den=1000", "--format=json"],
    ["--convergents", "--format=csv"],
    ["--semiconvergents", "--max-den=100", "--mixed"],
    ["--tolerance=0.5%", "--format=tsv", "--above"],
    ["--grid=16", "--below"],
    ["--exact", "--format=json"],
    ["--exact", "--max-den=500"],
]
QUICK_MODES = [[], ["--format=json"], ["--best", "--all", "--max-den=1000"], ["--exact", "--format=tsv"]]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def environment():
    env = dict(os.environ)
    env["LC_ALL"] = "C"
    env.pop("LANG", None)
    return env


def decimal(rng):
    text = str(rng.randrange(10 ** rng.randrange(1, 7)))
    places = rng.randrange(0, 16)
    if places:
        text += rng.choice(".,") + "".join(rng.choice("0123456789") for _ in range(places))
    return text


def corpus(rng, count, refused_first=0):
    """Lines of the window's syntax, of the exact syntax and of neither; a
    few too large for the window, longer than its 999 characters or than
    the exact syntax's 10000, with a carriage return or bytes that are not
    UTF-8."""
    def refused():
        return rng.choice([b"abc", b"", b" 2.5", b"1.2.3", b"--", b"\xff\xfe1", b"2\x1b[31m", b"1e20001",
                           b"1//2", b"7" * 1200])

    lines = [refused() for _ in range(refused_first)]
    for _ in range(count):
        kind = rng.randrange(20)
        if kind < 11:
            line = decimal(rng).encode()
        elif kind == 11:
            line = f"{rng.randrange(1, 10 ** 6)}/{rng.randrange(1, 10 ** 6)}".encode()
        elif kind == 12:
            line = f"[{rng.randrange(5)}; {rng.randrange(1, 30)}, {rng.randrange(1, 30)}]".encode()
        elif kind == 13:
            line = f"0.{rng.randrange(100)}({rng.randrange(1, 1000)})".encode()
        elif kind == 14:
            line = f"-{decimal(rng)}e-{rng.randrange(1, 9)}".encode()
        elif kind == 15:
            line = rng.choice([b"9" * 999, b"9223372036854775807", b"140737488355327.00000762939453125",
                               b"0.000000000001", b"0", b"00.50"])
        elif kind == 16:
            line = decimal(rng).encode() + b"\r"
        else:
            line = refused()
        lines.append(line)
    return b"".join(line + b"\n" for line in lines)


def run_separately(arguments, stdin_path, stdout=None):
    with open(stdin_path, "rb") as stdin:
        result = subprocess.run([PROGRAM] + arguments, stdin=stdin, stdout=stdout or subprocess.PIPE,
                                stderr=subprocess.PIPE, env=environment(), timeout=600)
    return result.stdout, result.stderr, result.returncode


def run_together(arguments, stdin_path, work):
    """Both outputs into one file: the order of rows and messages."""
    path = os.path.join(work, "together")
    with open(stdin_path, "rb") as stdin, open(path, "wb") as both:
        status = subprocess.run([PROGRAM] + arguments, stdin=stdin, stdout=both, stderr=both,
                                env=environment(), timeout=600).returncode
    with open(path, "rb") as both:
        return both.read(), status


def run_through_pipe(arguments, data):
    """The input written in pieces of random size with pauses between some,
    so that reads find the pipe empty; both outputs into one pipe."""
    rng = random.Random(len(data))
    process = subprocess.Popen([PROGRAM] + arguments, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, env=environment())
    collected = []
    reader = threading.Thread(target=lambda: collected.append(process.stdout.read()))
    reader.start()
    position = 0
    while position < len(data):
        size = rng.choice([1, 7, 100, 4096, 70000])
        process.stdin.write(data[position:position + size])
        process.stdin.flush()
        position += size
        if rng.randrange(8) == 0:
            time.sleep(0.002)
    process.stdin.close()
    status = process.wait(600)
    reader.join()
    return collected[0], status


def expect_same(where, got, want):
    if got != want:
        if isinstance(got, bytes):
            at = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
            fail(f"{where}: differs from --jobs=1 at byte {at} of {len(got)} (--jobs=1: {len(want)}): "
                 f"{got[max(0, at - 80):at + 80]!r} instead of {want[max(0, at - 80):at + 80]!r}")
        fail(f"{where}: {got!r} instead of {want!r} as with --jobs=1")


def main():
    global PROGRAM
    PROGRAM = sys.argv[1]
    quick = sys.argv[2:] == ["quick"]
    modes = QUICK_MODES if quick else MODES
    jobs_list = [3] if quick else [2, 3, 8]
    rng = random.Random(2217)
    with tempfile.TemporaryDirectory() as work:
        # Several batches of lines; the second corpus refuses its first
        # lines, more than a batch of them, before any number is shown.
        inputs = []
        for name, data in (("mixed", corpus(rng, 500 if quick else 2000)),
                           ("refused first", corpus(rng, 100 if quick else 300, refused_first=1200))):
            path = os.path.join(work, name.replace(" ", "_"))
            with open(path, "wb") as file:
                file.write(data)
            inputs.append((name, path, data))
        runs = 0
        for arguments in modes:
            for name, path, data in inputs:
                want = run_separately(["--jobs=1"] + arguments, path)
                want_together = run_together(["--jobs=1"] + arguments, path, work)
                if want[2] != 1:
                    fail(f"{arguments} on {name}: exit status {want[2]}, where some lines are refused")
                # Each output on its own with the first count of threads;
                # the order of the two, in one file, with every count.
                for jobs in jobs_list:
                    where = f"--jobs={jobs} {' '.join(arguments)} on the {name} lines"
                    if jobs == jobs_list[0]:
                        got = run_separately([f"--jobs={jobs}"] + arguments, path)
                        expect_same(where + ": standard error", got[1], want[1])
                        expect_same(where + ": standard output", got[0], want[0])
                        expect_same(where + ": exit status", got[2], want[2])
                        runs += 1
                    got_together = run_together([f"--jobs={jobs}"] + arguments, path, work)
                    expect_same(where + ": both outputs in one file", got_together, want_together)
                    runs += 1
        name, path, data = inputs[0]
        # NUMBERs around standard input, and a full disk: its one message at
        # the same place among the refusals.
        for arguments in ([], ["--format=json", "--convergents"]):
            around = arguments + ["0.5", "x", "-", "3.14159", "-", "1/3"]
            want = run_together(["--jobs=1"] + around, path, work)
            with open("/dev/full", "wb") as full:
                want_full = run_separately(["--jobs=1"] + arguments, path, full)
            for jobs in jobs_list:
                expect_same(f"--jobs={jobs} {' '.join(around)}", run_together([f"--jobs={jobs}"] + around, path, work),
                            want)
                with open("/dev/full", "wb") as full:
                    got_full = run_separately([f"--jobs={jobs}"] + arguments, path, full)
                expect_same(f"--jobs={jobs} {' '.join(arguments)} to a full disk", got_full[1:], want_full[1:])
                runs += 2
            if b"write error: No space left on device" not in want_full[1]:
                fail(f"to a full disk: {want_full[1][-200:]!r}")
        # A read that fails (standard input a folder): its message after the
        # rows before it, the NUMBERs after it left out.
        folder = os.open(work, os.O_RDONLY | os.O_DIRECTORY)
        try:
            want = subprocess.run([PROGRAM, "--jobs=1", "0.5", "-", "x"], stdin=folder, capture_output=True,
                                  env=environment(), timeout=60)
            if b"standard input: Is a directory" not in want.stderr:
                fail(f"standard input a folder: {want.stderr!r}")
            for jobs in jobs_list:
                got = subprocess.run([PROGRAM, f"--jobs={jobs}", "0.5", "-", "x"], stdin=folder, capture_output=True,
                                     env=environment(), timeout=60)
                expect_same(f"--jobs={jobs} reading a folder", (got.stdout, got.stderr, got.returncode),
                            (want.stdout, want.stderr, want.returncode))
                runs += 1
        finally:
            os.close(folder)
        # One slow line with a long answer (the semiconvergents of a long
        # number under a long bound) among quick ones with answers of some
        # size: the other threads run ahead of it until the queue is full and
        # the reader waits for room.
        slow = os.path.join(work, "slow_line")
        with open(slow, "wb") as file:
            file.write(b"".join(decimal(rng).encode() + b"\n" for _ in range(20)))
            file.write(b"0." + "".join(rng.choice("0123456789") for _ in range(300 if quick else 1000)).encode()
                       + b"\n")
            file.write(b"".join(decimal(rng).encode() + b"\n" for _ in range(100 if quick else 300)))
        arguments = ["--semiconvergents", "--max-den=1" + "0" * (60 if quick else 200)]
        want = run_separately(["--jobs=1"] + arguments, slow)
        for jobs in jobs_list:
            expect_same(f"--jobs={jobs} {arguments[0]} around a slow line",
                        run_separately([f"--jobs={jobs}"] + arguments, slow), want)
            runs += 1
        # Through a pipe, in pieces: the answers and messages in the order of
        # the file's.
        for arguments in ([], ["--format=tsv", "--best"]):
            want = run_together(["--jobs=1"] + arguments, path, work)
            for jobs in jobs_list[:1] if quick else [2, 8]:
                expect_same(f"--jobs={jobs} {' '.join(arguments)} through a pipe in pieces",
                            run_through_pipe([f"--jobs={jobs}"] + arguments, data), want)
                runs += 1
    print(f"jobs: {runs} runs with --jobs={','.join(map(str, jobs_list))} in {len(modes)} modes, "
          "each the same as --jobs=1")


if __name__ == "__main__":
    main()
