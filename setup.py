"""The Python module rationary as a wheel, built by scikit-build with the
tree's own CMake build (RATIONARY_PYTHON_WHEEL: the module alone, with the
library linked in):

    pip install --no-build-isolation .             # into the current environment
    python3 -m build --no-isolation --wheel        # dist/rationary-VERSION-*.whl

Debian 12 ships the build tools: python3-skbuild, python3-pybind11 (with
pybind11-dev), cmake, ninja-build, g++ and libboost-dev
(tools/install-deps.sh installs them).
"""

import pathlib
import re
import sys

from skbuild import setup

ROOT = pathlib.Path(__file__).resolve().parent
VERSION = re.search(r"project\(Rationary VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text()).group(1)

setup(
    name="rationary",
    version=VERSION,
    description="The fractions that best approximate a number: exact queries on numbers and numpy arrays",
    long_description=(ROOT / "python" / "README.md").read_text(encoding="utf-8"),
    long_description_content_type="text/markdown",
    license="MIT",
    url="https://rationary.example.org",
    packages=["rationary"],
    package_dir={"rationary": "python/rationary"},
    package_data={"rationary": ["__init__.pyi", "py.typed"]},
    python_requires=">=3.9",
    extras_require={
        "arrays": ["numpy"],
        "plots": ["matplotlib"],
        "dask": ["numpy", "pandas", "dask[dataframe]", "distributed"],
    },
    classifiers=[
        "Programming Language :: Python :: 3",
        "Programming Language :: C++",
        "License :: OSI Approved :: MIT License",
        "Operating System :: POSIX :: Linux",
        "Topic :: Scientific/Engineering :: Mathematics",
        "Typing :: Typed",
    ],
    cmake_args=[
        "-DRATIONARY_PYTHON_WHEEL=ON",
        "-DRATIONARY_GUI=OFF",
        "-DRATIONARY_TESTS=OFF",
        "-DRATIONARY_BENCH=OFF",
        f"-DPython_EXECUTABLE={sys.executable}",
    ],
    cmake_install_target="install-python-wheel",
)
