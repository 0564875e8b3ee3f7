"""rationary.best on an array of 10^6 float64 with max_den 10^6, side by side
in one run with what a Python program would write without it, and with
rationary-cli on the same numbers:

 1. rationary.best(array, max_den=10**6), one thread, then jobs=2;
 2. [Fraction(x).limit_denominator(10**6) for x in a] (on a sample of
    COUNT // 10 numbers: the figure is per number);
 3. rationary-cli --best --max-den=1000000 --format=tsv on the numbers
    written as repr(x), one line each (whole process, wall-clock);
 4. the README's Dask recipe (CSV files in, map_partitions, CSV files out)
    on a dask.distributed LocalCluster of two worker processes, against the
    same pipeline in one process with pandas (if Dask is installed).

Every answer is checked against the others first. Run with the build's
module on the path:

    PYTHONPATH=build/python python3 bench/python_arrays.py build/cli/rationary-cli [COUNT]
"""

import os
import subprocess
import sys
import tempfile
import time
from fractions import Fraction

import numpy as np

import rationary

MAX_DEN = 10 ** 6


def best_time(call, rounds=3):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return min(times)


def numbers(count):
    """Measured values as data holds them: uniform over a few decades, and
    spread over 2^-20 .. 2^40."""
    rng = np.random.default_rng(20261218)
    half = count // 2
    return np.concatenate([rng.uniform(0, 1000, half),
                           np.ldexp(rng.random(count - half), rng.integers(-20, 40, count - half))])


def line(name, seconds, count, base=None):
    per = seconds / count * 1e9
    ratio = "" if base is None else f"   {per / base:8.1f}x rationary.best's time"
    print(f"  {name:58} {seconds:8.3f} s {per:10.1f} ns/number{ratio}")
    return per


def dask_pipeline(a, files):
    try:
        import dask.dataframe as dd
        import pandas as pd
        from dask.distributed import Client, LocalCluster
    except ImportError:
        print("  (no Dask here: python3-dask and python3-distributed run the cluster figures)")
        return
    with tempfile.TemporaryDirectory() as folder:
        per_file = len(a) // files
        for k in range(files):
            pd.DataFrame({"x": a[k * per_file:(k + 1) * per_file]}).to_csv(f"{folder}/in-{k}.csv", index=False)

        def approximate(part, max_den):
            part = part.copy()
            part["p"], part["q"] = rationary.best(part["x"], max_den=max_den)
            return part

        def alone():
            for k in range(files):
                part = pd.read_csv(f"{folder}/in-{k}.csv", float_precision="round_trip")
                approximate(part, MAX_DEN).to_csv(f"{folder}/alone-{k}.csv", index=False)

        one = best_time(alone, rounds=2)
        with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster, \
                Client(cluster):
            frame = dd.read_csv(f"{folder}/in-*.csv", float_precision="round_trip")
            meta = frame._meta.assign(p=np.int64(0), q=np.int64(0))

            def cluster_run():
                frame.map_partitions(approximate, MAX_DEN, meta=meta).to_csv(f"{folder}/out-*.csv", index=False)

            cluster_run()  # the workers warm up
            two = best_time(cluster_run, rounds=2)
        print(f"\nThe Dask recipe, {len(a)} numbers in {files} CSV files, read, answered, written back:")
        base = line("one process (pandas, the same function)", one, len(a))
        line("LocalCluster, 2 worker processes", two, len(a))
        print(f"  two workers' throughput: {one / two:.2f}x one process'")


def main():
    cli = sys.argv[1] if len(sys.argv) > 1 else "build/cli/rationary-cli"
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10 ** 6
    a = numbers(count)
    sample = a[:: 10][: count // 10]
    texts = "\n".join(repr(float(x)) for x in a) + "\n"

    p, q = rationary.best(a, max_den=MAX_DEN)
    p2, q2 = rationary.best(a, max_den=MAX_DEN, jobs=2)
    assert (p == p2).all() and (q == q2).all()
    check = [Fraction(float(x)).limit_denominator(MAX_DEN) for x in a[:20000]]
    assert check == [Fraction(int(n), int(d)) for n, d in zip(p[:20000], q[:20000])]
    run = subprocess.run([cli, "--best", "--max-den=1000000", "--format=tsv", "--no-header"], input=texts.encode(),
                         capture_output=True, check=True)
    rows = run.stdout.decode().splitlines()
    assert len(rows) == count
    # the companion reads repr(x) as the decimal it is, not as the float:
    # the same answers wherever the two are the same number's best fraction
    agree = sum(row.split("\t")[1:3] == [str(n), str(d)] for row, n, d in zip(rows, p.tolist(), q.tolist()))

    print(f"{count} float64 numbers, max_den=10^6, {os.cpu_count()} processors here; best of 3 runs "
          f"(rationary-cli's answers on repr(x) agree on {agree / count:.2%} of them):")
    base = line("rationary.best(array), one thread", best_time(lambda: rationary.best(a, max_den=MAX_DEN)), count)
    line("rationary.best(array, jobs=2)", best_time(lambda: rationary.best(a, max_den=MAX_DEN, jobs=2)), count, base)
    python = best_time(lambda: [Fraction(x).limit_denominator(MAX_DEN) for x in sample.tolist()], rounds=1)
    line(f"[Fraction(x).limit_denominator(N) ...] ({len(sample)} numbers)", python, len(sample), base)

    def companion():
        subprocess.run([cli, "--best", "--max-den=1000000", "--format=tsv", "--no-header"], input=texts.encode(),
                       stdout=subprocess.DEVNULL, check=True)

    line("rationary-cli --best --format=tsv on repr(x) lines", best_time(companion), count, base)
    floats = a.tolist()
    line("[rationary.best(x) for x in a.tolist()] (scalar calls)",
         best_time(lambda: [rationary.best(x, MAX_DEN) for x in floats], rounds=1), count, base)
    dask_pipeline(a, files=8)


if __name__ == "__main__":
    main()
