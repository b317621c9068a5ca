# The summary of a road script (scripts/road.sh, scripts/web.sh), sourced
# by it after it has set `summary` (the KEY=VALUE file) and, if it likes,
# `step_width` (the width of a step's text, 52):
#   figure KEY VALUE          one line of the summary file
#   fail TEXT...              the road cannot go on: says why, notes it, ends
#   step WHAT FILE TEXT       reached when FILE holds the fixed TEXT
#   check WHAT COMMAND...     reached when the command succeeds
#   not_reached WHAT [WHY]    a step that was not reached
#   summary_end NAME          notes the steps not reached and ends: 1 when
#                             one was not, else 0
# `missing` counts the steps not reached, `reasons` names them.
missing=0
reasons=()

figure() {
  printf '%s=%s\n' "$1" "$2" >>"$summary"
}

fail() {
  local name="${0##*/}"
  echo "${name%.sh}: $*" >&2
  figure failure "$*"
  exit 1
}

reached() {
  printf "  %-${step_width:-52}s reached\n" "$1"
}

not_reached() {
  printf "  %-${step_width:-52}s NOT reached%s\n" "$1" "${2:+ ($2)}"
  missing=$((missing + 1))
  reasons+=("$1${2:+: $2}")
}

step() {
  if grep -qF -- "$3" "$2" 2>/dev/null; then reached "$1"; else not_reached "$1"; fi
}

check() {
  local what="$1"
  shift
  if "$@" >/dev/null 2>&1; then reached "$what"; else not_reached "$what"; fi
}

summary_end() {
  if [ "$missing" -ne 0 ]; then
    figure failure "$(
      IFS=';'
      echo "${reasons[*]}"
    )"
    echo "$1: $missing step(s) not reached" >&2
    exit 1
  fi
  echo "$1: every step reached"
}
