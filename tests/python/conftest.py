"""What the module's tests share: the companion to compare with, the corpus."""

import os
import pathlib

import pytest

SOURCE = pathlib.Path(__file__).resolve().parents[2]


@pytest.fixture(scope="session")
def cli():
    path = os.environ.get("RATIONARY_CLI")
    if not path:
        pytest.fail("RATIONARY_CLI names no rationary-cli to compare with")
    return path


def corpus_lines():
    """Every line of the engine's expected inputs and the fuzzer's seed corpus,
    split as rationary-cli splits standard input ('\\n', a '\\r\\n' counting as
    '\\n', a last line without one), as bytes."""
    files = sorted((SOURCE / "tests" / "engine" / "expected").glob("*.in"))
    files += sorted(p for p in (SOURCE / "fuzz" / "corpus").iterdir() if p.is_file())
    lines = []
    for path in files:
        data = path.read_bytes()
        if not data:
            continue
        parts = data.split(b"\n")
        if parts[-1] == b"":
            parts.pop()
        lines += [part[:-1] if part.endswith(b"\r") else part for part in parts]
    return lines
