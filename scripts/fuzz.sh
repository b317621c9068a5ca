#!/usr/bin/env bash
# Runs every fuzz target of the fuzz build (build/fuzz/bin/fuzz_*) for a
# while, as many at once as there are cores, each pinned to a core of its
# own. Each starts from its seeds (fuzz/corpus/<name without fuzz_>/), with
# its dictionary (fuzz/dict/<the same>.dict) when there is one, and a
# per-input time-out. Its output goes to a log of its own, shown when it
# fails; the input that made it fail stays in build/fuzz/findings/<target>/.
# The run fails when any target fails.
#
# The targets that face a server's whole session (FUZZ_WIDE) get a larger
# share of the time than the small parsers: they reach every handler behind
# the decoders, and found what the others did not.
#
#   FUZZ_JOBS     targets at once (default: JOBS, else the number of cores)
#   FUZZ_SECONDS  seconds of each other target (default: what keeps the whole
#                 run near FUZZ_BUDGET seconds, and at least 5)
#   FUZZ_BUDGET   seconds of the whole run for that default (300)
#   FUZZ_WIDE     the session targets (fuzz_netweave_session
#                 fuzz_netbridge_session)
#   FUZZ_WIDE_SHARE  how many times the seconds of another target each of
#                 them gets (6)
#   FUZZ_TIMEOUT  seconds one input may take before it counts as a hang (10)
set -euo pipefail
cd "$(dirname "$0")/.."

shopt -s nullglob
targets=()
for t in build/fuzz/bin/fuzz_*; do
  [ -x "$t" ] && targets+=("$t")
done
count=${#targets[@]}
if [ "$count" -eq 0 ]; then
  echo "fuzz: no targets in build/fuzz/bin (build the fuzz preset first)" >&2
  exit 1
fi

jobs="${FUZZ_JOBS:-${JOBS:-$(nproc)}}"
[ "$jobs" -gt "$count" ] && jobs=$count
[ "$jobs" -lt 1 ] && jobs=1
budget="${FUZZ_BUDGET:-300}"
wide=" ${FUZZ_WIDE:-fuzz_netweave_session fuzz_netbridge_session} "
share="${FUZZ_WIDE_SHARE:-6}"
[ "$share" -lt 1 ] && share=1
timeout="${FUZZ_TIMEOUT:-10}"

# Each target's share in units of another target's seconds, the session
# targets first; each goes to the worker with the least load so far, so
# that the workers end together. The seconds of a unit are the budget over
# the largest load.
order=()
units=()
for ((i = 0; i < count; i++)); do
  if [[ "$wide" == *" $(basename "${targets[$i]}") "* ]]; then
    order=("$i" "${order[@]}")
  else
    order+=("$i")
  fi
done
declare -a load lists
for ((k = 0; k < jobs; k++)); do load[k]=0; lists[k]=""; done
for i in "${order[@]}"; do
  u=1
  [[ "$wide" == *" $(basename "${targets[$i]}") "* ]] && u=$share
  units[i]=$u
  least=0
  for ((k = 1; k < jobs; k++)); do
    [ "${load[k]}" -lt "${load[least]}" ] && least=$k
  done
  load[least]=$((load[least] + u))
  lists[least]+="$i "
done
most=0
for ((k = 0; k < jobs; k++)); do
  [ "${load[k]}" -gt "$most" ] && most=${load[k]}
done
seconds="${FUZZ_SECONDS:-$((budget / most))}"
[ "$seconds" -lt 5 ] && seconds=5

# The cores this process may use, one for each worker (none: no pinning).
cpus=()
if command -v taskset >/dev/null; then
  for part in $(taskset -cp $$ | sed 's/.*: *//; s/,/ /g'); do
    if [[ "$part" == *-* ]]; then
      for ((c = ${part%-*}; c <= ${part#*-}; c++)); do cpus+=("$c"); done
    else
      cpus+=("$part")
    fi
  done
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
findings="build/fuzz/findings"
echo "fuzz: $count targets, $jobs at once, ${seconds}s each, $((share * seconds))s for each of" \
  "$(echo $wide), ${timeout}s per input"

# Worker k runs the targets of its list one after another. Each target
# leaves a line in $work/ran when it ends, and one in $work/failed when it
# fails; a target that outlives its time by far (a hang libFuzzer cannot
# stop) is ended and counts as failed.
worker() {
  local k=$1 i name short corpus dict log limit run pin=()
  if [ "${#cpus[@]}" -gt 0 ]; then
    pin=(taskset -c "${cpus[$((k % ${#cpus[@]}))]}")
  fi
  for i in ${lists[k]}; do
    run=$((units[i] * seconds))
    limit=$((run + 3 * timeout + 60))
    name="$(basename "${targets[$i]}")"
    short="${name#fuzz_}"
    corpus="$work/$name"
    log="$work/$name.log"
    rm -rf "${findings:?}/$name"
    mkdir -p "$corpus" "$findings/$name"
    [ -d "fuzz/corpus/$short" ] && cp -r "fuzz/corpus/$short"/. "$corpus"/
    dict=()
    [ -f "fuzz/dict/$short.dict" ] && dict=(-dict="fuzz/dict/$short.dict")
    if ! timeout -k 10 "$limit" "${pin[@]}" "${targets[$i]}" -max_total_time="$run" -timeout="$timeout" \
        -print_final_stats=0 -artifact_prefix="$findings/$name/" "${dict[@]}" "$corpus" >"$log" 2>&1; then
      echo "$name" >>"$work/failed"
    fi
    echo "$name" >>"$work/ran"
    rm -rf "$corpus"
  done
}

pids=()
for ((k = 0; k < jobs; k++)); do
  worker "$k" &
  pids+=($!)
done
broken=0
for pid in "${pids[@]}"; do
  wait "$pid" || broken=1
done

ran=0
[ -f "$work/ran" ] && ran=$(wc -l <"$work/ran")
if [ -s "$work/failed" ]; then
  while read -r name; do
    echo "-- $name failed; the end of its output:"
    tail -60 "$work/$name.log"
    inputs=("$findings/$name"/*)
    if [ "${#inputs[@]}" -gt 0 ]; then
      echo "   $name: the input that failed it: ${inputs[*]}"
    else
      echo "   $name: left no input (it failed at start-up, or overran its time by far and was ended)"
    fi
  done <"$work/failed"
  echo "fuzz: $(wc -l <"$work/failed") of $count targets failed: $(tr '\n' ' ' <"$work/failed")"
  exit 1
fi
if [ "$broken" -ne 0 ] || [ "$ran" -ne "$count" ]; then
  echo "fuzz: only $ran of $count targets ran (a worker stopped)" >&2
  exit 1
fi
rmdir "$findings"/* "$findings" 2>/dev/null || true
echo "fuzz: all $count targets ran clean"
