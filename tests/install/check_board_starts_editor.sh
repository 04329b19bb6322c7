#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed Glint_board (prefix $1) on the Xvfb display of scripts/test:
# a click pauses it and opens the settings, a file number is typed beside the
# animation's 編集 button and the button pressed, as a user would. The
# installed reelcraft beside the board must start on that file in the working
# folder; a reelcraft earlier on the PATH must not.
set -euo pipefail
prefix=$(cd "$1" && pwd -P)
display=${GLINT_E2E_DISPLAY:-}
[ -n "$display" ] || { echo "needs the Xvfb display of scripts/test (GLINT_E2E_DISPLAY)" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "needs xdotool (scripts/setup installs it)" >&2; exit 1; }
export DISPLAY=$display

wait_s=60  # generous: a loaded two-core machine starts Qt programs slowly
tmp=$(mktemp -d)
work=$tmp/work
board_pid=""
editor_pids() {  # the installed editor started in this test's working folder
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/exe" 2>/dev/null)" = "$prefix/bin/reelcraft" ] &&
      [ "$(readlink "$p/cwd" 2>/dev/null)" = "$work" ] && echo "${p#/proc/}"
  done
  return 0
}
cleanup() {
  [ -z "$board_pid" ] || kill "$board_pid" 2>/dev/null || true
  for pid in $(editor_pids); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
find_window() {  # title regex: the first visible window's id
  { timeout "$wait_s" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null || true; } |
    head -n1
}

mkdir -p "$work" "$tmp/config/Kestrel" "$tmp/path"
work=$(cd "$work" && pwd -P)
# Normal mode, only animations, no mode question at start.
cat >"$tmp/config/Kestrel/Glint_board.conf" <<'EOF'
[Data]
Start=0
Schedule=0
Clock=0
Jikoku=0
Comment=0
Split=0
Animate=1
AnimateSelect=1000000000
animatespeed=100
EOF
# One screen each (48 columns of 32 dots): what the board plays, what is edited.
for _ in $(seq 24); do printf '\x55\x55\x55\x55\xaa\xaa\xaa\xaa'; done >"$work/animate1.ani"
cp "$work/animate1.ani" "$work/animate7.ani"
# A decoy first on the PATH: the board must prefer the editor beside itself.
printf '#!/bin/sh\ntouch "%s/decoy-ran"\n' "$tmp" >"$tmp/path/reelcraft"
chmod +x "$tmp/path/reelcraft"

(cd "$work" && exec env PATH="$tmp/path:/usr/bin:/bin" XDG_CONFIG_HOME="$tmp/config" \
  QT_QPA_PLATFORM=xcb "$prefix/bin/Glint_board") &
board_pid=$!
[ -n "$(find_window '^Glint_board$')" ] || fail "the installed board's window did not appear"

# A click pauses the cycle; the settings open at its next step.
xdotool mousemove --sync 640 500 click 1
dialog=$(find_window '^設定$')
[ -n "$dialog" ] || fail "the settings dialog did not open"
# Positions in the dialog's template units (307 x 323): the animation's file
# number and its 編集 button.
eval "$(xdotool getwindowgeometry --shell "$dialog")"
at() { echo $((X + $1 * WIDTH / 307)) $((Y + $2 * HEIGHT / 323)); }
xdotool mousemove --sync $(at 235 126) click 1 key ctrl+a type --delay 20 7
xdotool mousemove --sync $(at 277 126) click 1

editor=$(find_window 'animate7\.ani')
[ ! -e "$tmp/decoy-ran" ] || fail "the reelcraft on the PATH was started, not the one beside the board"
[ -n "$editor" ] || fail "no editor window shows animate7.ani"
pid=$(xdotool getwindowpid "$editor")
[ "$(readlink "/proc/$pid/exe")" = "$prefix/bin/reelcraft" ] ||
  fail "the editor that started is $(readlink "/proc/$pid/exe"), not the installed one"
mapfile -d '' argv <"/proc/$pid/cmdline"
[ "${#argv[@]}" -eq 2 ] && [ "${argv[1]}" = animate7.ani ] ||
  fail "the editor's arguments are: ${argv[*]:1}"
[ "$(readlink "/proc/$pid/cwd")" = "$work" ] || fail "the editor runs in $(readlink "/proc/$pid/cwd")"
kill -0 "$board_pid" 2>/dev/null || fail "the board ended"
echo "the installed board started $prefix/bin/reelcraft animate7.ani"
