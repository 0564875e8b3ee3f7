"""The type stubs, under mypy --strict: a typed program that uses the array
and scalar calls passes, and each line of a program that misuses them is
an error."""

import os
import pathlib
import re
import subprocess
import sys

import rationary

TYPED = pathlib.Path(__file__).resolve().parent / "typed"


def mypy(path):
    package = pathlib.Path(rationary.__file__).resolve().parents[1]
    env = dict(os.environ, MYPYPATH=str(package))
    return subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-incremental", "--cache-dir", os.devnull,
                           str(path)], capture_output=True, text=True, env=env, timeout=300, check=False)


def test_a_typed_program_passes_and_misuses_are_errors():
    run = mypy(TYPED / "example.py")
    assert run.returncode == 0, run.stdout + run.stderr
    run = mypy(TYPED / "misuse.py")
    lines = (TYPED / "misuse.py").read_text().splitlines()
    expected = {n for n, line in enumerate(lines, 1) if "rationary." in line and not line.startswith("import")}
    reported = {int(m.group(1)) for m in re.finditer(r"misuse\.py:(\d+): error", run.stdout)}
    assert run.returncode == 1 and reported == expected, run.stdout
    assert "__init__.pyi" not in run.stdout  # the stubs themselves are clean
