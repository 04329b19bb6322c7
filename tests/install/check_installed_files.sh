#!/usr/bin/env bash
# What a desktop finds in the installed prefix $1 (sources in $2): valid menu
# entries whose programs are there, icons at every size, the whole demo
# folder (and the board's --demo using it), and .ani files typed as ours and
# opened by the editor. Every check runs; each failure is named.
set -uo pipefail
prefix=$1 source=$2
share=$prefix/share
apps=(io.glint.Board io.glint.Remote io.glint.Reelcraft)
type=application/x-glint-animation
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
# One screen of an animation, a checkerboard: 48 columns of 32 dots, no header.
for _ in $(seq 24); do printf '\x55\x55\x55\x55\xaa\xaa\xaa\xaa'; done >"$tmp/x.ani"
# A Windows animated cursor shares the extension and has a header.
printf 'RIFF\x04\x00\x00\x00ACON' >"$tmp/cursor.ani"

# The prefix alone, as xdg-mime sees it without a desktop session.
query() {
  env -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID -u MATE_DESKTOP_SESSION_ID \
    -u DESKTOP_SESSION XDG_CURRENT_DESKTOP=X-Generic XDG_DATA_HOME="$share" \
    XDG_DATA_DIRS="$share" XDG_CONFIG_HOME="$tmp/config" XDG_CONFIG_DIRS="$tmp/config" \
    xdg-mime query "$@" 2>&1
}
expect_eq "xdg-mime filetype of x.ani" "$type" "$(query filetype "$tmp/x.ani")"
expect_eq "xdg-mime default for $type" "io.glint.Reelcraft.desktop" "$(query default "$type")"

# The prefix before the system's types, as a desktop session reads them: the
# content decides between our type and the cursor's.
content_type() {
  XDG_DATA_HOME="$share" XDG_DATA_DIRS="$share:/usr/share" \
    gio info -a standard::content-type "$1" 2>&1 | sed -n 's/^ *standard::content-type: //p'
}
expect_eq "desktop type of a headerless .ani" "$type" "$(content_type "$tmp/x.ani")"
expect_eq "desktop type of a cursor .ani" "application/x-navi-animation" \
  "$(content_type "$tmp/cursor.ani")"

exit $failed
