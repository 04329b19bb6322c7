# SPDX-License-Identifier: MIT
# Sourced by the checks that run every test and name each failure: fail()
# records one, $tmp is a scratch folder removed on exit, and the check ends
# with `exit $failed`.
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
