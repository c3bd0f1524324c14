#!/usr/bin/env bash
# Runs web/bench_web.cjs against build-web/site served on the loopback (build it first with
# scripts/web.sh; web/run_test.sh installs Chromium and puppeteer-core).
#   web/bench_web.sh [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
site="$here/build-web/site"
[ -f "$site/index.html" ] || { echo "bench_web: build the site first (scripts/web.sh)" >&2; exit 1; }
[ -d "$here/build-web/node/node_modules/puppeteer-core" ] || { echo "bench_web: run web/run_test.sh once first (it installs puppeteer-core)" >&2; exit 1; }
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
sleep 0.5
NODE_PATH="$here/build-web/node/node_modules" node "$here/web/bench_web.cjs" "http://127.0.0.1:$port/" "$site" "${1:-10}"
