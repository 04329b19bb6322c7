#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build tree $1 into the fresh prefix $2 and builds the file-type
# and desktop-entry caches there, as scripts/install does ($3: the cmake to use).
set -euo pipefail
build=$1 prefix=$2 cmake=${3:-cmake}
rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix"
# Told where the prefix is read from, it has nothing to warn about.
XDG_DATA_DIRS="$prefix/share" update-mime-database "$prefix/share/mime"
update-desktop-database -q "$prefix/share/applications"
