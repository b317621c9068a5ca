#!/usr/bin/env bash
# The web side of the community on one machine, headless, as one user meets
# it, from a build that is already there. Beside the loopback game servers
# (tools/loopsession, scenario "web") runs the web world (tools/loopweb): the
# system's nginx serving pictures and packages, the web services over https
# with a test certificate authority that the program is given through the
# HTTP settings of its configuration file, a server that cuts its answers,
# and the log server (tools/logserver). The user's installation tree is
# copied from the build's (build/default/dist).
#
# Two roads (WEB_ROADS, both by default):
#   main    The program (version 1) asks for a newer version at its login
#           form; the updater downloads the two packages of version 2,
#           checks them against their manifests, installs them as one set,
#           writes version.dat and starts the program again, which logs in
#           with version 2. It is told at login that newer shop catalogues
#           exist: their first query answers slowly and times out, the one on
#           entering a room installs them and the shop shows the new gift.
#           The lobby shows the room and family pictures fetched into the
#           picture folder (a picture whose address names no file, or whose
#           download is cut, shows the default picture); the shop its four
#           catalogues (gifts, props, luxuries, stamps) with their pictures,
#           checked against their MD5; the
#           user gives a gift and buys the fireworks prop,
#           the balances shown after each as the server answers; the shop's
#           web page opens in the browser with the user's signed login; the
#           user changes the password through the setup form (a wrong old password
#           first); a resource whose server's certificate no authority vouches
#           for is refused and the refusal reported once with the host's
#           name; a resource package with a wrong MD5 is not installed; the
#           lobby asks for the logs and the log uploader sends them to the
#           log server, which keeps the archive.
#   broken  The program (version 2) is offered version 3: first the package
#           download is cut, the updater shows its failure, the old program
#           starts and works; then the updater is killed in the middle of
#           its install (tools/stopafter), the next start of the program
#           undoes the install as its journal says, and the program starts
#           and works with the installation as it was, the user's saved
#           account kept.
#
# Settings: WEB_BUILD (build folder, default build/default), WEB_OUT (the
# run's folder, made afresh; default a temporary one), WEB_ROADS, WEB_LIMIT
# (seconds a program run may take, 150).
#
# It prints what each run shows as it happens, then a summary: every step
# reached or NOT reached, and the bytes and time of each download; it writes
# the summary as KEY=VALUE lines to $WEB_OUT/summary and fails, naming the
# reasons, when a step was not reached.
set -uo pipefail
cd "$(dirname "$0")/.."

build="${WEB_BUILD:-build/default}"
build="$(cd "$build" && pwd)"
bin="$build/bin"
dist="$build/dist"
out="${WEB_OUT:-$(mktemp -d)}"
roads="${WEB_ROADS:-main broken}"
roads="${roads//,/ }"
limit="${WEB_LIMIT:-150}"
rm -rf "$out"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

summary="$out/summary"
: >"$summary"
step_width=64
source scripts/summary.sh

# ---- processes ------------------------------------------------------------------

pids=()
servers_pid="" web_pid="" log_pid=""
# The processes running the program file $1 (found by their executable,
# since the updater and its restart start them, not this script).
running() {
  local want d
  want="$(readlink -f "$1")"
  for d in /proc/[0-9]*; do
    [ "$(readlink "$d/exe" 2>/dev/null)" = "$want" ] && echo "${d#/proc/}"
  done
  return 0
}
# Waits up to $2 seconds until no process runs the program file $1.
wait_gone() {
  local n=$(($2 * 20))
  while [ "$n" -gt 0 ] && [ -n "$(running "$1")" ]; do
    sleep 0.05
    n=$((n - 1))
  done
  [ -z "$(running "$1")" ]
}
# Ends the processes running the program file $1.
end_program() {
  local p
  for p in $(running "$1"); do kill -KILL "$p" 2>/dev/null || true; done
}
trees=()
cleanup() {
  local t p
  for t in "${trees[@]}"; do
    for p in Lumeno _Uplift Logship; do end_program "$t/Program/Bin/$p"; done
  done
  for p in "${pids[@]}"; do
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  [ -n "$servers_pid" ] && { exec 7>&- || true; wait "$servers_pid" 2>/dev/null || true; }
  [ -n "$web_pid" ] && { exec 8>&- || true; wait "$web_pid" 2>/dev/null || true; }
  [ -n "$log_pid" ] && { exec 9>&- || true; wait "$log_pid" 2>/dev/null || true; }
}
trap cleanup EXIT

# Waits up to $3 seconds for a line of file $1 that holds the text $2 (with
# a fourth word "whole": that is the text).
wait_text() {
  local n=$(($3 * 20)) how=-qF
  [ "${4:-}" = whole ] && how=-qxF
  while [ "$n" -gt 0 ]; do
    grep "$how" -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.05
    n=$((n - 1))
  done
  return 1
}
# The second word of the first line of $1 whose first word is $2.
value_of() { awk -v k="$2" '$1 == k { print $2; exit }' "$1"; }

for tool in loopsession loopweb logserver libstopafter.so; do
  [ -e "$bin/$tool" ] || fail "$bin/$tool is not built"
done
for program in Lumeno Uplift Logship; do
  [ -x "$dist/Program/Bin/$program" ] || fail "$dist/Program/Bin/$program is not built"
done

# ---- the web world ------------------------------------------------------------------

www="$out/www"
mkdir -p "$www/files/rooms" "$www/files/families" "$www/files/shop" "$www/files/res" "$www/files/update" \
  "$www/certs" "$www/work"
# A picture: a PNG of its own colour.
picture() { # picture <file> <colour>
  ffmpeg -loglevel error -y -f lavfi -i "color=c=$2:s=24x24" -frames:v 1 "$1" </dev/null ||
    fail "ffmpeg did not draw $1"
}
picture "$www/files/rooms/501.png" red
picture "$www/files/rooms/503.png" green
picture "$www/files/families/31_logo.png" blue
picture "$www/files/families/31_poster.png" yellow
picture "$www/files/families/32_logo.png" white
for id in 100001 100002 100003 200001 300001 400001; do picture "$www/files/shop/$id.png" orange; done
md5() { md5sum "$1" | cut -d' ' -f1; }
# A ZIP archive of the files under $2 (paths relative to it).
zip_of() { # zip_of <archive> <folder>
  (cd "$2" && find . -type f | sed 's|^\./||' | sort | xargs cmake -E tar cf "$1" --format=zip) ||
    fail "no archive $1"
}

# An XML file: its declaration, then the lines given.
xml_file() { # xml_file <file> <line>...
  local file="$1"
  shift
  { echo '<?xml version="1.0" encoding="UTF-8"?>' && printf '%s\n' "$@"; } >"$file"
}
# The shop's catalogues: version 1 in the installation, version 2 (one gift
# more) from the web. Their pictures are on the file server, with their MD5.
catalogues() { # catalogues <folder> <version> <files port>
  local f="$1" v="$2" base="http://127.0.0.1:$3/shop"
  mkdir -p "$f"
  # A gift or luxury for coins: its id (its picture's name), name, price,
  # type and any more fields.
  gift() { # gift <id> <name> <price> <type> [fields]
    echo "<item><index>$1</index><picname>$1.png</picname><picUrl>$base/$1.png</picUrl><itemname>$2</itemname><flag>1</flag><itemvalue>$3</itemvalue><type>$4</type>${5:-}<picMD5>$(md5 "$www/files/shop/$1.png")</picMD5></item>"
  }
  local gifts=("$(gift 100001 Rose 100 1)" "$(gift 100002 Crown 300 1)")
  [ "$v" -ge 2 ] && gifts+=("$(gift 100003 "Golden Mic" 900 2)")
  xml_file "$f/shop_gift.xml" '<shopgift>' "${gifts[@]}" '</shopgift>'
  xml_file "$f/shop_gift_prop.xml" '<shopgiftprop>' \
    "<item><index>200001</index><title>Fireworks</title><picname>200001.png</picname><picUrl>$base/200001.png</picUrl><cash>0</cash><coin>500</coin><picMD5>$(md5 "$www/files/shop/200001.png")</picMD5></item>" \
    '</shopgiftprop>'
  xml_file "$f/shop_gift_luxury.xml" '<shop_gift_luxury>' "$(gift 300001 Yacht 5000 1 '<luxurious>1</luxurious>')" \
    '</shop_gift_luxury>'
  xml_file "$f/stamp_items.xml" '<stamp_items><praise>' \
    "<item><index>400001</index><name>Star</name><pic>400001.png</pic><picUrl>$base/400001.png</picUrl><gold>50</gold><silver>0</silver><time>60</time><type>1</type><picMD5>$(md5 "$www/files/shop/400001.png")</picMD5></item>" \
    '</praise></stamp_items>'
  xml_file "$f/shop_version.xml" "<shop><version property=\"$v\"/></shop>"
}

# A program update: its packages and their manifests, under files/update/<v>.
update_packages() { # update_packages <version>
  local v="$1" w="$www/work/update-$1" name
  rm -rf "$w"
  mkdir -p "$w/core/Program/Bin" "$w/media/Media/ui" "$www/files/update/$v"
  # New files, and two settings files replaced (with a comment of the version).
  mkdir -p "$w/core/Media/Karavo/Config" "$w/media/Media/config"
  printf 'Lumeno %s\n' "$v" >"$w/core/Program/Bin/release.txt"
  { cat "$dist/Media/Karavo/Config/gui_speaker.xml"; printf '<!-- version %s -->\n' "$v"; } \
    >"$w/core/Media/Karavo/Config/gui_speaker.xml"
  picture "$w/media/Media/ui/update_$v.png" purple
  { cat "$dist/Media/config/game_desktop.xml"; printf '<!-- version %s -->\n' "$v"; } \
    >"$w/media/Media/config/game_desktop.xml"
  for name in core media; do
    zip_of "$www/files/update/$v/$name.zip" "$w/$name"
    {
      echo '<update><files>'
      (cd "$w/$name" && find . -type f | sed 's|^\./||' | sort) | while read -r f; do
        echo "<file name=\"$f\" filemd5=\"$(md5 "$w/$name/$f")\"/>"
      done
      echo '</files></update>'
    } >"$www/files/update/$v/$name.xml"
  done
}

# The services: the resource versions (the shop's first query answers after
# 20 s, longer than the program waits), the password change (a wrong old
# password first) and the payment login.
services() { # services <shop package md5> <rights package md5>
  cat >"$www/services" <<EOF
# METHOD PATH DELAY_MS BODY
GET /version/10 20000 <root><item version="2" url="http://127.0.0.1:\${files}/res/shop_2.zip" md5="$1"/></root>
GET /version/10 0 <root><item version="2" url="http://127.0.0.1:\${files}/res/shop_2.zip" md5="$1"/></root>
GET /version/1 0 <root><item version="2" url="http://127.0.0.1:\${files}/res/rights_2.zip" md5="$2"/></root>
GET /version/9 0 <root><item version="2" url="http://127.0.0.1:\${files}/res/songs_2.zip" md5="0123456789abcdef0123456789abcdef"/></root>
POST /ModifyPwd 0 <string>2</string>
POST /ModifyPwd 0 <string>0</string>
POST /login.aspx 0 <string>0</string>
GET /pay/login.aspx 0 <html><body>signed in to the payment page</body></html>
EOF
}

# The packages need the file server's port (the catalogues name it): the
# world starts with the services first, the packages follow.
printf 'songs\n' >"$www/work/songs.txt"
(cd "$www/work" && cmake -E tar cf "$www/files/res/songs_2.zip" --format=zip songs.txt) || fail "no songs package"
mkdir -p "$www/work/rights"
printf '<rights><version property="2"/></rights>\n' >"$www/work/rights/version.xml"
zip_of "$www/files/res/rights_2.zip" "$www/work/rights"
services "to-be-made" "$(md5 "$www/files/res/rights_2.zip")"

mkfifo "$out/web.in"
"$bin/loopweb" --certs "$www/certs" --files "$www/files" --services "$www/services" <"$out/web.in" \
  >"$out/web.out" 2>&1 7>&- 8>&- 9>&- &
web_pid=$!
exec 8>"$out/web.in"
wait_text "$out/web.out" "raw " 20 || fail "the web world did not start: $(cat "$out/web.out")"
ca="$(value_of "$out/web.out" ca)"
files_port="$(value_of "$out/web.out" files)"
web_port="$(value_of "$out/web.out" web)"
untrusted_port="$(value_of "$out/web.out" untrusted)"
raw_port="$(value_of "$out/web.out" raw)"
catalogues "$www/work/shop-1" 1 "$files_port"
catalogues "$www/work/shop-2" 2 "$files_port"
zip_of "$www/files/res/shop_2.zip" "$www/work/shop-2"
services "$(md5 "$www/files/res/shop_2.zip")" "$(md5 "$www/files/res/rights_2.zip")"
update_packages 2
update_packages 3
echo "== web world: files $files_port, web services https $web_port (untrusted $untrusted_port), failing $raw_port"

mkfifo "$out/log.in"
mkdir -p "$out/received"
"$bin/logserver" --out "$out/received" <"$out/log.in" >"$out/log.out" 2>&1 7>&- 8>&- 9>&- &
log_pid=$!
exec 9>"$out/log.in"
wait_text "$out/log.out" "port " 10 || fail "the log server did not start: $(cat "$out/log.out")"
log_port="$(value_of "$out/log.out" port)"

export WIREKIT_LOBBY_KEY="${WIREKIT_LOBBY_KEY:-web-lobby-key-01}"
export WIREKIT_ROOM_KEY="${WIREKIT_ROOM_KEY:-web-room-key-001}"
mkfifo "$out/servers.in"
"$bin/loopsession" --scenario web --pictures "http://127.0.0.1:$files_port/" \
  --failing "http://127.0.0.1:$raw_port/cut/" <"$out/servers.in" >"$out/servers.out" 2>&1 7>&- 8>&- 9>&- &
servers_pid=$!
exec 7>"$out/servers.in"
wait_text "$out/servers.out" "channel " 10 || fail "the loopback servers did not start: $(cat "$out/servers.out")"
auth_port="$(value_of "$out/servers.out" auth)"
lobby_port="$(value_of "$out/servers.out" lobby)"
echo "== loopback servers: auth $auth_port, lobby $lobby_port; log server $log_port"

# ---- the user's installation ----------------------------------------------------------

# Makes the installation tree $out/<name> at version <version>: the program
# folder linked file by file (the updater replaces files by renaming, never
# in place), the media tree copied, the settings aimed at the loopback world.
make_tree() { # make_tree <name> <version>
  local tree="$out/$1" config
  trees+=("$tree")
  mkdir -p "$tree/Program" "$tree/run" "$tree/tmp"
  cp -al "$dist/Program/Bin" "$tree/Program/Bin"
  rm -rf "$tree/Program/Bin/Log" "$tree/Program/Bin/LyricLog" \
    "$tree/Program/Bin/Replay" "$tree/Program/Bin/version.dat" "$tree/Program/Bin/_Uplift" \
    "$tree/Program/Bin/qml" "$tree/Program/Bin/Verpatch.ini"
  printf '\0\0\0\0\0\0\0\0\x'"$(printf %02x "$2")"'\0\0\0\0\0\0\0' >"$tree/Program/Bin/version.dat"
  mkdir -p "$tree/Program/Bin/qml/images/chat"
  cp -a "$dist/Media" "$dist/Gui" "$tree/"
  rm -rf "$tree/Media/Karavo/UserData"
  config="$tree/Media/Karavo/Config"
  sed -i -E \
    -e "s|<Auth Ip=\"[^\"]*\" Port=\"[0-9]*\"|<Auth Ip=\"127.0.0.1\" Port=\"$auth_port\"|" \
    -e "s|<AuthBak Ip=\"[^\"]*\" Port=\"[0-9]*\"|<AuthBak Ip=\"127.0.0.1\" Port=\"$auth_port\"|" \
    -e "s|<Lobbylist Ip=\"[^\"]*\" Port=\"[0-9]*\"|<Lobbylist Ip=\"127.0.0.1\" Port=\"$lobby_port\"|" \
    -e "s|<Web>|<Web>\n    <ModifyPwd Addr=\"https://127.0.0.1:$web_port/ModifyPwd\"/>\n    <PaySite Addr=\"https://127.0.0.1:$web_port\"/>\n    <LoginPay Addr=\"https://127.0.0.1:$web_port/pay/login.aspx?\"/>|" \
    "$config/netconfig.xml"
  # The HTTP settings: the test authority, and short waits.
  sed -i -e "s|</Config>|  <Http>\n    <CaFile Path=\"$ca\"/>\n    <ConnectTimeout Ms=\"5000\"/>\n    <StallTimeout Seconds=\"3\"/>\n  </Http>\n</Config>|" \
    "$config/config.xml"
  cp "$www/work/shop-1/"*.xml "$config/"
  mkdir -p "$config/download" "$config/rights"
  printf '<rights><version property="1"/></rights>\n' >"$config/rights/version.xml"
  cat >"$config/update.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<update>
  <Item type="10" url="https://127.0.0.1:$web_port/version/10?v=%d" localpath="download" unzippath="." filename="shop_version.xml"/>
  <Item type="1" url="https://127.0.0.1:$untrusted_port/version/1?v=%d" localpath="download" unzippath="rights" filename="version.xml"/>
  <Item type="9" url="https://127.0.0.1:$web_port/version/9?v=%d" localpath="download" unzippath="songs" filename="version.xml"/>
</update>
EOF
  # The user's own pictures folder with the default pictures.
  mkdir -p "$tree/Media/Karavo/UserData/roomicon"
  for p in room_logo_default.jpg default.jpg greenroom_logo_default.jpg family_logo_default.jpg \
    family_poster_default.jpg; do
    cp "$www/files/rooms/501.png" "$tree/Media/Karavo/UserData/roomicon/$p"
  done
}

# The version the updater is offered: its packages at `base`.
offer() { # offer <tree> <version> <package base>
  printf '[Verpatch]\nResult=0\nPackages=%s/core.zip;%s/media.zip\nVersion=%s\nValue=https://lumeno.test/\n' \
    "$3" "$3" "$2" >"$1/Program/Bin/Verpatch.ini"
}

# The user's web browser, which the program starts (xdg-open) with a page's
# address: it fetches the page, trusting the test authority, and notes the
# address in $out/browser/opened.
mkdir -p "$out/browser"
cat >"$out/browser/xdg-open" <<EOF
#!/bin/sh
echo "\$1" >>'$out/browser/opened'
exec curl -s --max-time 10 --cacert '$ca' -o '$out/browser/page' "\$1"
EOF
chmod +x "$out/browser/xdg-open"

# Starts the program of a tree under a GUI script, its console lines added
# to $out/<name>.gui (also those of a program the updater starts again).
start_program() { # start_program <tree name> <script> [VAR=value...]
  local name="$1" tree="$out/$1" script="$2"
  shift 2
  (
    cd "$tree" || exit 1
    export LUMENO_AUDIO=null GUIKIT_SCRIPT="$tree/Gui/$script" GUIKIT_OUT="$out/$name.gui"
    export XDG_RUNTIME_DIR="$tree/run" TMPDIR="$tree/tmp" QT_QPA_PLATFORM=offscreen PATH="$out/browser:$PATH"
    for setting in "$@"; do export "${setting?}"; done
    exec timeout -k 5 "$limit" "$tree/Program/Bin/Lumeno"
  ) >>"$out/$name.out" 2>>"$out/$name.err" 7>&- 8>&- 9>&- &
}
# Shows the GUI lines of a run as they come, until the program ends.
show() { # show <name> <label>
  {
    tail -q -n +1 -f "$out/$1.gui" --pid="$$" 2>/dev/null |
      grep --line-buffered -E "guikit: (ok |FAIL|main loop (starts|ends)|login\.version|roomlist\.(picture|family)\.[0-9]+ = .|givegifts\.(coins|gifts|props|luxuries) =|stampbox\.picture|giftpanel\.picture)" |
      sed -u "s/^/  $2 | /"
  } 7>&- 8>&- 9>&- &
  pids+=($!)
}
# The updater's log, in UTF-8.
updater_log() { cat "$1/Media/Karavo/UserData/log/"_[uU]plift* 2>/dev/null | iconv -f GBK -t UTF-8 -c; }

# ---- the steps ----------------------------------------------------------------------------

count_of() { grep -cF -- "$2" "$1" 2>/dev/null || true; }
# The files of a tree the program itself does not write (its logs, the
# user's data, the downloaded pictures, the resources its resource update
# keeps up to date), each with its MD5.
snapshot() { # snapshot <tree>
  (cd "$1" && find Program Media -type f \
    ! -path 'Media/Karavo/UserData/*' ! -path 'Program/Bin/Log/*' ! -path 'Program/Bin/LyricLog/*' \
    ! -path 'Program/Bin/config/*' ! -path 'Program/Bin/Replay/*' ! -path 'Program/Bin/qml/*' \
    ! -path 'Media/Karavo/Config/download/*' ! -name 'config_change.xml' ! -name 'Verpatch.ini' \
    ! -name '_Uplift' ! -name 'Lumeno_system.ini' ! -name 'shop_*.xml' ! -name 'stamp_items.xml' \
    ! -path 'Media/Karavo/Config/rights/*' ! -path 'Media/Karavo/Config/songs/*' \
    -print0 | sort -z | xargs -0 md5sum)
}

run_main() {
  local tree="$out/main"
  make_tree main 1
  offer "$tree" 2 "http://127.0.0.1:$files_port/update/2"
  : >"$out/main.gui"
  echo "== main road: the program at version 1, at most $limit s a run"
  show main "main  "
  start_program main web.gui
  local first=$!
  # The program asks, the updater installs and starts it again; the
  # restarted program logs in with version 2.
  wait "$first" 2>/dev/null
  wait_text "$out/servers.out" "version 2" "$limit" || true
  # Once it is in the lobby the lobby asks for its logs.
  if wait_text "$out/main.gui" "guikit: ok frame = FrameLobby" "$limit" whole; then
    echo "uploadlog 127.0.0.1 $log_port" >&7
  fi
  wait_gone "$tree/Program/Bin/Lumeno" "$limit" || end_program "$tree/Program/Bin/Lumeno"
  wait_gone "$tree/Program/Bin/Logship" 30 || end_program "$tree/Program/Bin/Logship"

  echo "== main road: summary"
  local gui="$out/main.gui" log
  log="$(ls -t "$tree/Media/Karavo/UserData/log/"[lL]umeno* 2>/dev/null | head -1)"
  step "a newer version offered at the login form" "$gui" "guikit: login.version = 0"
  check "the updater downloaded both packages and their manifests" grep -q "add file name:media.zip" <(updater_log "$tree")
  check "the updater installed the set and restarted the program" grep -q "^.*restart" <(updater_log "$tree")
  check "version.dat holds version 2" cmp -s <(printf '\0\0\0\0\0\0\0\0\x02\0\0\0\0\0\0\0') "$tree/Program/Bin/version.dat"
  check "the new files are installed" grep -q "Lumeno 2" "$tree/Program/Bin/release.txt"
  step "the restarted program logged in with version 2" "$out/servers.out" "version 2"
  step "the restarted program is told it is up to date" "$gui" "guikit: ok login.version = 1"
  step "the lobby shows room 501 with its picture" "$gui" "guikit: ok roomlist.picture.501 ~ roomicon/501.png"
  check "the room picture is in the picture folder" cmp -s "$www/files/rooms/501.png" "$tree/Media/Karavo/UserData/roomicon/501.png"
  step "a picture address without a name shows the default" "$gui" "guikit: ok roomlist.picture.502 ~ room_logo_default.jpg"
  step "a cut room picture shows the default" "$gui" "guikit: ok roomlist.picture.503 ~ room_logo_default.jpg"
  check "the cut room picture left no file" test ! -e "$tree/Media/Karavo/UserData/roomicon/503.png"
  step "the family's logo arrives" "$gui" "| ../Karavo/Roomicon/31_logo.png |"
  step "the family's poster arrives" "$gui" "| ../Karavo/Roomicon/31_poster.png"
  step "a family with a cut logo shows the default" "$gui" "guikit: ok roomlist.family.32 ~ family_logo_default.jpg"
  step "the shop lists its gifts and props" "$gui" "guikit: ok givegifts.props ~ 200001 Fireworks"
  check "the shop's pictures arrive, checked against their MD5" cmp -s "$www/files/shop/200001.png" \
    "$tree/Program/Bin/qml/images/chat/200001.png"
  step "the shop shows its pictures" "$gui" "guikit: ok givegifts.gifts ~ 100001 Rose 100 100001.png"
  step "the shop lists its luxuries with their pictures" "$gui" "guikit: ok givegifts.luxuries ~ 300001 Yacht 5000 300001.png"
  # A picture already in the folder is not fetched again, so the stamp box
  # is given the stamp's picture by the first run only.
  step "the stamp box is given the stamp's picture" "$gui" \
    "guikit: stampbox.picture.400001 = $tree/Program/Bin/qml/images/chat/400001.png"
  check "the stamp's picture is in the picture folder" cmp -s "$www/files/shop/400001.png" \
    "$tree/Program/Bin/qml/images/chat/400001.png"
  # The first answer takes 20 s; the room's request, 10 s after the first,
  # is only made once the program has given up on it.
  check "the slow first answer timed out: the program asked again" \
    grep -q "web GET /version/10?v=1 waits 20000 ms" "$out/web.out"
  check "the second answer came at once" grep -qE "^web GET /version/10\?v=1 answered [0-9]+ bytes after 0 ms$" \
    "$out/web.out"
  step "the newer shop catalogues are installed and shown" "$gui" "guikit: ok givegifts.gifts ~ 100003 Golden Mic"
  check "the new catalogue's version file is in place" grep -q 'property="2"' "$tree/Media/Karavo/Config/shop_version.xml"
  step "a gift given: the balance after its price" "$gui" "guikit: ok givegifts.coins = 29800,200"
  step "the fireworks prop bought: the balance after its price" "$gui" "guikit: ok givegifts.coins = 29300,200"
  check "the server took both purchases" grep -q "shop: prop 200001 x1: gold 29300" "$out/servers.out"
  step "the shop's web page opened in the browser, signed" "$out/browser/opened" \
    "https://127.0.0.1:$web_port/pay/login.aspx?id="
  check "the browser was let in to the payment page" grep -q "signed in to the payment page" "$out/browser/page"
  step "a wrong old password is refused" "$gui" "旧密码错误"
  step "the password is changed" "$gui" "恭喜您修改密码成功！"
  check "the refused certificate is reported once, with the host's name" \
    test "$(grep -c "certificate of 127.0.0.1:$untrusted_port refused" "$log" 2>/dev/null)" = 1
  check "the untrusted server's resource is not installed" grep -q 'property="1"' "$tree/Media/Karavo/Config/rights/version.xml"
  check "a resource package with a wrong MD5 is not installed" test ! -e "$tree/Media/Karavo/Config/songs/songs.txt"
  step "the program ended its script" "$gui" "guikit: main loop ends"
  # The logs: the server keeps the archive it received.
  exec 9>&-
  wait "$log_pid" 2>/dev/null
  log_pid=""
  local archive
  archive="$(ls "$out/received/"lm_cloud_log_from_700001_* 2>/dev/null | head -1)"
  check "the log server received the log archive" test -s "$archive"
  if [ -n "$archive" ]; then
    figure log_archive "$archive"
    echo "  log archive $(basename "$archive"):"
    unzip -Z1 "$archive" 2>/dev/null | sed 's/^/    /'
    figure log_entries "$(unzip -Z1 "$archive" 2>/dev/null | tr '\n' ' ')"
  fi
  figure main_gui "$gui"
  figure main_log "$log"
}

run_broken() {
  local tree="$out/broken"
  make_tree broken 2
  echo "== broken road: the program at version 2 is offered version 3"
  : >"$out/broken.gui"
  show broken "broken"
  # The user's saved account, which no update may touch.
  mkdir -p "$tree/Media/Karavo/UserData/config"
  printf 'the saved account\n' >"$tree/Media/Karavo/UserData/config/accounts.dat"
  local accounts before
  accounts="$(md5 "$tree/Media/Karavo/UserData/config/accounts.dat")"
  # The installation as the user has it, once the program has run.
  start_program broken web-again.gui
  wait $! 2>/dev/null
  snapshot "$tree" >"$out/broken-before.md5"
  before="$(cat "$out/broken-before.md5")"

  # The download is cut: the updater fails; the old program goes on.
  offer "$tree" 3 "http://127.0.0.1:$raw_port/cut/update/3"
  start_program broken web-update.gui
  local run=$!
  local n=600
  while [ "$n" -gt 0 ] && ! updater_log "$tree" | grep -q "下载失败"; do sleep 0.1; n=$((n - 1)); done
  wait "$run" 2>/dev/null
  # The user closes the updater's window.
  end_program "$tree/Program/Bin/_Uplift"
  wait_gone "$tree/Program/Bin/_Uplift" 10 || true
  cp "$out/broken.gui" "$out/broken-cut.gui"
  local cut_ok=0
  snapshot "$tree" >"$out/broken-cut.md5"
  [ "$before" = "$(cat "$out/broken-cut.md5")" ] && cut_ok=1

  # The updater is killed in the middle of its install.
  offer "$tree" 3 "http://127.0.0.1:$files_port/update/3"
  : >"$out/broken.gui"
  start_program broken web-update.gui LD_PRELOAD="$bin/libstopafter.so" STOPAFTER_PROGRAM=_Uplift \
    STOPAFTER_RENAMES=2 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
  run=$!
  wait "$run" 2>/dev/null
  wait_gone "$tree/Program/Bin/_Uplift" 60 || end_program "$tree/Program/Bin/_Uplift"
  cp "$out/broken.gui" "$out/broken-kill.gui"
  local journal=0 changed=0
  [ -e "$tree/Program/Bin/update.bat" ] && journal=1
  snapshot "$tree" >"$out/broken-kill.md5"
  [ "$before" != "$(cat "$out/broken-kill.md5")" ] && changed=1

  # The user starts the program again.
  local logins
  logins="$(count_of "$out/servers.out" "version 2")"
  : >"$out/broken.gui"
  start_program broken web-again.gui
  run=$!
  wait "$run" 2>/dev/null
  cp "$out/broken.gui" "$out/broken-again.gui"
  snapshot "$tree" >"$out/broken-again.md5"

  echo "== broken road: summary"
  check "a cut download: the updater shows its failure" grep -q "下载失败" <(updater_log "$tree")
  diff "$out/broken-before.md5" "$out/broken-cut.md5" | sed 's/^/    changed by the cut download: /'
  diff "$out/broken-before.md5" "$out/broken-again.md5" | sed 's/^/    not undone: /' 
  step "a cut download: the old program goes on and logs in" "$out/broken-cut.gui" "guikit: ok frame = FrameLobby"
  check "a cut download: the installation is as it was" test "$cut_ok" = 1
  step "the second offer starts the updater" "$out/broken-kill.gui" "guikit: login.version = 0"
  check "the updater was stopped in the middle of its install" grep -q "stopafter: stopped" "$out/broken.err"
  check "the stopped install left its journal and a changed tree" test "$journal$changed" = 11
  step "the next start works" "$out/broken-again.gui" "guikit: ok frame = FrameLobby"
  check "the journal undid the install: the installation is as it was" cmp -s "$out/broken-before.md5" \
    "$out/broken-again.md5"
  check "the journal is gone" test ! -e "$tree/Program/Bin/update.bat"
  check "version.dat still holds version 2" cmp -s <(printf '\0\0\0\0\0\0\0\0\x02\0\0\0\0\0\0\0') "$tree/Program/Bin/version.dat"
  check "the user's saved account is kept" test "$accounts" = "$(md5 "$tree/Media/Karavo/UserData/config/accounts.dat")"
  check "the old program logged in with version 2" test "$(count_of "$out/servers.out" "version 2")" -gt "$logins"
}

for road in $roads; do
  case "$road" in
    main) run_main ;;
    broken) run_broken ;;
    *) fail "unknown road $road (main, broken)" ;;
  esac
done

# ---- the downloads --------------------------------------------------------------------------

exec 8>&-
wait "$web_pid" 2>/dev/null
web_pid=""
# The file server's log: "files <method> <target> <version> <status> <bytes> bytes <seconds> s".
echo "== downloads: the file server's answers (status, bytes, seconds), then the cut ones"
grep -E "^files [A-Z]+ " "$out/web.out" | awk '{ printf "  %-4s %-48s %s %8s bytes %s s\n", $2, $3, $5, $6, $8 }'
grep -E "^raw .* cut after" "$out/web.out" | sed 's/^raw /  cut  /'
figure downloads "$(grep -cE '^files [A-Z]+ ' "$out/web.out")"
figure download_bytes "$(grep -E '^files [A-Z]+ ' "$out/web.out" | awk '{ s += $6 } END { print s + 0 }')"
figure download_seconds "$(grep -E '^files [A-Z]+ ' "$out/web.out" | awk '{ s += $8 } END { printf "%.3f", s }')"
figure web_out "$out/web.out"
figure servers_out "$out/servers.out"

summary_end web
