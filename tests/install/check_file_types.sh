#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How the installed prefix $1 types .ani files for GIO (gio info, gio mime),
# Qt's QMimeDatabase ($2: a probe printing its answer) and xdg-mime in a
# generic session: headerless screens are ours, a Windows animated cursor
# (RIFF....ACON) stays a cursor. Each reader is asked against the data folders
# a session would have. Every check runs; each failure is named.
set -uo pipefail
prefix=$1 qt_probe=$2
share=$prefix/share
ours=application/x-glint-animation
cursor=application/x-navi-animation
source "$(dirname "$0")/check_support.sh"

# Animations: one checkerboard screen, a new document's ten blank screens, and
# a screen whose bytes all happen to be printable text.
for _ in $(seq 24); do printf '\x55\x55\x55\x55\xaa\xaa\xaa\xaa'; done >"$tmp/checker.ani"
head -c 1920 /dev/zero >"$tmp/blank.ani"
head -c 192 /dev/zero | tr '\0' 'A' >"$tmp/text-like.ani"
# A Windows animated cursor: RIFF header, ACON form, its anih chunk.
{ printf 'RIFF\x2c\x00\x00\x00ACONanih\x24\x00\x00\x00\x24\x00\x00\x00'
  head -c 32 /dev/zero; } >"$tmp/cursor.ani"
files=(checker blank text-like cursor)
expected() { [ "$1" = cursor ] && echo "$cursor" || echo "$ours"; }

# The system's types with our package merged in, as an install into /usr
# leaves them in one database.
merged=$tmp/merged
mkdir -p "$merged/mime/packages"
cp /usr/share/mime/packages/*.xml "$share/mime/packages/glint.xml" "$merged/mime/packages/"
XDG_DATA_DIRS=$merged update-mime-database "$merged/mime"

# Readers, each given XDG_DATA_DIRS; the user's own data folder is empty.
gio_type() {
  XDG_DATA_HOME=$tmp/home XDG_DATA_DIRS=$1 gio info -a standard::content-type "$2" 2>&1 |
    sed -n 's/^ *standard::content-type: //p'
}
qt_type() { XDG_DATA_HOME=$tmp/home XDG_DATA_DIRS=$1 "$qt_probe" "$2" 2>&1; }
xdg_type() {
  env -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID -u MATE_DESKTOP_SESSION_ID \
    -u DESKTOP_SESSION XDG_CURRENT_DESKTOP=X-Generic XDG_DATA_HOME=$tmp/home \
    XDG_DATA_DIRS=$1 XDG_CONFIG_HOME=$tmp/config XDG_CONFIG_DIRS=$tmp/config \
    xdg-mime query filetype "$2" 2>&1
}

# reader | data folders | what they stand for
cases=(
  "gio|$share:/usr/share|the prefix before the system's types"
  "qt|$share:/usr/share|the prefix before the system's types"
  "gio|/usr/share:$share|the system's types before the prefix"
  "gio|$share|the prefix alone"
  "qt|$share|the prefix alone"
  "xdg|$share|the prefix alone"
  "gio|$merged|our types merged into the system's"
  "qt|$merged|our types merged into the system's"
  "xdg|$merged|our types merged into the system's"
)
for c in "${cases[@]}"; do
  IFS='|' read -r reader dirs what <<<"$c"
  for f in "${files[@]}"; do
    got=$("${reader}_type" "$dirs" "$tmp/$f.ani")
    [ "$got" = "$(expected "$f")" ] ||
      fail "$reader, $what: $f.ani is '$got', not '$(expected "$f")'"
  done
done
# xdg-mime's generic reader (File::MimeInfo) takes a name from the last data
# folder first, so beside the system's types only content it can see decides:
# the cursor stays a cursor there too.
got=$(xdg_type "$share:/usr/share" "$tmp/cursor.ani")
[ "$got" = "$cursor" ] || fail "xdg, the prefix before the system's types: cursor.ani is '$got'"

# Opened with the editor (GIO lists only programs it finds on the PATH).
got=$(PATH=$prefix/bin:$PATH XDG_DATA_HOME=$tmp/home XDG_DATA_DIRS=$share:/usr/share XDG_CONFIG_HOME=$tmp/config \
  gio mime "$ours" 2>&1 | head -n1)
[[ $got == *io.glint.Reelcraft.desktop* ]] || fail "gio mime $ours: $got"
got=$(env -u DESKTOP_SESSION XDG_CURRENT_DESKTOP=X-Generic XDG_DATA_HOME=$share \
  XDG_DATA_DIRS=$share XDG_CONFIG_HOME=$tmp/config XDG_CONFIG_DIRS=$tmp/config \
  xdg-mime query default "$ours" 2>&1)
[ "$got" = io.glint.Reelcraft.desktop ] || fail "xdg-mime default for $ours: $got"

exit $failed
