#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a desktop finds in the installed prefix $1 (sources in $2): valid menu
# entries whose programs are there, icons at every size, and the whole demo
# folder (and the board's --demo using it). Every check runs; each failure is
# named.
set -uo pipefail
prefix=$1 source=$2
share=$prefix/share
apps=(io.glint.Board io.glint.Remote io.glint.Reelcraft)
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
expect_eq() {  # what, expected, actual
  [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"
}

for prog in Glint_board Glint_remote reelcraft glint-send glint-ledview; do
  [ -x "$prefix/bin/$prog" ] || fail "$prog is not installed in bin"
done

for app in "${apps[@]}"; do
  entry=$share/applications/$app.desktop
  desktop-file-validate "$entry" || fail "$app.desktop does not validate"
  exec_line=$(grep -m1 '^Exec=' "$entry")
  program=${exec_line#Exec=}
  program=${program%% *}
  [ -x "$prefix/bin/$program" ] || fail "$app.desktop runs '$program', which is not installed"
  grep -q '^Name\[ja\]=' "$entry" || fail "$app.desktop has no Japanese name"
  grep -q '^Comment\[ja\]=' "$entry" || fail "$app.desktop has no Japanese comment"
  icon=$(grep -m1 '^Icon=' "$entry")
  expect_eq "$app.desktop icon" "$app" "${icon#Icon=}"
  [ -s "$share/icons/hicolor/scalable/apps/$app.svg" ] || fail "no scalable icon for $app"
  for size in 16 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/$app.png
    info=$(file -b "$png" 2>&1)
    [[ $info == "PNG image data, $size x $size,"* ]] || fail "$png: $info"
  done
done
expect_eq "the editor's Exec" "Exec=reelcraft %f" \
  "$(grep -m1 '^Exec=' "$share/applications/io.glint.Reelcraft.desktop")"

diff -r "$source/demo" "$share/glint/demo" || fail "the installed demo folder differs from demo/"

tmp=$(mktemp -d)
board_pid=""
cleanup() {
  [ -z "$board_pid" ] || kill "$board_pid" 2>/dev/null || true
  rm -f "$share/glint/demo/installed-mark"
  rm -rf "$tmp"
}
trap cleanup EXIT

# The installed board's --demo copies the installed demo folder, not the
# source tree's: a mark put there must arrive in the user's copy.
touch "$share/glint/demo/installed-mark"
XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" QT_QPA_PLATFORM=offscreen \
  "$prefix/bin/Glint_board" --demo >"$tmp/board.log" 2>&1 &
board_pid=$!
copy=$tmp/data/Kestrel/Glint_board/demo
for _ in $(seq 600); do  # up to a minute on a loaded machine
  [ -e "$copy/installed-mark" ] && break
  kill -0 "$board_pid" 2>/dev/null || break
  sleep 0.1
done
[ -e "$copy/installed-mark" ] && [ -e "$copy/animate1.ani" ] ||
  fail "Glint_board --demo made no copy of the installed demo: $(cat "$tmp/board.log")"
kill "$board_pid" 2>/dev/null || true
board_pid=""
# The user service runs the installed board in server mode, restarted on failure.
unit="$share/systemd/user/glint-board.service"
expect_eq "the service's command" "ExecStart=$prefix/bin/Glint_board --mode server" \
  "$(grep '^ExecStart=' "$unit" 2>&1)"
expect_eq "the service's restart rule" "Restart=on-failure" "$(grep '^Restart=' "$unit" 2>&1)"

exit $failed
