"""The Dask recipe of the README on a dask.distributed LocalCluster of two
worker processes: 10^6 numbers read from CSV files, answered partition by
partition with map_partitions, written back, equal element by element to
the answer of one process."""

import sys

import numpy as np
import pandas as pd
import pytest

import rationary

dd = pytest.importorskip("dask.dataframe")
distributed = pytest.importorskip("dask.distributed")

FILES = 8
PER_FILE = 125_000  # 10^6 numbers in all
MAX_DEN = 10 ** 6


def approximate(part, max_den):
    """The recipe's function: p, q and the error of the best fraction of each x."""
    part = part.copy()
    part["p"], part["q"], part["error"] = rationary.best(part["x"], max_den=max_den, with_error=True)
    return part


def write_numbers(folder):
    rng = np.random.default_rng(2030)
    for k in range(FILES):
        x = np.concatenate([rng.uniform(0, 1000, PER_FILE // 2),
                            np.ldexp(rng.random(PER_FILE // 2), rng.integers(-60, 60, PER_FILE // 2))])
        frame = pd.DataFrame({"id": np.arange(k * PER_FILE, (k + 1) * PER_FILE), "x": x})
        frame.to_csv(folder / f"numbers-{k}.csv", index=False)


@pytest.mark.filterwarnings("ignore::DeprecationWarning:tornado")
def test_a_cluster_of_two_processes_answers_as_one_process(tmp_path):
    import cloudpickle

    # The workers unpickle approximate from here, as they would a function
    # of a script (__main__).
    cloudpickle.register_pickle_by_value(sys.modules[__name__])
    source = tmp_path / "in"
    target = tmp_path / "out"
    source.mkdir()
    write_numbers(source)

    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  scheduler_port=0) as cluster, distributed.Client(cluster) as client:
        assert len(client.scheduler_info()["workers"]) == 2
        frame = dd.read_csv(str(source / "numbers-*.csv"), float_precision="round_trip")
        assert frame.npartitions >= 2
        meta = frame._meta.assign(p=np.int64(0), q=np.int64(0), error=np.float64(0))
        answers = frame.map_partitions(approximate, MAX_DEN, meta=meta)
        with distributed.get_task_stream(client) as stream:
            answers.to_csv(str(target / "answers-*.csv"), index=False)
        # both workers answered some of it
        assert len({task["worker"] for task in stream.data}) == 2

    written = pd.concat([pd.read_csv(path, float_precision="round_trip")
                         for path in sorted(target.glob("answers-*.csv"))]).sort_values("id")
    alone = pd.concat([pd.read_csv(path, float_precision="round_trip")
                       for path in sorted(source.glob("numbers-*.csv"))]).sort_values("id")
    assert len(written) == len(alone) == FILES * PER_FILE
    p, q, error = rationary.best(alone["x"], max_den=MAX_DEN, with_error=True)
    assert (written["x"].to_numpy() == alone["x"].to_numpy()).all()
    assert (written["p"].to_numpy() == p).all() and (written["q"].to_numpy() == q).all()
    assert (written["error"].to_numpy() == error).all()
    # and a sample against Python's own limit_denominator
    from fractions import Fraction
    for x, a, b in list(zip(alone["x"], p, q))[:: len(alone) // 500]:
        assert Fraction(x).limit_denominator(MAX_DEN) == Fraction(int(a), int(b))
