#!/usr/bin/env bash
# A community of several users on one machine, headless, from a build that
# is already there: for each scene, the loopback servers of the world
# (tools/loopsession, scenario "world": the users anna, bob, cara and dan,
# lobby 11 with the hundred-seat room 501 and the practice room 601) with
# the A/V relay (tools/avrelay) as the rooms' A/V server, and one Lumeno
# instance per user of the scene, each from an installation tree of its own
# (its own user folder; several instances allowed by Config/App/MultRun)
# under its own GUI script, Gui/world/<scene>/<user>.gui. Every instance's
# sound devices are files (a singer's microphone is the demo song's take),
# the tree's gift effect program (Giftfx) saves the
# frames of the animations it plays as PNG files in the tree's "giftfx"
# folder.
#
#   scripts/world.sh [SCENE...]   the scenes named, else all of them in order:
#                                 chat speakers gifts manager singers friends
#                                 invitations panel queue privatemic
#
# Settings: WORLD_BUILD (build folder, default build/default), WORLD_OUT (the
# run's folder, made afresh; default a temporary one), WORLD_LIMIT (seconds
# each instance may take, 150), WORLD_SECONDS (the demo song's length, 12),
# WORLD_BAN (the seconds a kicked user stays out of the room, 6).
#
# A script whose header holds "# start-after <user>: <step>" starts once
# that user's instance has reached that step (a user who comes on line
# while the others are there), else it is not started and says why.
#
# It prints what each user sees as it happens ("<scene> <user> | ..."), and
# at the end every step of every scene's scripts (their "step" lines),
# reached or NOT reached, whether each instance played its script to its
# end, and the gift animations' frames. The servers' log of what each
# client sent is <out>/<scene>/servers.out ("sent ..." lines). A summary
# of KEY=VALUE lines is written to <out>/summary; it fails, naming the
# reasons, when a step was not reached.
set -uo pipefail
cd "$(dirname "$0")/.."

build="${WORLD_BUILD:-build/default}"
bin="$build/bin"
dist="$build/dist"
out="${WORLD_OUT:-$(mktemp -d)}"
limit="${WORLD_LIMIT:-150}"
seconds="${WORLD_SECONDS:-12}"
ban="${WORLD_BAN:-6}"
# To add a scene: its folder Gui/world/<scene>/ (src/Lumeno/dist) with one
# script a user, each beginning "include ../login.gui name=<user>", its name
# here, and its line in the README's list.
all_scenes=(chat speakers gifts manager singers friends invitations panel queue privatemic)
scenes=("$@")
[ ${#scenes[@]} -eq 0 ] && scenes=("${all_scenes[@]}")
rm -rf "$out"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
world_files="$(pwd)/tools/loopsession/world"

name=world
. "$(dirname "$0")/instances.sh"

for tool in loopsession avrelay demosong giftmaker; do
  [ -x "$bin/$tool" ] || fail "$bin/$tool is not built"
done
for program in Lumeno Giftfx; do
  [ -x "$dist/Program/Bin/$program" ] || fail "$dist/Program/Bin/$program is not in the installation tree"
done
for scene in "${scenes[@]}"; do
  [ -d "$dist/Gui/world/$scene" ] || fail "no scene $scene (known: ${all_scenes[*]})"
done

export WIREKIT_LOBBY_KEY="${WIREKIT_LOBBY_KEY:-run-lobby-key-01}"
export WIREKIT_ROOM_KEY="${WIREKIT_ROOM_KEY:-run-room-key-001}"

# The A/V relay, for every scene.
"$bin/avrelay" --address 127.0.0.1 >"$out/relay.out" 2>&1 &
pids+=($!)
wait_line "$out/relay.out" avrelay || fail "the A/V relay did not start: $(cat "$out/relay.out")"
relay=$(awk '$1 == "avrelay" { print $2 }' "$out/relay.out")

# The demo song and its takes, made once.
"$bin/demosong" --take good --seconds "$seconds" "$out/take.wav" >"$out/take.out" 2>&1 ||
  fail "the take was not made: $(cat "$out/take.out")"
sox -q -n -r 44100 -c 2 -b 16 "$out/silence.wav" trim 0 0.1 || fail "sox did not make the silence"

# One user's installation tree for a scene (make_tree), with the world's
# rights and gift catalogue, the demo song, and the gift effect
# program with its gifts.
world_tree() { # world_tree <scene folder> <user> <auth port> <lobby port>
  local tree="$1/$2"
  make_tree "$tree" "$3" "$4"
  mkdir -p "$tree/giftfx"
  local config="$tree/Media/Karavo/Config"
  cp "$world_files/rightEx.xml" "$tree/Program/Bin/rightEx.xml"
  cp "$world_files/shop_gift.xml" "$config/"
  "$bin/demosong" --media "$tree/Media" --seconds "$seconds" >"$tree/song.out" 2>&1 ||
    fail "the demo song was not installed for $2: $(cat "$tree/song.out")"
  # (Under the sanitizers, Qt's offscreen platform keeps its screen to the
  # end: no leak check for this tool.)
  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$bin/giftmaker" --install "$tree" >"$tree/gifts.out" 2>&1 ||
    fail "the gifts were not installed for $2: $(cat "$tree/gifts.out")"
  # The world's gift 150000 plays the bouquet, 150001 the sparks. The tree's
  # own gift program plays them; for the pictures, each run saves its frames
  # into a folder of its own, giftfx/<argument>-<process>.
  sed -i -e 's|<gift id="1" |<gift id="150000" |' -e 's|<gift id="3" |<gift id="150001" |' \
    "$config/giftfx_lm.xml"
  printf '#!/bin/sh\nGIFTFX_FRAMES_DIR="%s/giftfx/$1-$$" exec "%s/Program/Bin/Giftfx" "$@"\n' \
    "$tree" "$tree" >"$tree/Program/Bin/giftfx-frames"
  chmod +x "$tree/Program/Bin/giftfx-frames"
  sed -i -e 's|</App>|<GiftProgram Value="giftfx-frames"/></App>|' "$config/config.xml"
}

run_instance() { # run_instance <scene folder> <user> <microphone>
  local tree="$1/$2"
  (
    cd "$tree" || exit 1
    export LUMENO_AUDIO=file LUMENO_AUDIO_IN="$3" LUMENO_AUDIO_OUT="$tree/out.wav"
    export LUMENO_SONG_MEDIA_BYTES="$media_bytes" LUMENO_SONG_DATA_BYTES="$data_bytes"
    export GUIKIT_SCRIPT="$tree/Gui/world/$scene/$2.gui" XDG_RUNTIME_DIR="$tree/run"
    export QT_QPA_PLATFORM=offscreen GIFTFX_FRAMES_EVERY=5
    export GIFTFX_PLAY_LIMIT_MS=4000
    exec timeout -k 5 "$limit" "$tree/Program/Bin/Lumeno"
  ) >"$1/$2.out" 2>"$1/$2.err" &
}

# The step of another user of the scene an instance waits for before it
# starts, from its script's header line "# start-after <user>: <step>";
# nothing when it starts with the others.
start_after() { # start_after <script>
  sed -n 's/^# start-after  *//p' "$1" | head -n 1
}

# An instance that starts once another instance of the scene wrote a step
# (start_after), within the instance limit; the other instance's end
# without it, or the limit, leaves it unstarted with the reason in its
# errors. Its status is the instance's.
run_instance_after() { # run_instance_after <scene folder> <user> <microphone> <other user>: <step>
  local folder="$1" user="$2" mic="$3" after="$4"
  local other="${after%%:*}" step="${after#*: }"
  (
    reached=0
    for _ in $(seq $((limit * 20))); do
      grep -qxF "guikit: step $step" "$folder/$other.out" 2>/dev/null && reached=1 && break
      grep -q "guikit: main loop ends" "$folder/$other.out" 2>/dev/null && break
      sleep 0.05
    done
    if [ "$reached" -eq 0 ]; then
      echo "not started: $other did not reach the step \"$step\"" >"$folder/$user.err"
      exit 3
    fi
    run_instance "$folder" "$user" "$mic"
    wait $!
  ) &
}

# What a user would see, as it happens: the items Gui/world/shown.keys
# lists, each up to the blank after it, the scene's steps and the failures.
shown='guikit: ('
while IFS= read -r item; do
  case "$item" in '#'* | '') continue ;; esac
  shown+="$item |"
done <"$dist/Gui/world/shown.keys"
shown+='step |FAIL|main loop ends)'

missing=0
reasons=()
report=()
note() { # note <line>: one line of the closing report
  report+=("$1")
}
step_line() { # step_line <what> <reached?> [why]
  if [ "$2" = 1 ]; then
    note "$(printf '  %-64s reached' "$1")"
  else
    note "$(printf '  %-64s NOT reached%s' "$1" "${3:+ ($3)}")"
    missing=$((missing + 1))
    reasons+=("$1${3:+ ($3)}")
  fi
}

# A scene: fresh servers and trees, every instance started; false when an
# instance ended or hung before its GUI came up (the scene is then stopped).
run_scene() { # run_scene <scene>
  rm -rf "$folder"
  mkdir -p "$folder"
  # Fresh servers for every scene: the world as it starts.
  start_servers "$folder" --scenario world --relay "$relay" --ban "$ban"
  echo "== $scene: ${users[*]} (servers: auth $auth_port, lobby $lobby_port; A/V relay $relay)"
  for user in "${users[@]}"; do
    world_tree "$folder" "$user" "$auth_port" "$lobby_port"
  done
  media_bytes=$(awk '$1 == "media" { print $3 }' "$folder/${users[0]}/song.out")
  data_bytes=$(awk '$1 == "data" { print $3 }' "$folder/${users[0]}/song.out")

  instance_pids=()
  show_pids=()
  for user in "${users[@]}"; do
    : >"$folder/$user.out"
    after="$(start_after "$dist/Gui/world/$scene/$user.gui")"
    if [ -n "$after" ]; then
      run_instance_after "$folder" "$user" "$out/take.wav" "$after"
    else
      run_instance "$folder" "$user" "$out/take.wav"
    fi
    instance_pids+=($!)
    tail -q -n +1 -f "$folder/$user.out" --pid=$! 2>/dev/null |
      grep --line-buffered -E "$shown" | sed -u "s/^guikit: /  $scene $(printf '%-5s' "$user") | /" &
    show_pids+=($!)
  done
  # Every instance's GUI comes up within 30 s, or it has ended already
  # (those that start after another's step come up later).
  local started=1
  for i in "${!users[@]}"; do
    [ -n "$(start_after "$dist/Gui/world/$scene/${users[$i]}.gui")" ] && continue
    for _ in $(seq 600); do
      grep -q "guikit: main loop starts" "$folder/${users[$i]}.out" && break
      kill -0 "${instance_pids[$i]}" 2>/dev/null || break
      sleep 0.05
    done
    if ! grep -q "guikit: main loop starts" "$folder/${users[$i]}.out"; then
      echo "== $scene: ${users[$i]} did not start; its last lines:" >&2
      tail -n 5 "$folder/${users[$i]}.out" | sed 's/^/     /' >&2
      started=0
    fi
  done
  if [ "$started" -eq 0 ]; then
    for p in "${instance_pids[@]}"; do
      # (An instance that waited for another's step runs under its waiter.)
      pkill -P "$p" 2>/dev/null || true
      kill "$p" 2>/dev/null || true
      wait "$p" 2>/dev/null || true
    done
    for p in "${show_pids[@]}"; do
      wait "$p" 2>/dev/null || true
    done
    stop_servers
    return 1
  fi
  statuses=()
  for p in "${instance_pids[@]}"; do
    s=0
    wait "$p" || s=$?
    statuses+=("$s")
  done
  for p in "${show_pids[@]}"; do
    wait "$p" 2>/dev/null || true
  done
  stop_servers
  return 0
}

for scene in "${scenes[@]}"; do
  folder="$out/$scene"
  users=()
  for script in "$dist/Gui/world/$scene"/*.gui; do
    users+=("$(basename "$script" .gui)")
  done
  run_scene || fail "the $scene scene's instances did not start"

  # The scene's steps: every "step" line of every script, reached when the
  # instance wrote it.
  note "== $scene"
  for i in "${!users[@]}"; do
    user="${users[$i]}"
    while IFS= read -r step_name; do
      reached=0
      grep -qxF "guikit: step $step_name" "$folder/$user.out" && reached=1
      step_line "$user: $step_name" "$reached"
    done < <(sed -n 's/^step  *//p' "$dist/Gui/world/$scene/$user.gui")
    why="$(why_not_ended "$folder/$user.out" "$folder/$user.err" "${statuses[$i]}" "$limit")"
    if [ -z "$why" ]; then
      step_line "$user: the script played to its end" 1
    else
      step_line "$user: the script played to its end" 0 "$why"
    fi
    # The frames of every gift animation played (not the update run, "0").
    for run in "$folder/$user/giftfx"/*-*; do
      [ -d "$run" ] || continue
      case "$(basename "$run")" in 0-*) continue ;; esac
      frames=$(ls "$run"/*.png 2>/dev/null | wc -l)
      note "  $user: gift animation $(basename "$run" | cut -d- -f1): $frames frames (PNG) in $run"
      figure "${scene}_${user}_giftfx_$(basename "$run")" "$frames"
    done
  done
  figure "${scene}_servers_log" "$folder/servers.out"
done

echo "== summary ($out)"
for line in "${report[@]}"; do
  echo "$line"
done
end_summary "$missing" "${reasons[@]}"
