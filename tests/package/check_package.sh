#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package, as an admin gets it: scripts/package builds it (or $1
# names it), lintian finds no error, hardening-check finds Debian's hardening
# in every program, `apt-get install ./glint_….deb` installs it, the installed
# board answers --version, its man page opens, a demo .ani has our MIME type,
# the installed units pass systemd-analyze verify, and `apt-get purge` leaves
# none of its files behind. Run by .ci/run after the suites, not by ctest: it
# installs into /usr. It needs root, and leaves a machine alone that has a
# glint package or a Glint_board in /usr/bin already.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/install/check_support.sh"
passed=0 failures=0
check() {  # what, command...
  local what=$1
  shift
  if "$@" >"$tmp/out" 2>&1; then
    passed=$((passed + 1))
  else
    failures=$((failures + 1))
    fail "$what: $(head -c 2000 "$tmp/out")"
  fi
}
skip() {
  echo "package test skipped: $*"
  exit 0
}
[ "$(id -u)" -eq 0 ] || skip "it installs with apt-get and needs root"
command -v apt-get >/dev/null || skip "no apt-get on this machine"
if dpkg-query -W -f='${Status}' glint 2>/dev/null | grep -q 'install ok installed'; then
  skip "a glint package is installed here already; it is left alone"
fi
[ ! -e /usr/bin/Glint_board ] || skip "/usr/bin/Glint_board exists already; it is left alone"

deb=${1:-}
if [ -z "$deb" ]; then
  deb=$("$root/scripts/package" | tail -n1) || { echo "FAIL: scripts/package" >&2; exit 1; }
fi
[ -f "$deb" ] || { echo "FAIL: no package at $deb" >&2; exit 1; }
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
dpkg-deb -f "$deb" Depends | sed 's/^/Depends: /'
dpkg-deb -f "$deb" Installed-Size | sed 's/^/Installed-Size (KiB): /'

lintian_run() {
  lintian --allow-root --fail-on error "$deb" | tee "$tmp/lintian"
}
check "lintian reports errors" lintian_run
echo "lintian: $(grep -c . "$tmp/lintian" || true) lines: $(tr '\n' ' ' <"$tmp/lintian")"

dpkg-deb -x "$deb" "$tmp/root"
hardened() {
  local out=$tmp/hardening status=0 program
  for program in "$tmp"/root/usr/bin/*; do
    hardening-check "$program" >"$out" 2>&1
    for line in "Position Independent Executable: yes" "Stack protected: yes" \
                "Read-only relocations: yes" "Immediate binding: yes"; do
      grep -q "$line" "$out" || { echo "$(basename "$program"): no '$line'"; status=1; }
    done
    # Glint_remote's few libc calls are all ones the compiler proved safe, so
    # it has none of the protected forms to show.
    [ "$(basename "$program")" = Glint_remote ] ||
      grep -q "Fortify Source functions: yes" "$out" ||
      { echo "$(basename "$program"): not built with _FORTIFY_SOURCE"; status=1; }
  done
  return $status
}
check "hardening" hardened

export DEBIAN_FRONTEND=noninteractive
apt_locked() { flock /tmp/glint-apt.lock apt-get "$@"; }
installed=0
purge() {
  [ "$installed" -eq 1 ] || return 0
  installed=0
  apt_locked purge -y glint >"$tmp/purge" 2>&1
}
trap 'purge; rm -rf "$tmp"' EXIT
install_deb() {
  apt_locked install -y --no-install-recommends "$deb" ||
    { apt_locked update && apt_locked install -y --no-install-recommends "$deb"; }
}
deb=$(realpath "$deb")
if ! install_deb >"$tmp/install" 2>&1; then
  echo "FAIL: apt-get install $deb: $(tail -n 20 "$tmp/install")" >&2
  exit 1
fi
installed=1
dpkg -L glint >"$tmp/files"

check "Glint_board --version" env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/Glint_board --version
man_page() { MANPATH= man -P cat Glint_board | grep -q '^NAME'; }
check "man Glint_board" man_page
mime_type() {
  local got
  got=$(XDG_DATA_HOME=$tmp/home XDG_DATA_DIRS=/usr/share gio info -a standard::content-type \
    /usr/share/glint/demo/animate1.ani | sed -n 's/^ *standard::content-type: //p')
  [ "$got" = application/x-glint-animation ] || { echo "typed $got"; return 1; }
}
check "MIME type of a demo .ani" mime_type
units() {
  local out
  export XDG_RUNTIME_DIR=$tmp/runtime
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  out=$(systemd-analyze verify /usr/lib/systemd/system/glint-board.service 2>&1 &&
    systemd-analyze --user verify /usr/share/systemd/user/glint-board.service \
      /usr/share/systemd/user/glint-board-headless.service 2>&1) || { echo "$out"; return 1; }
  [ -z "$out" ] || { echo "$out"; return 1; }
}
check "systemd-analyze verify of the installed units" units

purge_clean() {
  purge || { cat "$tmp/purge"; return 1; }
  local left=0 file
  while IFS= read -r file; do
    [ -d "$file" ] && [ ! -L "$file" ] && continue
    if [ -e "$file" ] || [ -L "$file" ]; then echo "left: $file"; left=1; fi
  done <"$tmp/files"
  [ ! -e /usr/share/glint ] || { echo "left: /usr/share/glint"; left=1; }
  ! dpkg-query -W glint >/dev/null 2>&1 || { echo "dpkg still knows glint"; left=1; }
  return $left
}
check "apt-get purge leaves nothing" purge_clean
echo "package: $passed passed, $failures failed"
exit $failed
