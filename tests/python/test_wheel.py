"""The module packaged the Python way, from a copy of the source tree:
python3 -m build makes a wheel, which installs into a fresh virtual
environment and passes the module's tests there; pip install . builds and
installs it too. Offline, with Debian's build tools (no build isolation)."""

import os
import pathlib
import shutil
import subprocess
import sys
import zipfile

import pytest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
TESTS = SOURCE / "tests" / "python"
# What the wheel is built from: the CMake build of the engine, the exact
# core, the library and the module, and the package's own files.
TREE = ["CMakeLists.txt", "LICENSE", "README.md", "setup.py", "pyproject.toml", "MANIFEST.in", "cmake", "engine",
        "exact", "real", "lib", "python"]
SYSTEM_PYTHON = "/usr/bin/python3"


@pytest.fixture(scope="module")
def work():
    # A fixed folder of the build tree: a second run rebuilds incrementally.
    root = pathlib.Path(os.environ.get("RATIONARY_WHEEL_WORK", "")).resolve()
    if not os.environ.get("RATIONARY_WHEEL_WORK"):
        pytest.fail("RATIONARY_WHEEL_WORK names no folder to build the wheel in")
    source = root / "source"
    for name in ["dist", "venv-wheel", "venv-pip"]:
        shutil.rmtree(root / name, ignore_errors=True)
    source.mkdir(parents=True, exist_ok=True)
    for name in TREE:
        if (source / name).is_dir():
            shutil.rmtree(source / name)
        copy = shutil.copytree if (SOURCE / name).is_dir() else shutil.copy2
        copy(SOURCE / name, source / name, **({"ignore": shutil.ignore_patterns("__pycache__")}
                                              if (SOURCE / name).is_dir() else {}))
    return root


def clean_env():
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PYTHONHOME", "VIRTUAL_ENV")}
    env["PIP_NO_INDEX"] = "1"  # offline: nothing is fetched
    env["PIP_DISABLE_PIP_VERSION_CHECK"] = "1"
    return env


def run(command, **kwargs):
    done = subprocess.run(command, capture_output=True, text=True, env=clean_env(), timeout=1500, check=False,
                          **kwargs)
    assert done.returncode == 0, f"{command}\n{done.stdout[-4000:]}\n{done.stderr[-4000:]}"
    return done


def venv(path):
    run([SYSTEM_PYTHON, "-m", "venv", "--system-site-packages", str(path)])
    return str(path / "bin" / "python")


def check_installed(python, venv_dir, cli):
    # imported from the environment, not from the build tree, and alone:
    # no librationary.so beside it
    where = run([python, "-c", "import rationary, sys; print(rationary.__file__)"]).stdout.strip()
    assert where.startswith(str(venv_dir)), where
    package = pathlib.Path(where).parent
    assert (package / "__init__.pyi").is_file() and (package / "py.typed").is_file()
    compiled = list(package.glob("_rationary*.so"))
    assert len(compiled) == 1
    assert "librationary" not in run(["ldd", str(compiled[0])]).stdout
    # the module's tests, on the installed package
    env = clean_env()
    env["RATIONARY_CLI"] = cli
    done = subprocess.run([python, "-m", "pytest", "-q", "-p", "no:cacheprovider", str(TESTS / "test_queries.py"),
                           str(TESTS / "test_arrays.py"), str(TESTS / "test_hurwitz.py")],
                          capture_output=True, text=True, env=env, cwd=str(TESTS), timeout=900, check=False)
    assert done.returncode == 0, done.stdout[-6000:] + done.stderr[-3000:]
    assert " passed" in done.stdout


def test_the_wheel_installs_and_passes_the_tests(work, cli):
    run([SYSTEM_PYTHON, "-m", "build", "--no-isolation", "--wheel", "--outdir", str(work / "dist"),
         str(work / "source")])
    wheels = list((work / "dist").glob("rationary-*.whl"))
    assert len(wheels) == 1, wheels
    names = zipfile.ZipFile(wheels[0]).namelist()
    for member in ["rationary/__init__.py", "rationary/__init__.pyi", "rationary/_arrays.py", "rationary/py.typed"]:
        assert member in names
    assert not [n for n in names if n.endswith(".so") and "librationary" in n]
    python = venv(work / "venv-wheel")
    run([python, "-m", "pip", "install", "--no-deps", str(wheels[0])])
    check_installed(python, work / "venv-wheel", cli)


def test_pip_install_from_the_source_tree(work, cli):
    python = venv(work / "venv-pip")
    run([python, "-m", "pip", "install", "--no-build-isolation", "--no-deps", str(work / "source")])
    check_installed(python, work / "venv-pip", cli)
    shown = run([python, "-m", "pip", "show", "rationary"]).stdout
    assert "Name: rationary" in shown and sys.version_info >= (3, 9)
