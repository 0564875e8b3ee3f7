#!/bin/sh
# rationary-cli's exact queries against Python's fractions on 10^6 seeded
# numbers (ten times the normal run, other seeds), two processes at once:
#   tools/exact-oracle-long-run.sh build [SEED]
set -eu
build=${1:?usage: exact-oracle-long-run.sh BUILD-DIR [SEED]}
seed=${2:-1000019}
exec python3 "$(dirname "$0")/../tests/exact/oracle.py" "$build/cli/rationary-cli" --scale 10 --seed "$seed"
