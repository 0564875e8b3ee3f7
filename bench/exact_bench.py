#!/usr/bin/env python3
"""The exact queries' speed, ratios side by side in one run, in CPU time
(user + system; the machines are shared, so wall time says little):

    bench/exact_bench.py build/cli/rationary-cli [COUNT]

 1. --best --max-den=1000000 on COUNT (100,000) numbers of 1 to 20 digits,
    the whole process, beside Python's Fraction.limit_denominator in a loop
    in one interpreter and PARI/GP's bestappr timed inside gp (if installed),
    and the share of the process's start and exit in it
    (build/bench/best_stages_bench splits the rest into its stages);
 2. --exact on 10,000 targets beside the window's list of the same;
 3. --best on 10,000 numbers of 20 digits, --max-den = 10^6 .. 10^30.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
from fractions import Fraction


def number(rng, digits):
    text = "".join(rng.choice("0123456789") for _ in range(digits)).lstrip("0") or "0"
    point = rng.randint(0, len(text) - 1)
    return text[:point] + "." + text[point:] if point else "0." + text


def cpu(arguments, data):
    """CPU seconds of one process reading data."""
    with tempfile.TemporaryFile() as source:
        source.write(data.encode())
        source.seek(0)
        process = subprocess.Popen(arguments, stdin=source, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, _, usage = os.wait4(process.pid, 0)
    return usage.ru_utime + usage.ru_stime


def main():
    cli = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    rng = random.Random(20261217)
    numbers = [number(rng, rng.randint(1, 20)) for _ in range(count)]
    targets = [number(rng, rng.randint(1, 12)) for _ in range(10000)]
    digits20 = [number(rng, 20) for _ in range(10000)]

    # The process: the median of five runs, the machines being shared.
    ours = sorted(cpu([cli, "--best", "--max-den=1000000", "--format=tsv"], "\n".join(numbers) + "\n")
                  for _ in range(5))[2]
    values = [Fraction(t) for t in numbers]
    start = time.process_time()
    for value in values:
        value.limit_denominator(1000000)
    python = time.process_time() - start
    print("%-52s %8.3f s %8.2f us/number" % ("rationary-cli --best --max-den=1000000, median of 5", ours,
                                             ours * 1e6 / count))
    print("%-52s %8.3f s %8.2f us/number  ours %.2fx faster" % ("Python limit_denominator, one interpreter", python,
                                                                python * 1e6 / count, python / ours))
    # The process's own start and exit, which the whole process pays once:
    # the mean of a few runs without input, and the ratio without it.
    start = sum(cpu([cli, "--best", "--max-den=1000000", "--format=tsv"], "") for _ in range(20)) / 20
    print("%-52s %8.3f s  without it: %.2f us/number, %.2fx Python" % (
        "  of which the start and exit (no input, mean of 20)", start, (ours - start) * 1e6 / count,
        python / max(ours - start, 1e-9)))
    if shutil.which("gp"):
        with tempfile.TemporaryDirectory() as work:
            with open(work + "/numbers", "w") as f:
                f.write("\n".join("%d/%d" % (v.numerator, v.denominator) for v in values) + "\n")
            script = ('v = readvec("%s/numbers"); gettime(); for(i = 1, #v, bestappr(v[i], 1000000)); '
                      'print(gettime())\n' % work)
            run = subprocess.run(["gp", "-q", "-f", "-s", "200000000"], input=script, capture_output=True, text=True)
            gp = int(run.stdout.split()[-1]) / 1000
        print("%-52s %8.3f s %8.2f us/number  ours %.2fx faster" % ("PARI/GP bestappr inside gp", gp,
                                                                    gp * 1e6 / count, gp / ours))

    window = cpu([cli, "--format=tsv"], "\n".join(targets) + "\n")
    exact = cpu([cli, "--exact", "--format=tsv"], "\n".join(targets) + "\n")
    print("%-52s %8.3f s" % ("the window's list, 10,000 targets", window))
    print("%-52s %8.3f s  %.2fx the window's list" % ("--exact, the same targets", exact, exact / window))

    base = None
    for e in range(6, 31, 3):
        t = cpu([cli, "--best", "--max-den=1" + "0" * e, "--format=tsv"], "\n".join(digits20) + "\n")
        base = base or t
        print("%-52s %8.3f s  %.2fx 10^6" % ("--best --max-den=10^%d, 10,000 numbers of 20 digits" % e, t, t / base))


if __name__ == "__main__":
    main()
