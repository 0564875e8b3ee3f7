#!/usr/bin/env python3
"""Checks of rationary-cli from outside, against the engine driver, which
prints the lines of the window's own search (SearchFractions).

    check_cli.py PROGRAM DRIVER CHECK[:OPTION,...] [TARGETS_FILE]...

The OPTIONs after CHECK (e.g. interactive:--jobs=2) are given to every run of
the program. CHECK is one of:
  formats      every format read back (json with json, csv with csv, tsv,
               text split into its columns) equals the driver's lines for
               the targets of the TARGETS_FILEs, read with --lenient
  locale       text in a comma locale: the driver's lines with a comma
  stream       10,000 numbers piped through, each answer checked, refused
               lines reported in order
  interactive  each line answered before the next one is written
  pipes        a closed standard output ends the program at once, SIGPIPE
               ignored or not; a full disk is a write error
  memory       a 1 GB line without a line end is refused in bounded memory
  syscalls     a file of 10^6 numbers and a pipe of 10^5 are answered in few
               writes (the counts of the kernel's /proc/PID/io)
"""
import csv
import io
import json
import os
import random
import re
import select
import signal
import subprocess
import sys
import tempfile
import threading
import time

PROGRAM = DRIVER = None
OPTIONS = []  # given to every run of the program (CHECK:OPTION,...)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def environment(**extra):
    env = dict(os.environ)
    env["LC_ALL"] = "C"
    env.pop("LANG", None)
    env.update(extra)
    return env


def run(arguments, stdin=b"", env=None, timeout=600):
    return subprocess.run([PROGRAM] + OPTIONS + arguments, input=stdin, capture_output=True,
                          env=env or environment(), timeout=timeout)


def driver_answers(texts):
    """The driver's answer for each text: (rows of three texts, error or None)."""
    stdin = b"".join(text + b"\n" for text in texts)
    result = subprocess.run([DRIVER], input=stdin, capture_output=True, timeout=1200, check=True)
    answers = []
    for line in result.stdout.split(b"\n")[:-1]:
        if line.startswith(b"## "):
            answers.append(([], None))
        elif line.startswith(b"!! "):
            answers[-1] = (answers[-1][0], line[3:].decode())
        else:
            answers[-1][0].append(tuple(line.decode().split("\t")))
    if len(answers) != len(texts):
        fail(f"the driver answered {len(answers)} of {len(texts)} texts")
    return answers


def shown(text):
    """The input text as the answers show it."""
    return text if len(text) <= 999 else text[:999] + b"..."


def check_row_fields(where, p, q, fraction, decimals, value):
    if fraction != f"{p} / {q}":
        fail(f"{where}: p={p} q={q} but the fraction text is {fraction!r}")
    if decimals is None:
        if not value.endswith(" ( = )"):
            fail(f"{where}: decimals null but the value text is {value!r}")
    elif not value.endswith(f" ({decimals} zc)"):
        fail(f"{where}: decimals {decimals} but the value text is {value!r}")


def read_targets(paths):
    texts = []
    for path in paths:
        with open(path, "rb") as source:
            texts += source.read().split(b"\n")[:-1]
    return texts


def expect_same(where, got, want):
    if got != want:
        fail(f"{where}:\n  rationary-cli: {got!r}\n  the window:    {want!r}")


def check_formats(paths):
    texts = read_targets(paths)
    want = driver_answers(texts)
    stdin = b"".join(text + b"\n" for text in texts)
    errors = [(text, error) for text, (_, error) in zip(texts, want) if error]
    want_stderr = "".join(f'rationary-cli: "{shown(t).decode()[:64]}{"..." if len(shown(t)) > 64 else ""}": {e}\n'
                          for t, e in errors)
    want_status = 1 if errors else 0

    def checked(arguments):
        result = run(arguments, stdin)
        expect_same(f"{arguments} standard error", result.stderr.decode(), want_stderr)
        expect_same(f"{arguments} exit status", result.returncode, want_status)
        return result.stdout

    # json, read back with the json module.
    objects = [json.loads(line) for line in checked(["--lenient", "--format=json", "--cf"]).split(b"\n")[:-1]]
    expect_same("json: number of objects", len(objects), len(texts))
    for text, (rows, error), obj in zip(texts, want, objects):
        where = f"json {text[:40]!r}"
        expect_same(f"{where} input", obj["input"], shown(text).decode())
        expect_same(f"{where} rows", [(f["fraction"], f["ratio"], f["value"]) for f in obj["fractions"]], rows)
        expect_same(f"{where} error", obj.get("error"), error)
        for f in obj["fractions"]:
            check_row_fields(where, f["p"], f["q"], f["fraction"], f["decimals"], f["value"])
            check_continued_fraction(where, f["p"], f["q"], f["cf"])

    # csv, read back with the csv module.
    table = list(csv.reader(io.StringIO(checked(["--lenient", "--format=csv"]).decode(), newline="")))
    expect_same("csv header", table[0], ["input", "p", "q", "fraction", "ratio", "value"])
    want_rows = [[shown(t).decode(), *r] for t, (rows, _) in zip(texts, want) for r in rows]
    expect_same("csv rows", [[r[0], r[3], r[4], r[5]] for r in table[1:]], want_rows)
    for r in table[1:]:
        check_row_fields("csv", int(r[1]), int(r[2]), r[3], None if r[5].endswith("( = )") else
                         int(re.search(r"\((\d+) zc\)$", r[5]).group(1)), r[5])

    # tsv without a header: split at tabs.
    tsv = [line.split("\t") for line in checked(["--lenient", "--format=tsv", "--no-header"]).decode().split("\n")[:-1]]
    expect_same("tsv rows", [[r[0], r[3], r[4], r[5]] for r in tsv], want_rows)

    # text: the heading, then the rows with their columns two blanks apart.
    check_text(checked(["--lenient"]), texts, want, "text")
    print(f"formats: {len(texts)} targets, {len(want_rows)} rows, as the window lists them")


def check_continued_fraction(where, p, q, terms):
    # The expansion must give back p/q and be the canonical one.
    from fractions import Fraction
    value = Fraction(terms[-1])
    for term in reversed(terms[:-1]):
        value = term + 1 / value
    if value != Fraction(p, q) or (len(terms) > 1 and terms[-1] < 2) or any(t < 1 for t in terms[1:]):
        fail(f"{where}: the continued fraction {terms} is not that of {p}/{q}")


def check_text(output, texts, want, label):
    lines = output.split(b"\n")
    if lines[-1] != b"":
        fail(f"{label}: the output does not end with a line end")
    lines = lines[:-1]
    position = 0
    for index, (text, (rows, _)) in enumerate(zip(texts, want)):
        if index > 0:
            expect_same(f"{label}: the separator before {text[:40]!r}", lines[position], b"")
            position += 1
        expect_same(f"{label}: the heading", lines[position], shown(text))
        position += 1
        got = []
        while position < len(lines) and lines[position] != b"":
            got.append(tuple(re.split("  +", lines[position].decode())))
            position += 1
        expect_same(f"{label} {text[:40]!r}", got, rows)
    expect_same(f"{label}: lines left over", lines[position:], [])


def check_locale(paths):
    texts = [t for t in read_targets(paths) if len(t) < 100]
    want = driver_answers(texts)
    comma = [([tuple(text.replace(".", ",") for text in row) for row in rows], e) for rows, e in want]
    result = run(["--lenient"], b"".join(t + b"\n" for t in texts), env=environment(LC_ALL="de_DE.UTF-8"))
    check_text(result.stdout, texts, comma, "text in de_DE.UTF-8")
    print(f"locale: {len(texts)} targets with the decimal comma")


def stream_texts(count):
    random_numbers = random.Random(20261216)
    texts = []
    for _ in range(count):
        kind = random_numbers.random()
        if kind < 0.05:
            texts.append(random_numbers.choice([b"1/3", b"", b"-2.5", b" 7", b"1.2.3", b"abc", b"6.02e23",
                                                b".", b"3\xff", b"2\x00", b"1,234.5"]))
        elif kind < 0.10:
            # exact binary fractions, which end at an exact hit
            texts.append(str(random_numbers.randrange(1 << 12) / (1 << random_numbers.randrange(1, 12))).encode())
        elif kind < 0.13:
            # large numbers: exact, or the too-large error
            texts.append(str(random_numbers.randrange(10 ** 15, 10 ** 20)).encode())
        else:
            whole = str(random_numbers.randrange(10 ** random_numbers.randrange(0, 6)))
            decimals = "".join(random_numbers.choice("0123456789") for _ in range(random_numbers.randrange(0, 22)))
            separator = random_numbers.choice(".,")
            texts.append(f"{whole}{separator}{decimals}".encode() if decimals or kind < 0.5 else whole.encode())
    return texts


def check_stream(count):
    texts = stream_texts(count)
    refused = {b"1/3", b"", b"-2.5", b" 7", b"1.2.3", b"abc", b"6.02e23", b".", b"3\xff", b"2\x00", b"1,234.5"}
    accepted = [t for t in texts if t not in refused]
    want = dict(zip(accepted, driver_answers(accepted)))
    start = time.monotonic()
    result = run(["--format=json"], b"".join(t + b"\n" for t in texts))
    seconds = time.monotonic() - start
    objects = [json.loads(line) for line in result.stdout.split(b"\n")[:-1]]
    # Every line gets its object, in input order; a refused one has no
    # fractions and the refusal as its error.
    expect_same("json objects", len(objects), len(texts))
    too_large = 0
    accepted_objects = []
    for text, obj in zip(texts, objects):
        if text in refused:
            where = f"refused {text!r}"
            expect_same(f"{where} fractions", obj["fractions"], [])
            if not obj.get("error", "").startswith("not a number: "):
                fail(f"{where}: the object's error reads {obj.get('error')!r}")
        else:
            accepted_objects.append(obj)
    for text, obj in zip(accepted, accepted_objects):
        rows, error = want[text]
        where = f"number {text!r}"
        expect_same(f"{where} input", obj["input"], text.decode())
        expect_same(f"{where} rows", [(f["fraction"], f["ratio"], f["value"]) for f in obj["fractions"]], rows)
        expect_same(f"{where} error", obj.get("error"), error)
        too_large += error is not None
        for f in obj["fractions"]:
            check_row_fields(where, f["p"], f["q"], f["fraction"], f["decimals"], f["value"])
        # The target as the value rendering shows it: 15 significant digits.
        exact = float(text.decode().replace(",", "."))
        if float(obj["target"]) != float(f"{exact:.15g}"):
            fail(f"{where}: the target is shown as {obj['target']}")
    messages = result.stderr.decode("utf-8", "backslashreplace").split("\n")[:-1]
    refusals = [m for m in messages if ": not a number: " in m]
    expect_same("refusals", len(refusals), count - len(accepted))
    expect_same("other messages", len(messages) - len(refusals), too_large)
    for text, message in zip([t for t in texts if t in refused], refusals):
        quoted = text.decode("utf-8", "replace").replace("\ufffd", "\\xFF").replace("\x00", "\\x00")
        if not message.startswith(f'rationary-cli: "{quoted}": not a number: '):
            fail(f"the refusal of {text!r} reads {message!r}")
    expect_same("exit status", result.returncode, 1)
    print(f"stream: {count} numbers ({count - len(accepted)} refused, {too_large} too large) "
          f"checked one by one, {count / seconds:.0f} numbers/s")


def read_line(stream, seconds):
    """One line from stream, or None when none comes within seconds."""
    line = b""
    deadline = time.monotonic() + seconds
    while not line.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            return None
        byte = os.read(stream.fileno(), 1)
        if not byte:
            return line or None
        line += byte
    return line


def check_interactive():
    process = subprocess.Popen([PROGRAM, *OPTIONS, "--format=json"], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment())
    try:
        for text in [b"3.14159", b"0.5", b"1/3", b"2,5", b"1.41421356"]:
            process.stdin.write(text + b"\n")
            process.stdin.flush()
            # a refused line gets its object too, with the error
            line = read_line(process.stdout, 30)
            if line is None:
                fail(f"no answer to {text!r} within 30 s while standard input stays open")
            expect_same("the answer's input", json.loads(line)["input"], text.decode())
        process.stdin.close()
        expect_same("output after the end of input", read_line(process.stdout, 30), None)
        expect_same("exit status", process.wait(30), 1)
        expect_same("standard error", process.stderr.read(), b'rationary-cli: "1/3": not a number: \'/\' at position 2'
                    b" (--exact and the other queries read it exactly, --lenient as the window does)\n")
    finally:
        process.kill()
        process.wait()
    print("interactive: every line answered while the input stays open")
    check_interactive_rows()


def check_interactive_rows():
    """tsv from standard input named by "-" after a NUMBER: the header and the
    argument's rows come before the first line is read, then each line's rows
    arrive, all of them, before the next line is sent."""
    want = {text: rows for text, (rows, _) in zip([b"0.5", b"3.14159", b"0.001"],
                                                  driver_answers([b"0.5", b"3.14159", b"0.001"]))}
    process = subprocess.Popen([PROGRAM, *OPTIONS, "--format=tsv", "0.5", "-"], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment())
    try:
        expect_same("the header", read_line(process.stdout, 10), b"input\tp\tq\tfraction\tratio\tvalue\n")
        for text in [b"0.5", b"3.14159", b"0.001", b"3.14159"]:
            if text != b"0.5":
                process.stdin.write(text + b"\n")
                process.stdin.flush()
            for row in want[text]:
                line = read_line(process.stdout, 10)
                if line is None:
                    fail(f"the rows of {text!r} did not all arrive within 10 s")
                expect_same(f"a row of {text!r}", tuple(line.decode().rstrip("\n").split("\t")[3:]), row)
        process.stdin.close()
        expect_same("output after the end of input", read_line(process.stdout, 30), None)
        expect_same("exit status", process.wait(30), 0)
    finally:
        process.kill()
        process.wait()
    print("interactive: tsv rows of each line arrive before the next line is sent")


def feed_forever(stream):
    try:
        while True:
            stream.write(b"3.14\n" * 1000)
    except (BrokenPipeError, ValueError, OSError):
        pass


def check_closed_output(ignore_sigpipe):
    process = subprocess.Popen([PROGRAM, *OPTIONS, "--format=tsv"], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment(),
                               preexec_fn=(lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
                               if ignore_sigpipe else None)
    feeder = threading.Thread(target=feed_forever, args=(process.stdin,), daemon=True)
    feeder.start()
    first = read_line(process.stdout, 30)
    expect_same("the first line", first, b"input\tp\tq\tfraction\tratio\tvalue\n")
    process.stdout.close()  # as head -1 does
    try:
        status = process.wait(30)
    except subprocess.TimeoutExpired:
        process.kill()
        fail("the program still runs 30 s after its standard output was closed")
    stderr = process.stderr.read().decode()
    if ignore_sigpipe:
        expect_same("with SIGPIPE ignored: the message", stderr, "rationary-cli: write error: Broken pipe\n")
        expect_same("with SIGPIPE ignored: exit status", status, 1)
    else:
        expect_same("standard error", stderr, "")
        expect_same("ended by", status, -signal.SIGPIPE)


def check_pipes():
    check_closed_output(False)
    check_closed_output(True)
    with open("/dev/full", "wb") as full:
        result = subprocess.run([PROGRAM, *OPTIONS, "0.5"], stdout=full, stderr=subprocess.PIPE, env=environment(),
                                timeout=60)
    expect_same("to a full disk: the message", result.stderr.decode(),
                "rationary-cli: write error: No space left on device\n")
    expect_same("to a full disk: exit status", result.returncode, 1)
    print("pipes: a closed standard output ends the program; a full disk is reported")


def check_memory():
    size = 1 << 30
    process = subprocess.Popen([PROGRAM, *OPTIONS], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, env=environment())
    outputs = {}

    def collect(name, stream):
        outputs[name] = stream.read()

    readers = [threading.Thread(target=collect, args=(n, s)) for n, s in
               (("stdout", process.stdout), ("stderr", process.stderr))]
    for reader in readers:
        reader.start()
    chunk = b"7" * (1 << 20)
    for _ in range(size // len(chunk)):
        process.stdin.write(chunk)
    process.stdin.close()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    for reader in readers:
        reader.join()
    expect_same("standard output", outputs["stdout"], b"")
    expect_same("standard error", outputs["stderr"].decode(),
                'rationary-cli: "' + "7" * 64 + '...": not a number: longer than 999 characters\n')
    expect_same("exit status", process.returncode, 1)
    # ru_maxrss is in KiB. Holding the line would take a gigabyte.
    if usage.ru_maxrss > 200 * 1024:
        fail(f"reading a 1 GB line took {usage.ru_maxrss} KiB")
    print(f"memory: a 1 GB line read in {usage.ru_maxrss} KiB")


def counted_run(arguments, stdin, stdout, feed=None):
    """Runs the program to its end and returns (exit status, its /proc/PID/io
    counts), read after it has ended but before it is reaped."""
    process = subprocess.Popen([PROGRAM] + OPTIONS + arguments, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                               env=environment())
    if feed is not None:
        feed(process)
    os.waitid(os.P_PID, process.pid, os.WEXITED | os.WNOWAIT)
    with open(f"/proc/{process.pid}/io") as io_file:
        counts = {key: int(value) for key, value in (line.split(": ") for line in io_file)}
    status = process.wait()
    stderr = process.stderr.read()
    if stderr:
        fail(f"standard error: {stderr[:200]!r}")
    return status, counts


def syscall_numbers(count):
    random_numbers = random.Random(1806)
    return b"".join(f"{random_numbers.randrange(1000)}.{random_numbers.randrange(10 ** 12)}\n".encode()
                    for _ in range(count))


def check_syscalls():
    # A file of a million numbers, the answers to /dev/null: the writes are
    # those of a full buffer, whatever the number of answers.
    count = 1000000
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "numbers.txt")
        with open(path, "wb") as numbers:
            numbers.write(syscall_numbers(count))
        with open(path, "rb") as numbers, open(os.devnull, "wb") as null:
            status, io = counted_run(["--format=tsv"], numbers, null)
    expect_same("exit status (file)", status, 0)
    buffers = io["wchar"] // 65536 + 1
    if io["syscw"] > buffers + 1:
        fail(f"{count} numbers from a file: {io['syscw']} writes for {io['wchar']} bytes ({buffers} buffers)")
    print(f"syscalls: {count} numbers from a file: {io['syscw']} writes, {io['syscr']} reads, "
          f"{io['wchar']} bytes written")

    # A pipe of 100,000 numbers written in large pieces and read back in
    # another thread: at most one write more than the buffers per read.
    count = 100000
    data = syscall_numbers(count)
    received = []

    def feed(process):
        reader = threading.Thread(target=lambda: received.append(sum(iter(
            lambda: len(process.stdout.read(1 << 20)), 0))))
        reader.start()
        for start in range(0, len(data), 1 << 20):
            process.stdin.write(data[start:start + (1 << 20)])
        process.stdin.close()
        reader.join()

    status, io = counted_run(["--format=json"], subprocess.PIPE, subprocess.PIPE, feed)
    expect_same("exit status (pipe)", status, 0)
    expect_same("bytes read back", received[0], io["wchar"])
    buffers = io["wchar"] // 65536 + 1
    if io["syscw"] > buffers + io["syscr"] + 1:
        fail(f"{count} numbers through a pipe: {io['syscw']} writes and {io['syscr']} reads "
             f"for {io['wchar']} bytes ({buffers} buffers)")
    print(f"syscalls: {count} numbers through a pipe: {io['syscw']} writes, {io['syscr']} reads, "
          f"{io['wchar']} bytes written")


def main():
    global PROGRAM, DRIVER
    global OPTIONS
    PROGRAM, DRIVER, check = sys.argv[1:4]
    check, _, options = check.partition(":")
    OPTIONS = options.split(",") if options else []
    paths = sys.argv[4:]
    if check == "formats":
        check_formats(paths)
    elif check == "locale":
        check_locale(paths)
    elif check == "stream":
        check_stream(10000)
    elif check == "interactive":
        check_interactive()
    elif check == "pipes":
        check_pipes()
    elif check == "memory":
        check_memory()
    elif check == "syscalls":
        check_syscalls()
    else:
        fail(f"unknown check {check}")


if __name__ == "__main__":
    main()
