#!/usr/bin/env bash
# Sets up the machine, builds the project and plays the whole community on
# one machine, headless: the lyrics renderer's player on a private X server
# (Xvfb, Mesa's software GL), then the song road (scripts/road.sh): the
# loopback servers of the song world, the A/V relay, the demo song and two
# Lumeno instances, the singer and the listener, each from its own
# installation tree under build/default/run/road; then the community's scenes
# (scripts/world.sh, under build/default/run/world) and the web road
# (scripts/web.sh, under build/default/run/web): the updater, pictures, shop,
# resources and the log upload. It ends on the summaries of the steps
# reached and the figures, and fails when a step was not reached.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "${JOBS:-$(nproc)}"

dist=build/default/dist
work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The X server of the renderer's window: Xvfb picks a free display number
# and writes it to the descriptor given.
Xvfb -displayfd 8 -screen 0 1280x800x24 -nolisten tcp 8>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "run: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
export DISPLAY=":$(head -1 "$work/display")"
export LIBGL_ALWAYS_SOFTWARE=1
echo "== X server $DISPLAY"

# The renderer on its own first: a scripted song through the library (its
# log lines go to $run/glimmerplay.err and are summarised).
run=build/default/run
rm -rf "$run"
mkdir -p "$run"
echo "== glimmerplay (media $dist/Media)"
glimmer_status=0
build/default/bin/glimmerplay --media "$dist/Media" 2>"$run/glimmerplay.err" | tee "$run/glimmer" ||
  glimmer_status=$?
echo "== renderer log: $(grep -c . "$run/glimmerplay.err") lines, $(grep -c "_getCurTime error" "$run/glimmerplay.err" || true) time corrections"

# The community: the loopback servers, the A/V relay, the demo song and the
# two instances, singer and listener (scripts/road.sh, which ends on the
# summary of their steps and figures).
road_status=0
ROAD_BUILD=build/default ROAD_OUT="$run/road" ROAD_SECONDS="${ROAD_SECONDS:-20}" ROAD_TAKE="${ROAD_TAKE:-good}" \
  bash scripts/road.sh || road_status=$?

# The community of several users, scene by scene (scripts/world.sh, which
# ends on the summary of every scene's steps).
world_status=0
WORLD_BUILD=build/default WORLD_OUT="$run/world" bash scripts/world.sh || world_status=$?
missing=0
# Each mode's lead-in, its singing picture and five more of the second
# sentence, 150 ms apart: 14 pictures.
if grep -qF "glimmerplay: 14 pictures" "$run/glimmer" && [ "$glimmer_status" -eq 0 ]; then
  printf '  %-52s reached\n' "renderer scenes saved (14 pictures)"
else
  printf '  %-52s NOT reached (exit status %d)\n' "renderer scenes saved (14 pictures)" "$glimmer_status"
  missing=$((missing + 1))
fi
# The web side: pictures, shop, resources, the updater and the log upload
# (scripts/web.sh, which ends on the summary of its steps and downloads).
web_status=0
WEB_BUILD=build/default WEB_OUT="$run/web" bash scripts/web.sh || web_status=$?
if [ "$road_status" -ne 0 ]; then
  echo "run: the song road did not reach every step: $(sed -n 's/^failure=//p' "$run/road/summary" | tail -1)" >&2
  exit 1
fi
if [ "$world_status" -ne 0 ]; then
  echo "run: the community's scenes did not reach every step: $(sed -n 's/^failure=//p' "$run/world/summary" | tail -1)" >&2
  exit 1
fi
if [ "$web_status" -ne 0 ]; then
  echo "run: the web road did not reach every step: $(sed -n 's/^failure=//p' "$run/web/summary" | tail -1)" >&2
  exit 1
fi
if [ "$missing" -ne 0 ]; then
  echo "run: $missing step(s) not reached" >&2
  exit 1
fi
echo "run: every step reached"
