#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/uninstall (sources in $1) removes an installation of the build tree
# $2 from its own fresh prefix: every installed file, our own data folder, our
# file type from the prefix's database, and nothing that is not ours ($3: the
# cmake to use).
set -uo pipefail
source=$1 build=$2 cmake=$3
source "$(dirname "$0")/check_support.sh"
prefix=$tmp/prefix

bash "$source/tests/install/install_prefix.sh" "$build" "$prefix" "$cmake" >/dev/null ||
  { echo "FAIL: install into $prefix" >&2; exit 1; }
cp "$build/install_manifest.txt" "$tmp/manifest"
grep -q "^$prefix/bin/Glint_board$" "$tmp/manifest" || { echo "FAIL: manifest of another install" >&2; exit 1; }
# Someone else's menu entry in the same prefix.
printf '[Desktop Entry]\nType=Application\nName=Other\nExec=true\n' \
  >"$prefix/share/applications/other.desktop"
printf 'RIFFless' >"$tmp/x.ani"

"$source/scripts/uninstall" --manifest "$tmp/manifest" >"$tmp/log" 2>&1 ||
  fail "scripts/uninstall failed: $(cat "$tmp/log")"
while IFS= read -r file; do
  [ ! -e "$file" ] || fail "still installed: $file"
done <"$tmp/manifest"
[ ! -e "$prefix/share/glint" ] || fail "the emptied folder share/glint is still there"
[ -e "$prefix/share/applications/other.desktop" ] || fail "another program's menu entry went too"
got=$(XDG_DATA_HOME=$tmp/home XDG_DATA_DIRS=$prefix/share gio info -a standard::content-type \
  "$tmp/x.ani" | sed -n 's/^ *standard::content-type: //p')
[ "$got" != application/x-glint-animation ] || fail "the prefix's file types still hold ours"
exit $failed
