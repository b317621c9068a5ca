#!/usr/bin/env bash
# Sets up the machine, builds the project and runs the main job: the loopback
# servers of a login (tools/loopsession, scenario "form": a lobby that lists a
# hundred-seat room and a practice room) and, against them, the program
# Lumeno, started from the installation tree the build lays out
# (build/default/dist), under the headless GUI playing a login into a lobby,
# into each room and back, and out again, with the lyrics renderer's window
# on a private X server (Xvfb, Mesa's software GL); then the renderer's
# player plays a scripted song on the same server.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "${JOBS:-$(nproc)}"

dist=build/default/dist
program="$dist/Program/Bin/Lumeno"
script="${GUIKIT_SCRIPT:-$dist/Gui/rooms.gui}"
work="$(mktemp -d)"
servers_pid=""
xvfb_pid=""
cleanup() {
  if [ -n "$servers_pid" ]; then
    exec 7>&- || true
    wait "$servers_pid" 2>/dev/null || true
  fi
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

# The servers and the program share the wire keys; the servers run until
# their standard input (a pipe held open here) closes.
export WIREKIT_LOBBY_KEY="${WIREKIT_LOBBY_KEY:-run-lobby-key-01}"
export WIREKIT_ROOM_KEY="${WIREKIT_ROOM_KEY:-run-room-key-001}"
mkfifo "$work/in"
build/default/bin/loopsession --scenario form <"$work/in" >"$work/ports" &
servers_pid=$!
exec 7>"$work/in"
for _ in $(seq 100); do
  [ "$(wc -l <"$work/ports")" -ge 4 ] && break
  kill -0 "$servers_pid" 2>/dev/null || { echo "run: the loopback servers did not start" >&2; exit 1; }
  sleep 0.05
done
auth_port=$(awk '$1 == "auth" { print $2 }' "$work/ports")
lobby_port=$(awk '$1 == "lobby" { print $2 }' "$work/ports")
if [ -z "$auth_port" ] || [ -z "$lobby_port" ]; then
  echo "run: the loopback servers gave no ports" >&2
  exit 1
fi
echo "== loopback servers: auth $auth_port, lobby $lobby_port"

# The installation's servers are the loopback ones for this run (the next
# build lays the default file out again).
config="$dist/Media/Karavo/Config/netconfig.xml"
sed -i -E \
  -e "s|<Auth Ip=\"[^\"]*\" Port=\"[0-9]*\"|<Auth Ip=\"127.0.0.1\" Port=\"$auth_port\"|" \
  -e "s|<AuthBak Ip=\"[^\"]*\" Port=\"[0-9]*\"|<AuthBak Ip=\"127.0.0.1\" Port=\"$auth_port\"|" \
  -e "s|<Lobbylist Ip=\"[^\"]*\" Port=\"[0-9]*\"|<Lobbylist Ip=\"127.0.0.1\" Port=\"$lobby_port\"|" \
  "$config"

echo "== Lumeno ($program, GUI script $script)"
# The single-instance lock lives in the run-time folder; the program's log
# goes to $dist/Media/Karavo/UserData/log. A failure here is reported in the
# summary below rather than ending the run.
program_status=0
GUIKIT_SCRIPT="$script" "$program" | tee "$work/out" || program_status=$?
log="$(ls -t "$dist"/Media/Karavo/UserData/log/lumeno*.log 2>/dev/null | head -1)"
echo "== log: $log"
# The rooms' states and their sub-machines as they started and ended.
if [ -n "$log" ]; then
  grep -E "CState(Room|Stage|Vj|PrivateVj)[A-Za-z]* -( |)(entry|exit)\(\)" "$log" | tail -40 || true
fi

# The renderer on its own: a scripted song through the library (its log
# lines go to $work/glimmerplay.err and are summarised).
echo "== glimmerplay (media $dist/Media)"
glimmer_status=0
build/default/bin/glimmerplay --media "$dist/Media" 2>"$work/glimmerplay.err" | tee "$work/glimmer" ||
  glimmer_status=$?
echo "== renderer log: $(grep -c . "$work/glimmerplay.err") lines, $(grep -c "_getCurTime error" "$work/glimmerplay.err" || true) time corrections"

# What happened, step by step; the run fails when a step was not reached.
missing=0
step() { # step <what> <file> <fixed text the file shows once the step is reached>
  if grep -qF -- "$3" "$2"; then
    printf '  %-44s reached\n' "$1"
  else
    printf '  %-44s NOT reached\n' "$1"
    missing=$((missing + 1))
  fi
}
echo "== summary"
if [ -z "${GUIKIT_SCRIPT:-}" ]; then
  step "logged in (lobby list shown)" "$work/out" "guikit: ok frame = FrameLobbySelect"
  step "entered lobby 11" "$work/out" "guikit: ok frame = FrameLobby"
  step "entered the hundred-seat room 501" "$work/out" "guikit: ok roomheader ~ Hall of Song (501)"
  step "entered the practice room 601" "$work/out" "guikit: ok roomheader ~ Practice One (601)"
  step "quit from the lobby" "$work/out" "guikit: > quit"
fi
step "GUI script played to its end" "$work/out" "guikit: main loop ends"
if grep -q "^guikit: FAIL" "$work/out"; then
  printf '  %-44s %s\n' "GUI script expectation failed" "$(grep -m1 "^guikit: FAIL" "$work/out")"
  missing=$((missing + 1))
fi
if [ "$program_status" -ne 0 ]; then
  printf '  %-44s exit status %d\n' "Lumeno ended badly" "$program_status"
  missing=$((missing + 1))
fi
step "renderer scenes saved (4 pictures)" "$work/glimmer" "glimmerplay: 4 pictures"
if [ "$glimmer_status" -ne 0 ]; then
  printf '  %-44s exit status %d\n' "glimmerplay ended badly" "$glimmer_status"
  missing=$((missing + 1))
fi
if [ "$missing" -ne 0 ]; then
  echo "run: $missing step(s) not reached" >&2
  exit 1
fi
echo "run: every step reached"
