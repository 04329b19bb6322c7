#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/install (sources in $1) puts the build tree $2 into two fresh
# prefixes, each with its own manifest; scripts/uninstall --prefix removes the
# first one's every file (the manifest's last line too), our own data folder
# and our file type from its database, and nothing that is not ours: the
# second prefix stays whole and is removed after it ($3: the cmake to use).
set -uo pipefail
source=$1 build=$2 cmake=$3
source "$(dirname "$0")/check_support.sh"
first=$tmp/first second=$tmp/second
export PATH="$(dirname "$cmake"):$PATH"

for prefix in "$first" "$second"; do
  GLINT_INSTALL_PREBUILT=1 GLINT_INSTALL_BUILD_DIR=$build "$source/scripts/install" \
    --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
    { echo "FAIL: install into $prefix: $(cat "$tmp/install.log")" >&2; exit 1; }
  manifest=$prefix/share/glint/install_manifest.txt
  [ -f "$manifest" ] || { echo "FAIL: no manifest in $prefix" >&2; exit 1; }
  grep -q "^$prefix/bin/Glint_board$" "$manifest" || fail "$manifest lists another install"
  [ "$(tail -c1 "$manifest" | od -An -c | tr -d ' ')" = '\n' ] || fail "$manifest has no last newline"
  cp "$manifest" "$tmp/$(basename "$prefix").manifest"
done
# Someone else's menu entry in the same prefix.
printf '[Desktop Entry]\nType=Application\nName=Other\nExec=true\n' \
  >"$first/share/applications/other.desktop"
printf 'RIFFless' >"$tmp/x.ani"
# As CMake writes a manifest: no newline after the last line.
printf '%s' "$(cat "$first/share/glint/install_manifest.txt")" >"$tmp/cut"
cp "$tmp/cut" "$first/share/glint/install_manifest.txt"

"$source/scripts/uninstall" --prefix "$first" >"$tmp/log" 2>&1 ||
  fail "scripts/uninstall failed: $(cat "$tmp/log")"
lines=0
while IFS= read -r file || [ -n "$file" ]; do
  lines=$((lines + 1))
  [ ! -e "$file" ] || fail "still installed: $file"
done <"$tmp/first.manifest"
[ "$lines" -gt 10 ] || fail "the manifest lists only $lines files"
[ ! -e "$first/share/glint" ] || fail "the emptied folder share/glint is still there"
[ -e "$first/share/applications/other.desktop" ] || fail "another program's menu entry went too"
got=$(XDG_DATA_HOME=$tmp/home XDG_DATA_DIRS=$first/share gio info -a standard::content-type \
  "$tmp/x.ani" | sed -n 's/^ *standard::content-type: //p')
[ "$got" != application/x-glint-animation ] || fail "the prefix's file types still hold ours"

while IFS= read -r file || [ -n "$file" ]; do
  [ -e "$file" ] || fail "the other prefix lost $file"
done <"$tmp/second.manifest"
"$source/scripts/uninstall" --prefix "$second" >"$tmp/log" 2>&1 ||
  fail "scripts/uninstall of the second prefix failed: $(cat "$tmp/log")"
left=$(find "$second" -type f -o -type l | grep -v -e '/mime/' -e 'mimeinfo.cache$' \
  -e 'icon-theme.cache$' || true)
[ -z "$left" ] || fail "left in the second prefix: $left"
exit $failed
