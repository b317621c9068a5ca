#!/usr/bin/env bash
# Sets up the machine, builds the project and runs every benchmark, each
# beside the reference it is measured against. BENCH_FILTER picks
# benchmarks by name (Google Benchmark's --benchmark_filter), BENCH_MIN_TIME
# sets each one's minimum time in seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "${JOBS:-$(nproc)}"

shopt -s nullglob
status=0
for b in build/default/bin/bench_*; do
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time="${BENCH_MIN_TIME:-0.2}" --benchmark_filter="${BENCH_FILTER:-.}" || status=1
done
exit "$status"
