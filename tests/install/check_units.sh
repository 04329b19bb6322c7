#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The systemd units installed in the prefix $1: the two user units and the
# system unit pass `systemd-analyze verify` without a word (unknown keys and
# bad values are only warnings there, so any output fails), start the
# installed board, are Type=notify with a watchdog, do not start a board
# again that said it has no display, and the system unit rates at most 4.0
# ("OK") in `systemd-analyze security --offline=true`. Every check runs; each
# failure is named.
set -uo pipefail
prefix=$1
source "$(dirname "$0")/check_support.sh"
command -v systemd-analyze >/dev/null || { echo "FAIL: systemd-analyze is missing" >&2; exit 1; }

user_units=("$prefix/share/systemd/user/glint-board.service"
            "$prefix/share/systemd/user/glint-board-headless.service")
system_unit=$prefix/lib/systemd/system/glint-board.service
export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export MANPATH=$prefix/share/man:

verify() {  # --user or --system, unit
  local out
  out=$(systemd-analyze "$1" verify --man=yes "$2" 2>&1)
  [ $? -eq 0 ] && [ -z "$out" ] || fail "systemd-analyze $1 verify $(basename "$2"): $out"
}
for unit in "${user_units[@]}"; do verify --user "$unit"; done
verify --system "$system_unit"

for unit in "${user_units[@]}" "$system_unit"; do
  name=${unit#"$prefix"/}
  [ -f "$unit" ] || { fail "$name is not installed"; continue; }
  grep -q "^ExecStart=$prefix/bin/Glint_board " "$unit" || fail "$name does not start the installed board"
  grep -qx 'Type=notify' "$unit" || fail "$name is not Type=notify"
  grep -q '^WatchdogSec=' "$unit" || fail "$name has no watchdog"
  grep -qx 'RestartPreventExitStatus=6' "$unit" ||
    fail "$name would start a board without a display again and again"
done
grep -q '^ExecStart=.* --headless' "${user_units[1]}" || fail "the headless user unit has no --headless"
grep -qx 'WantedBy=default.target' "${user_units[1]}" ||
  fail "the headless user unit does not start with the user's manager (linger)"
grep -qx 'WantedBy=graphical-session.target' "${user_units[0]}" ||
  fail "the desktop user unit is not part of the graphical session"

# The board those units start gives up at once, in one line and with the
# status they do not restart on, when it has no display and is not headless.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME=$tmp/config \
  "$prefix/bin/Glint_board" --mode server --port 0 >"$tmp/out" 2>"$tmp/err" </dev/null
status=$?
[ "$status" -eq 6 ] || fail "a board without a display exited $status, not 6"
[ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "a board without a display said: $(cat "$tmp/err")"

rating=$(systemd-analyze security --offline=true "$system_unit" 2>&1 |
  sed -n 's/^→ Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p')
echo "systemd-analyze security --offline=true: $rating"
[ -n "$rating" ] || fail "no rating for the system unit"
[ -z "$rating" ] || awk -v r="$rating" 'BEGIN { exit !(r <= 4.0) }' ||
  fail "the system unit rates $rating, more than 4.0"
exit $failed
