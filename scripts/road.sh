#!/usr/bin/env bash
# The road of one song through the whole community on one machine, headless,
# from a build that is already there: the loopback servers of the song world
# (tools/loopsession, scenario "song") with the A/V relay (tools/avrelay) as
# the room's A/V server, the demo song (tools/demosong) installed into two
# installation trees copied from the build's, and two Lumeno instances at
# once, each from its own tree (its own user folder; several instances
# allowed by Config/App/MultRun), under the GUI scripts Gui/singer.gui and
# Gui/listener.gui. The singer's microphone is a take of the song (a WAV
# file through the file capture device), each instance's sound output a WAV
# file; the singer's camera is the camera library's test pattern
# (VIDSET_TEST_PATTERN), and the listener's video window, where it sees the
# singer, is pictured every ROAD_FRAMES_EVERY seconds into a folder beside
# its log. With DISPLAY set (an X server), the renderer's window is pictured
# as often into the singer's log folder.
#
# Settings: ROAD_BUILD (build folder, default build/default), ROAD_OUT (the
# run's folder, made afresh; default a temporary one), ROAD_SECONDS (the
# song's length, 20), ROAD_TAKE (good or bad), ROAD_LIMIT (seconds either
# instance may take, 150), ROAD_FRAMES_EVERY (3), ROAD_LOSS (the share of
# media datagrams, in percent, the relay drops at random; 0).
#
# It prints what happened, step by step, and the figures, and writes them
# as KEY=VALUE lines to $ROAD_OUT/summary; it fails, naming the reasons,
# when a step was not reached.
set -uo pipefail
cd "$(dirname "$0")/.."

build="${ROAD_BUILD:-build/default}"
bin="$build/bin"
dist="$build/dist"
out="${ROAD_OUT:-$(mktemp -d)}"
seconds="${ROAD_SECONDS:-20}"
take="${ROAD_TAKE:-good}"
limit="${ROAD_LIMIT:-150}"
every="${ROAD_FRAMES_EVERY:-3}"
loss="${ROAD_LOSS:-0}"
rm -rf "$out"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

name=road
. "$(dirname "$0")/instances.sh"

for tool in loopsession avrelay demosong; do
  [ -x "$bin/$tool" ] || fail "$bin/$tool is not built"
done
[ -x "$dist/Program/Bin/Lumeno" ] || fail "$dist/Program/Bin/Lumeno is not built"

# The A/V relay, then the servers, which name it as the room's A/V server.
"$bin/avrelay" --address 127.0.0.1 --loss "$loss" >"$out/relay.out" 2>&1 &
pids+=($!)
wait_line "$out/relay.out" avrelay || fail "the A/V relay did not start: $(cat "$out/relay.out")"
relay=$(awk '$1 == "avrelay" { print $2 }' "$out/relay.out")

export WIREKIT_LOBBY_KEY="${WIREKIT_LOBBY_KEY:-run-lobby-key-01}"
export WIREKIT_ROOM_KEY="${WIREKIT_ROOM_KEY:-run-room-key-001}"
start_servers "$out" --scenario song --relay "$relay"
echo "== loopback servers: auth $auth_port, lobby $lobby_port; A/V relay $relay (dropping $loss % of the media)"

# Each instance's own installation tree, with the demo song.
song_tree() { # song_tree <role>
  make_tree "$out/$1" "$auth_port" "$lobby_port"
  "$bin/demosong" --media "$out/$1/Media" --seconds "$seconds" >"$out/$1/song.out" 2>&1 ||
    fail "the demo song was not installed for the $1: $(cat "$out/$1/song.out")"
}
song_tree singer
song_tree listener
media_bytes=$(awk '$1 == "media" { print $3 }' "$out/singer/song.out")
data_bytes=$(awk '$1 == "data" { print $3 }' "$out/singer/song.out")
echo "== demo song: $seconds s, media $media_bytes bytes, data $data_bytes bytes"

# The microphones: the singer's take, and a moment of silence for the
# listener (its capture device then gives silence).
"$bin/demosong" --take "$take" --seconds "$seconds" "$out/take.wav" >"$out/take.out" 2>&1 ||
  fail "the $take take was not made: $(cat "$out/take.out")"
sox -q -n -r 44100 -c 2 -b 16 "$out/silence.wav" trim 0 0.1 || fail "sox did not make the listener's silence"

# The renderer's window, pictured every few seconds while the instances run.
log_folder="$out/singer/Media/Karavo/UserData/log"
frames_folder="$log_folder/frames"
grab_pid=""
if [ -n "${DISPLAY:-}" ]; then
  mkdir -p "$frames_folder"
  ffmpeg -loglevel error -f x11grab -framerate "1/$every" -i "$DISPLAY" "$frames_folder/frame-%03d.png" \
    </dev/null >"$out/grab.out" 2>&1 &
  grab_pid=$!
  pids+=("$grab_pid")
fi

# The listener's video window, pictured as it shows the singer.
listener_log_folder="$out/listener/Media/Karavo/UserData/log"
video_folder="$listener_log_folder/video"
mkdir -p "$video_folder"

# Each instance sees only its own processes, as on a machine of its own: the
# program does not start while an updater copy runs anywhere it can see, and
# on a machine that runs other tests beside the road one of theirs may run at
# any moment. Where process namespaces cannot be made, the instances see
# the whole machine.
isolate=()
if unshare --pid --fork --mount-proc --kill-child true 2>/dev/null; then
  isolate=(unshare --pid --fork --mount-proc --kill-child /bin/sh -c '"$@"; exit $?' sh)
fi

run_instance() { # run_instance <role> <script> <microphone>
  local tree="$out/$1"
  (
    cd "$tree" || exit 1
    if [ "$1" = singer ]; then
      export VIDSET_TEST_PATTERN="RGB24:15"
    else
      export GUIKIT_VIDEO_SHOTS="$video_folder" GUIKIT_VIDEO_EVERY="$every"
    fi
    export LUMENO_AUDIO=file LUMENO_AUDIO_IN="$3" LUMENO_AUDIO_OUT="$tree/out.wav"
    export LUMENO_SONG_MEDIA_BYTES="$media_bytes" LUMENO_SONG_DATA_BYTES="$data_bytes"
    export GUIKIT_SCRIPT="$tree/Gui/$2" XDG_RUNTIME_DIR="$tree/run"
    exec /usr/bin/time -f %M -o "$tree/peak-kb" timeout -k 5 "$limit" "${isolate[@]}" "$tree/Program/Bin/Lumeno"
  ) >"$out/$1.out" 2>"$out/$1.err" &
}
: >"$out/singer.out"
: >"$out/listener.out"
echo "== Lumeno: the singer ($take take) and the listener, at most $limit s each$([ ${#isolate[@]} -gt 0 ] && echo ", each in a process namespace of its own")"
run_instance singer singer.gui "$out/take.wav"
singer_pid=$!
run_instance listener listener.gui "$out/silence.wav"
listener_pid=$!
# What a user would see, as it happens: the singer's road and the
# listener's view of the turn.
tail -q -n +1 -f "$out/singer.out" --pid=$singer_pid 2>/dev/null |
  grep --line-buffered -E "guikit: (frame = |roomheader = |roomcontrol\.(users|queue) = |stage\.(info|lyric|sentence|score) = |chat\.[0-9]+\.[0-9]+ = \[|FAIL|main loop ends)" |
  sed -u 's/^/  singer   | /' &
show_pid=$!
singer_status=0
wait "$singer_pid" || singer_status=$?
listener_status=0
wait "$listener_pid" || listener_status=$?
wait "$show_pid" 2>/dev/null || true
grep -E "guikit: (frame = |roomcontrol\.users = |stage\.(info|sentence|score) = |hostvideo\.shot = |chat\.[0-9]+\.[0-9]+ = \[|FAIL|main loop ends)" "$out/listener.out" |
  sed 's/^/  listener | /'
if [ -n "$grab_pid" ]; then
  kill -INT "$grab_pid" 2>/dev/null || true
  wait "$grab_pid" 2>/dev/null || true
fi

# What happened, step by step.
missing=0
reasons=()
step() { # step <what> <file> <fixed text the file shows once the step is reached>
  if grep -qF -- "$3" "$2" 2>/dev/null; then
    printf '  %-52s reached\n' "$1"
  else
    printf '  %-52s NOT reached\n' "$1"
    missing=$((missing + 1))
    reasons+=("$1")
  fi
}
ended() { # ended <role> <status>: the instance played its script to its end
  local role="$1" why
  why="$(why_not_ended "$out/$role.out" "$out/$role.err" "$2" "$limit")"
  if [ -z "$why" ]; then
    printf '  %-52s reached\n' "the $role's script played to its end"
  else
    printf '  %-52s NOT reached (%s)\n' "the $role's script played to its end" "$why"
    missing=$((missing + 1))
    reasons+=("the $role: $why")
  fi
}
singer_log="$(ls -t "$log_folder"/lumeno*.log 2>/dev/null | head -1)"
record="$out/singer/Media/Karavo/UserData/record"
echo "== summary ($out)"
step "singer logged in, lobby list shown" "$out/singer.out" "guikit: ok frame = FrameLobbySelect"
step "singer entered the practice room 601" "$out/singer.out" "guikit: ok roomheader ~ Practice One (601)"
step "listener entered the practice room 601" "$out/listener.out" "guikit: ok roomheader ~ Practice One (601)"
step "singer in the microphone queue" "$out/singer.out" "guikit: ok roomcontrol.queue ~ 700001"
step "singer granted the microphone, song loaded" "$out/singer.out" "guikit: ok stage.info ~ DemoSong"
step "the first lyric line drawn" "$out/singer.out" "guikit: ok stage.lyric ~ 0 |"
step "the first sentence graded" "$out/singer.out" "guikit: ok stage.sentence ~ | grade"
step "the total grade shown to the singer" "$out/singer.out" "guikit: ok stage.score ~ |"
step "the singer's grades seen by the listener" "$out/listener.out" "guikit: ok stage.sentence ~ | grade"
step "the total grade seen by the listener" "$out/listener.out" "guikit: ok stage.score ~ |"
step "the singer's video seen by the listener" "$out/listener.out" "guikit: hostvideo.frame = 320x240"
step "update_song.ini written" "$record/update_song.ini" "[LASTSONG]"
ended singer "$singer_status"
ended listener "$listener_status"

# The figures.
score_line="$(grep "^guikit: stage.score = " "$out/singer.out" | tail -1)"
total="$(printf '%s' "$score_line" | awk -F' \\| ' '{ split($3, f, " "); print f[1] }')"
sentences=$(grep -c "^guikit: stage.sentence = " "$out/singer.out" || true)
heard=$(grep -c "^guikit: stage.sentence = " "$out/listener.out" || true)
lyric="$(grep "^guikit: stage.sentence = " "$out/singer.out" |
  awk -F'lyric ' '$2 >= 0 { s += $2; n++ } END { if (n) printf "%.1f", s / n }')"
mp3="$(ls -t "$record"/*.mp3 2>/dev/null | head -1)"
mp3_bytes=0
[ -n "$mp3" ] && mp3_bytes=$(stat -c %s "$mp3")
received=0
if [ -s "$out/listener/out.wav" ]; then
  # The seconds of sound, the listener's silences taken out.
  received=$(sox "$out/listener/out.wav" -n silence 1 0.05 0.5% -1 0.05 0.5% stat 2>&1 |
    awk '/^Length \(seconds\)/ { printf "%.1f", $3 }')
fi
sonmod_log="$(ls -t "$out/singer/Program/Bin/Log"/Sonmod*.log 2>/dev/null | head -1)"
frames_line="$(grep -h "frame processing:" "$sonmod_log" 2>/dev/null | tail -1)"
frame_median=$(printf '%s' "$frames_line" | sed -n 's/.*median \([0-9]*\) us.*/\1/p')
frame_p99=$(printf '%s' "$frames_line" | sed -n 's/.*p99 \([0-9]*\) us.*/\1/p')
pictures=$(ls "$frames_folder"/*.png 2>/dev/null | wc -l)
# The singer's video at the listener: the pictures of its window, the
# frames its window drew, and the listener's transport's account of the
# singer's pictures (its log beside the program: "video of user <index>
# in all: ...", the turn that decoded the most).
video_pictures="$(ls "$video_folder"/*.png 2>/dev/null | sort -V | tr '\n' ' ' | sed 's/ $//')"
video_frames="$(grep "^guikit: hostvideo.frame = " "$out/listener.out" | tail -1 | sed -n 's/.*, \([0-9]*\)$/\1/p')"
avlink_line="$(grep -hE "video of user [0-9]+ in all:" "$out/listener/Program/Bin/Log"/Avlink*.log 2>/dev/null |
  awk '{ for (i = 1; i <= NF; ++i) if ($i == "decoded") d = $(i - 1); if (d + 0 >= best) { best = d + 0; line = $0 } } END { print line }')"
video_whole_rate="$(printf '%s' "$avlink_line" | sed -n 's/.*(\([0-9.]*\) and [0-9.]* a second).*/\1/p')"
video_decoded_rate="$(printf '%s' "$avlink_line" | sed -n 's/.*([0-9.]* and \([0-9.]*\) a second).*/\1/p')"
video_delay_median="$(printf '%s' "$avlink_line" | sed -n 's/.*median \(-\{0,1\}[0-9]*\) ms.*/\1/p')"
video_delay_p95="$(printf '%s' "$avlink_line" | sed -n 's/.*p95 \(-\{0,1\}[0-9]*\) ms.*/\1/p')"
video_lost="$(printf '%s' "$avlink_line" | sed -n 's/.* \([0-9]*\) lost,.*/\1/p')"
figure take "$take"
figure total "${total:-}"
figure sentences "$sentences"
figure listener_sentences "$heard"
figure lyric "${lyric:-}"
figure mp3 "$mp3"
figure mp3_bytes "$mp3_bytes"
figure recording "$record/Mix.wav"
figure sent "$out/take.wav"
figure received_wav "$out/listener/out.wav"
figure received_seconds "$received"
figure frame_median_us "${frame_median:-}"
figure frame_p99_us "${frame_p99:-}"
figure singer_peak_kb "$(cat "$out/singer/peak-kb" 2>/dev/null | tail -1)"
figure listener_peak_kb "$(cat "$out/listener/peak-kb" 2>/dev/null | tail -1)"
figure pictures "$pictures"
figure video_pictures "$video_pictures"
figure video_frames_drawn "${video_frames:-0}"
figure video_received_per_s "${video_whole_rate:-}"
figure video_decoded_per_s "${video_decoded_rate:-}"
figure video_delay_median_ms "${video_delay_median:-}"
figure video_delay_p95_ms "${video_delay_p95:-}"
figure video_lost "${video_lost:-}"
figure singer_log "$singer_log"
echo "  total grade:                 ${total:-none}"
echo "  sentences graded:            $sentences (the listener saw $heard), mean lyric score ${lyric:-none}"
echo "  MP3:                         ${mp3:-none} ($mp3_bytes bytes)"
echo "  audio the listener received: $received s"
echo "  sound module per frame:      median ${frame_median:-?} us, p99 ${frame_p99:-?} us"
echo "  peak memory:                 singer $(tail -1 "$out/singer/peak-kb" 2>/dev/null || echo ?) KiB," \
  "listener $(tail -1 "$out/listener/peak-kb" 2>/dev/null || echo ?) KiB"
[ -n "$grab_pid" ] && echo "  renderer pictures:           $pictures in $frames_folder"
echo "  the singer's video:          ${video_frames:-0} frames drawn in the listener's window;" \
  "${video_whole_rate:-?} pictures a second received whole, ${video_decoded_rate:-?} decoded," \
  "${video_lost:-?} lost; capture to hand-over median ${video_delay_median:-?} ms, p95 ${video_delay_p95:-?} ms" \
  "(the window draws at its next frame)"
echo "  its pictures:                $(printf '%s' "${video_pictures:-none}" | wc -w) in $video_folder"
for p in $video_pictures; do echo "                               $(basename "$p")"; done
echo "  logs:                        $log_folder, $out/listener/Media/Karavo/UserData/log"
end_summary "$missing" "${reasons[@]}"
