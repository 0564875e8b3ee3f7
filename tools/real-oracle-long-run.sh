#!/bin/sh
# The real functions against Arb on 1,200,000 seeded arguments at 53 to 256
# bits (ten times the normal run, other seeds) and 40,000 at 1,024 to 16,384
# bits, two processes at once (about 20 minutes on two cores, the 16,384-bit
# arguments most of it):
#   tools/real-oracle-long-run.sh build [SEED]
set -eu
build=${1:?usage: real-oracle-long-run.sh BUILD-DIR [SEED]}
seed=${2:-1000019}
oracle="$build/tests/real/real_arb_oracle"
[ -x "$oracle" ] || { echo "real-oracle-long-run.sh: $oracle is not built (needs libflint-arb-dev)" >&2; exit 2; }
"$oracle" --count 300000 --seed "$seed" --precisions 53,64,128,256 > "$build/real-oracle-low.txt" &
low=$!
"$oracle" --count 10000 --seed "$((seed + 1))" --precisions 1024,2048,4096,16384 > "$build/real-oracle-high.txt" &
high=$!
status=0
wait "$low" || status=1
wait "$high" || status=1
cat "$build/real-oracle-low.txt" "$build/real-oracle-high.txt"
exit $status
