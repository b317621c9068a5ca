#!/usr/bin/env bash
# Sets up the machine, builds the project and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "${JOBS:-$(nproc)}"

# Until the main program runs headless, the main job is the base library's
# self-check: its benchmarks, each beside its reference.
shopt -s nullglob
for b in build/default/bin/bench_*; do
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done
