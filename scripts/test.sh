#!/usr/bin/env bash
# Sets everything up, builds and runs every test: once in a normal build and once
# in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"

jobs=$(nproc)
status=0

"$here/scripts/build.sh" "$here/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd "$here/build-test" && ctest --output-on-failure -j "$jobs" --timeout 600) || status=1

# The web build (emscripten) and its test in headless Chromium; the native program's
# headless runs give the read-outs the page must log.
{ "$here/scripts/web.sh" && "$here/web/run_test.sh" "$here/build-web/site" "$here/build-test/app/zarvel"; } || status=1

"$here/scripts/build.sh" "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DZARVEL_SANITIZE=ON -DZARVEL_BENCH=OFF
(cd "$here/build-asan" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j "$jobs" --timeout 900) || status=1

exit $status
