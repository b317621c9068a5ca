# What the scripts that run several instances of the program at once share
# (scripts/road.sh, scripts/world.sh); sourced by them. They set, before
# sourcing: `name` (the script's name in its messages), `out` (the run's
# folder), `bin` and `dist` (the build's programs and installation tree).
# It gives them the summary file (`figure`, `fail`), the processes ended at
# the exit (`pids`, the loopback servers), the servers' start, the
# installation trees, the reason an instance did not play its script to its
# end, and the run's last word (`end_summary`).

pids=()
servers_pid=""
stop_servers() {
  if [ -n "$servers_pid" ]; then
    exec 7>&- || true
    wait "$servers_pid" 2>/dev/null || true
    servers_pid=""
  fi
}
cleanup() {
  for p in "${pids[@]}"; do
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  stop_servers
}
trap cleanup EXIT

summary="$out/summary"
: >"$summary"
figure() { # figure <key> <value>: one line of the summary file
  printf '%s=%s\n' "$1" "$2" >>"$summary"
}
fail() {
  echo "$name: $*" >&2
  figure failure "$*"
  exit 1
}

# Waits up to 5 s for a line of `file` whose first word is `word`.
wait_line() {
  for _ in $(seq 100); do
    grep -q "^$2 " "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

# start_servers <folder> <loopsession arguments...>: the loopback servers,
# fed by the descriptor 7 (closing it ends them), their output in
# <folder>/servers.out; sets auth_port and lobby_port.
start_servers() {
  local folder="$1"
  shift
  mkfifo "$folder/servers.in"
  "$bin/loopsession" "$@" <"$folder/servers.in" >"$folder/servers.out" 2>&1 &
  servers_pid=$!
  exec 7>"$folder/servers.in"
  wait_line "$folder/servers.out" channel || fail "the loopback servers did not start: $(cat "$folder/servers.out")"
  auth_port=$(awk '$1 == "auth" { print $2 }' "$folder/servers.out")
  lobby_port=$(awk '$1 == "lobby" { print $2 }' "$folder/servers.out")
}

# make_tree <tree> <auth port> <lobby port>: an instance's own installation
# tree: the program folder linked file by file (nothing there is written in
# place), the media tree copied, the servers' ports in its network settings,
# several instances allowed.
make_tree() {
  local tree="$1"
  mkdir -p "$tree/Program" "$tree/run"
  cp -al "$dist/Program/Bin" "$tree/Program/Bin"
  # What the program writes beside itself is its own (logs, settings).
  rm -rf "$tree/Program/Bin/Log" "$tree/Program/Bin/LyricLog" \
    "$tree/Program/Bin/Replay" "$tree/Program/Bin/version.dat"
  [ -f "$dist/Program/Bin/version.dat" ] && cp "$dist/Program/Bin/version.dat" "$tree/Program/Bin/"
  cp -a "$dist/Media" "$dist/Gui" "$tree/"
  rm -rf "$tree/Media/Karavo/UserData"
  local config="$tree/Media/Karavo/Config"
  sed -i -E \
    -e "s|<Auth Ip=\"[^\"]*\" Port=\"[0-9]*\"|<Auth Ip=\"127.0.0.1\" Port=\"$2\"|" \
    -e "s|<AuthBak Ip=\"[^\"]*\" Port=\"[0-9]*\"|<AuthBak Ip=\"127.0.0.1\" Port=\"$2\"|" \
    -e "s|<Lobbylist Ip=\"[^\"]*\" Port=\"[0-9]*\"|<Lobbylist Ip=\"127.0.0.1\" Port=\"$3\"|" \
    "$config/netconfig.xml"
  sed -i -e 's|<MultRun Value="[^"]*"/>|<MultRun Value="1"/>|' "$config/config.xml"
}

# why_not_ended <console> <errors> <exit status> <limit>: why an instance
# did not play its script to its end; nothing when it did.
why_not_ended() {
  if grep -q "^guikit: FAIL" "$1"; then
    grep -m1 "^guikit: FAIL" "$1" | sed 's/^guikit: //'
  elif [ "$3" -eq 124 ] || [ "$3" -eq 137 ]; then
    echo "stopped after $4 s"
  elif ! grep -q "guikit: main loop ends" "$1"; then
    echo "it ended (status $3) without playing its script; first lines: $(head -c 300 "$2" | tr '\n' ' ')"
  elif [ "$3" -ne 0 ]; then
    echo "exit status $3"
  fi
}

# end_summary <steps missing> <reasons...>: the run's last word; fails,
# with the reasons in the summary file, when a step was not reached.
end_summary() {
  local missing="$1"
  shift
  if [ "$missing" -ne 0 ]; then
    figure failure "$(
      IFS=';'
      echo "$*"
    )"
    echo "$name: $missing step(s) not reached" >&2
    exit 1
  fi
  echo "$name: every step reached"
}
