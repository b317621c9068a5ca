#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the test suite
# in the normal build and under AddressSanitizer/UndefinedBehaviorSanitizer,
# then each fuzz target for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
JOBS="${JOBS:-$(nproc)}"

for preset in default asan; do
  echo "== build ($preset)"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$JOBS"
  echo "== test ($preset)"
  ctest --preset "$preset" -j "$JOBS"
done

echo "== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$JOBS"
FUZZ_SECONDS="${FUZZ_SECONDS:-15}"
shopt -s nullglob
for target in build/fuzz/bin/fuzz_*; do
  name="$(basename "$target")"
  corpus="fuzz/corpus/${name#fuzz_}"
  work="$(mktemp -d)"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "-- $name (${FUZZ_SECONDS}s)"
  "$target" -max_total_time="$FUZZ_SECONDS" -print_final_stats=0 "$work" 2>"$work.log" \
    || { tail -50 "$work.log"; exit 1; }
  rm -rf "$work" "$work.log"
done
echo "all tests done"
