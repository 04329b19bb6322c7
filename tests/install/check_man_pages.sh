#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The man pages installed in the prefix $1: one for each program in
# share/man/man1, read by man -l without a formatting warning and by lexgrog
# (what mandb indexes and whatis shows), naming the program and every option
# its --help lists, with every section an admin looks for (the board's
# SIGNALS too) and a description of the program beyond its --help line.
# Every check runs; each failure is named.
set -uo pipefail
prefix=$1
source "$(dirname "$0")/check_support.sh"

for prog in Glint_board Glint_remote reelcraft glint-send glint-ledview; do
  page=$prefix/share/man/man1/$prog.1
  [ -s "$page" ] || { fail "no man page $page"; continue; }
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$tmp/page" 2>"$tmp/warnings" ||
    fail "man -l $page failed: $(cat "$tmp/warnings")"
  [ ! -s "$tmp/warnings" ] || fail "man -l $page warns: $(cat "$tmp/warnings")"
  sections=(NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES "SEE ALSO")
  [ "$prog" != Glint_board ] || sections+=(SIGNALS)
  for section in "${sections[@]}"; do
    grep -qx "$section" "$tmp/page" || fail "$prog.1 has no $section section"
  done
  grep -Eq "^ +$prog - " "$tmp/page" || fail "$prog.1 does not name $prog"
  whatis=$(lexgrog "$page" 2>&1) || fail "lexgrog cannot read $prog.1: $whatis"
  [[ $whatis == *"\"$prog - "* ]] || fail "lexgrog reads $prog.1 as: $whatis"
  description=$(sed -n '/^DESCRIPTION$/,/^[A-Z]/p' "$tmp/page" | grep -c '[a-z]')
  [ "$description" -ge 4 ] || fail "$prog.1 describes the program in $description lines"
  # Every option of the installed program is in its page.
  options=$(env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 "$prefix/bin/$prog" --help |
    grep -oE '^  (-[a-z], )?--[a-z0-9-]+' | grep -oE -- '--[a-z0-9-]+')
  [ -n "$options" ] || fail "$prog --help lists no options"
  for option in $options; do
    grep -q -- "$option" "$tmp/page" || fail "$prog.1 does not mention $option"
  done
done
exit $failed
