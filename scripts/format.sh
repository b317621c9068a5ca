#!/usr/bin/env bash
# Formats the tracked C and C++ sources in the dialect of the root .clang-format,
# with the clang-format that scripts/setup.sh installs (Debian's clang-format-14:
# another version formats some constructs differently).
#   scripts/format.sh           formats them in place
#   scripts/format.sh --check   changes nothing; names every file that differs
#                               and fails when one does (scripts/test.sh runs this)
set -euo pipefail
cd "$(dirname "$0")/.."

CLANG_FORMAT=clang-format-14
check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *)
    echo "usage: $0 [--check]" >&2
    exit 2
    ;;
esac

if ! command -v "$CLANG_FORMAT" >/dev/null; then
  echo "format: $CLANG_FORMAT is missing (scripts/setup.sh installs it)" >&2
  exit 2
fi

# The sources git tracks; the tables of .def and .inc files keep their own layout.
mapfile -d '' files < <(git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
if ((${#files[@]} == 0)); then
  echo "format: no tracked sources (run it inside the repository)" >&2
  exit 2
fi

if ((check)); then
  # Every file that differs yields "<file>:<line>:<col>: error: code should be
  # clang-formatted". The files go in batches, as many at once as there are
  # cores, each batch reporting into a file of its own.
  out="$(mktemp -d)"
  trap 'rm -rf "$out"' EXIT
  printf '%s\0' "${files[@]}" |
    OUT="$out" xargs -0 -n 64 -P "$(nproc)" sh -c \
      '"$0" --dry-run -Werror "$@" >"$(mktemp -p "$OUT")" 2>&1 || true' "$CLANG_FORMAT"
  # Its own failures (a file it cannot read, a bad .clang-format) stop the check.
  if grep -h -E '^(error|Error|Invalid|Configuration)' "$out"/* >&2; then
    echo "format: $CLANG_FORMAT failed" >&2
    exit 2
  fi
  mapfile -t differing < <(cat "$out"/* |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
  if ((${#differing[@]})); then
    echo "format: ${#differing[@]} file(s) differ from .clang-format (scripts/format.sh formats them):" >&2
    printf '  %s\n' "${differing[@]}" >&2
    exit 1
  fi
  echo "format: ${#files[@]} files as .clang-format has them"
else
  printf '%s\0' "${files[@]}" | xargs -0 -n 64 -P "$(nproc)" "$CLANG_FORMAT" -i
  echo "format: ${#files[@]} files formatted"
fi
