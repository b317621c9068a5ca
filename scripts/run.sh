#!/usr/bin/env bash
# Sets up the machine, builds the project and runs the main job: the program
# Lumeno, started from the installation tree the build lays out
# (build/default/dist), under the headless GUI, until the login screen is up.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "${JOBS:-$(nproc)}"

dist=build/default/dist
program="$dist/Program/Bin/Lumeno"
script="${GUIKIT_SCRIPT:-$dist/Gui/login.gui}"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT

echo "== Lumeno ($program, GUI script $script)"
# The single-instance lock lives in the run-time folder; the program's log
# goes to $dist/Media/Karavo/UserData/log.
GUIKIT_SCRIPT="$script" "$program" | tee "$out"
if grep -q "^guikit: FAIL" "$out"; then
  echo "run: the program did not get where the GUI script expects" >&2
  exit 1
fi
echo "== log: $(ls -t "$dist"/Media/Karavo/UserData/log/*.log 2>/dev/null | head -1)"

# The base library's self-check afterwards: its benchmarks, each beside its
# reference. BENCH=0 skips them.
if [ "${BENCH:-1}" != "0" ]; then
  shopt -s nullglob
  for b in build/default/bin/bench_*; do
    echo "== $(basename "$b")"
    "$b" --benchmark_min_time=0.2
  done
fi
