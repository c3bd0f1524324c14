#!/usr/bin/env bash
# The browser test of the web build.
#   web/run_test.sh SITE_DIR NATIVE_ZARVEL
# Installs Chromium (Debian) and puppeteer-core (npm, no browser download) when missing,
# writes the expected read-outs of the deep-link cases with the native program's headless
# runs, serves SITE_DIR on a free loopback port and runs browser_test.cjs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
site=${1:?site folder}
native=${2:?native zarvel binary}
work="$here/build-web/test"
node_dir="$here/build-web/node"

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
# Chromium from Debian; node and npm from Debian too where the machine has none of its own.
needed=()
[ -x /usr/bin/chromium ] || needed+=(chromium)
command -v node >/dev/null 2>&1 || needed+=(nodejs)
command -v npm >/dev/null 2>&1 || needed+=(npm)
if [ ${#needed[@]} -gt 0 ]; then
  as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${needed[@]}"
fi
if ! [ -d "$node_dir/node_modules/puppeteer-core" ] || ! cmp -s "$here/web/package.json" "$node_dir/package.json"; then
  mkdir -p "$node_dir"
  cp "$here/web/package.json" "$node_dir/package.json"
  (cd "$node_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error >/dev/null)
fi

# The deep-link cases: NAME|QUERY|SWEEP. Chapters 3, 4, 5 (a held screen), 6 and an
# appendix unit without the engine; one setting out of range (clamped, with a warning).
rm -rf "$work" && mkdir -p "$work/expected"
while IFS='|' read -r name query sweeps; do
  [ -n "$name" ] || continue
  args=()
  for pair in $(echo "${query#\?}" | tr '&' ' '); do
    case "$pair" in run=*) args+=(--run "${pair#run=}") ;; *) args+=(--set "$pair") ;; esac
  done
  printf '%s\n' "$query" >"$work/expected/$name.query"
  printf '%s\n' "$sweeps" >"$work/expected/$name.sweeps"
  "$native" "${args[@]}" --headless --sweeps "$sweeps" >"$work/expected/$name.out" 2>"$work/expected/$name.err"
done <<'CASES'
ch3_zarvel31|?run=U_ZARVEL31&ALPHA=60|3
ch3_zarvel31_clamped|?run=U_ZARVEL31&ALPHA=500|2
ch4_recti|?run=U_4_RECTI&ALPHA=45&L_CONMU=30|2
ch5_zarvel51_held|?run=U_ZARVEL51&ALPHA=40|1
ch6_p12_v|?run=U_6_P12_V&ALPHA=30&R_CARGA=600|2
apend01_held|?run=U_APEND01&NUMERODEFUNCION=2|1
ch4_carac1_no_engine|?run=U_4_CARAC1&ALPHA=50|3
CASES

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port" >"$work/http.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break; sleep 0.1; done
NODE_PATH="$node_dir/node_modules" node "$here/web/browser_test.cjs" "http://127.0.0.1:$port/" "$work/expected"
