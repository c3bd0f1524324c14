#!/usr/bin/env bash
# Sets everything up, builds the program and starts it (the launcher, or what the
# arguments ask for: see build/app/zarvel --help).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVEL_TESTS=OFF -DZARVEL_BENCH=OFF
exec "$here/build/app/zarvel" "$@"
