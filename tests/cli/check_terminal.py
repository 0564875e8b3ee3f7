#!/usr/bin/env python3
"""rationary-cli at a terminal, through a pseudo-terminal as a user has it.

    check_terminal.py completion BASH_COMPLETION_FILE
        an interactive bash with the completion loaded: option names and
        their values complete, "--format=j" as "--format j", with '=' a word
        break (bash's default) and without.
    check_terminal.py notice PROGRAM
        with no NUMBER and a terminal on standard input the program says on
        standard error what it reads, and answers; with a NUMBER, or a pipe,
        it says nothing.
"""
import os
import pty
import select
import subprocess
import sys
import time


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


class Terminal:
    """A program on the slave side of a pseudo-terminal; reads what it writes."""

    def __init__(self, arguments, env, stdout=None, stderr=None):
        self.master, slave = pty.openpty()
        self.process = subprocess.Popen(arguments, stdin=slave, stdout=stdout or slave, stderr=stderr or slave,
                                        env=env, start_new_session=True)
        os.close(slave)
        self.seen = b""

    def send(self, data):
        os.write(self.master, data)

    def read_until(self, marker, seconds=20):
        """Everything written up to and with marker (bytes), kept past it."""
        deadline = time.monotonic() + seconds
        while marker not in self.seen:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.master], [], [], left)[0]:
                fail(f"no {marker!r} within {seconds} s; the terminal shows {self.seen[-400:]!r}")
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                chunk = b""
            if not chunk:
                fail(f"the terminal closed before {marker!r}; it shows {self.seen[-400:]!r}")
            self.seen += chunk
        end = self.seen.index(marker) + len(marker)
        got, self.seen = self.seen[:end], self.seen[end:]
        return got

    def close(self):
        try:
            self.process.wait(20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            fail("the program did not end")
        finally:
            os.close(self.master)


# What is typed after "rationary-cli " (a tab presses Tab) and the arguments
# the completed line passes.
COMPLETIONS = [
    ("--format=j\t", ["--format=json"]),
    ("--jobs=a\t", ["--jobs=auto"]),
    ("--format=\tj\t", None),  # Tab on an empty value lists all four: checked below
    ("--format j\t", ["--format", "json"]),
    ("--jobs au\t", ["--jobs", "auto"]),
    ("--semic\t", ["--semiconvergents"]),
    ("--for\tc\t", ["--format=csv"]),
    ("--best --max-d\t5\t", ["--best", "--max-den=5"]),
    ("--tolerance=1\t", ["--tolerance=1"]),
    ("-- --for\t", ["--", "--for"]),
]


def check_completion(completion_file):
    env = dict(os.environ, TERM="dumb", INPUTRC="/dev/null", PS1="$ ", HOME=os.environ.get("TMPDIR", "/tmp"))
    for breaks_at_equals in (True, False):
        shell = Terminal(["bash", "--norc", "--noprofile", "-i"], env)
        setup = f"source '{completion_file}'; rationary-cli() {{ printf '<%s>' \"$@\"; echo ' END'; }}"
        if not breaks_at_equals:
            setup += "; COMP_WORDBREAKS=${COMP_WORDBREAKS//=}"
        shell.send(setup.encode() + b"; echo READY\n")
        shell.read_until(b"READY\r\n")
        shell.read_until(b"$ ")
        for typed, want in COMPLETIONS:
            where = f"{typed!r} ('=' {'a' if breaks_at_equals else 'no'} word break)"
            if want is None:
                # Two Tabs list the candidates, then the line is taken back.
                shell.send(b"rationary-cli --format=\t\t")
                listed = shell.read_until(b"$ rationary-cli --format=")
                for value in (b"text", b"tsv", b"csv", b"json"):
                    if value not in listed:
                        fail(f"{where}: {value!r} not listed: {listed!r}")
                shell.send(b"\x15echo cleared\n")
                shell.read_until(b"cleared\r\n")
                shell.read_until(b"$ ")
                continue
            shell.send(b"rationary-cli " + typed.encode() + b"\n")
            line = shell.read_until(b" END\r\n")
            args = line[line.rindex(b"\n", 0, len(line) - 7) + 1 if b"\n" in line[:-7] else 0:-6]
            want_text = "".join(f"<{arg}>" for arg in want).encode()
            if args != want_text:
                fail(f"{where}: the line passes {args!r}, not {want_text!r}")
            shell.read_until(b"$ ")
        shell.send(b"exit\n")
        shell.close()
    print(f"ok: {len(COMPLETIONS)} completions, with '=' a word break and without")


NOTICE = (b"rationary-cli: reading numbers from the terminal, one a line, until the end of input (Ctrl+D);"
          b" --help tells more\n")


def check_notice(program):
    env = dict(os.environ, LC_ALL="C")
    for arguments, notice in ((["--format=tsv", "--no-header"], True), (["--format=tsv", "--no-header", "-"], False)):
        terminal = Terminal([program] + arguments, env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        terminal.send(b"0.5\n\x04")
        out, err = terminal.process.communicate(timeout=20)
        terminal.close()
        want_err = NOTICE if notice else b""
        if err != want_err:
            fail(f"{arguments}: standard error is {err!r}, not {want_err!r}")
        if out != b"0.5\t1\t2\t1 / 2\tE/M=0\t0.5 ( = )\n":
            fail(f"{arguments}: standard output is {out!r}")
        if terminal.process.returncode != 0:
            fail(f"{arguments}: exit status {terminal.process.returncode}")
    # A NUMBER on the command line: the terminal is not read, no word said.
    terminal = Terminal([program, "0.5"], env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out, err = terminal.process.communicate(timeout=20)
    terminal.close()
    if err != b"" or not out.startswith(b"0.5\n1 / 2"):
        fail(f"with a NUMBER: standard output {out!r}, standard error {err!r}")
    # A pipe: nothing on standard error.
    piped = subprocess.run([program], input=b"0.5\n", capture_output=True, env=env, timeout=20)
    if piped.stderr != b"" or piped.returncode != 0:
        fail(f"from a pipe: standard error {piped.stderr!r}, exit status {piped.returncode}")
    print("ok: the notice at a terminal, none with a NUMBER, with - or from a pipe")


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("completion", "notice"):
        sys.exit(__doc__)
    if sys.argv[1] == "completion":
        check_completion(sys.argv[2])
    else:
        check_notice(sys.argv[2])


if __name__ == "__main__":
    main()
