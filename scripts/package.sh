#!/usr/bin/env bash
# Builds the Debian package of the program into build-pkg/ (zarvel_VERSION_ARCH.deb), from a
# release build of its own; install it with `apt install ./build-pkg/zarvel_*.deb`.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh" "$here/build-pkg" -DCMAKE_BUILD_TYPE=Release -DZARVEL_TESTS=OFF -DZARVEL_BENCH=OFF
rm -f "$here"/build-pkg/zarvel_*.deb
(cd "$here/build-pkg" && cpack -B "$here/build-pkg" > cpack.log) || { cat "$here/build-pkg/cpack.log" >&2; exit 1; }
deb=$(ls "$here"/build-pkg/zarvel_*.deb)
echo "$deb"
