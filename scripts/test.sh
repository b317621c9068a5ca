#!/usr/bin/env bash
# Sets up the machine, checks the formatting (scripts/format.sh --check), builds
# everything and runs every test: the test suite in the normal build and under
# AddressSanitizer/UndefinedBehaviorSanitizer, the suites that start threads
# under ThreadSanitizer (only those are built there), then the fuzz targets: each
# seed once, then every target for a while, as many at once as there are cores
# (scripts/fuzz.sh; FUZZ_SECONDS, FUZZ_BUDGET, FUZZ_TIMEOUT).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
echo "== format"
bash scripts/format.sh --check
JOBS="${JOBS:-$(nproc)}"

for preset in default asan; do
  echo "== build ($preset)"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$JOBS"
  echo "== test ($preset)"
  ctest --preset "$preset" -j "$JOBS"
done

# The threads build makes and runs only the suites marked THREADS
# (cmake/Project.cmake), with the outside libraries' races of cmake/tsan.supp
# passed over.
echo "== build (tsan)"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$JOBS"
echo "== test (tsan)"
ctest --preset tsan -j "$JOBS"

echo "== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$JOBS"
# Every seed once under the sanitizers, then every target for a while.
ctest --preset fuzz -j "$JOBS"
JOBS="$JOBS" bash scripts/fuzz.sh
echo "all tests done"
