#!/usr/bin/env bash
# cpu_window - processor time of a running simulation in a real window under Xvfb (with a
# window manager), full screen at 1920x1080: first at the default pace, then paused (the
# panel's P key). Reads utime + stime of /proc/PID/stat (all threads) over a fixed wall
# time, which is steadier on a busy machine than any rate. Not a test: it prints figures.
# Usage: scripts/cpu_window.sh [ZARVEL [UNITS [SECONDS]]]
#   defaults: build/app/zarvel, U_ZARVEL31, 20 seconds per measurement; UNITS may be a
#   comma-separated list (U_ZARVEL31,U_ZARVEL37,U_4_HVDC), measured one after the other in
#   one display.
#   XVFB_SCREEN=WxH changes the screen (1920x1080).
set -u
ZARVEL=${1:-build/app/zarvel}
UNIT=${2:-U_ZARVEL31}
SECS=${3:-20}
. "$(dirname "$0")/window_test_lib.sh"

if [ "${4:-}" != "--inside" ]; then
  ZARVEL=$(cd "$(dirname "$ZARVEL")" && pwd)/$(basename "$ZARVEL")
  [ -x "$ZARVEL" ] || { echo "no program at $ZARVEL"; exit 2; }
  require_window_tools
  n=$(echo "$UNIT" | tr ',' '\n' | wc -l)
  XVFB_SCREEN=${XVFB_SCREEN:-1920x1080} XVFB_TIMEOUT=$((n * (4 * SECS + 60))) run_inside_xvfb "$ZARVEL" "$UNIT" "$SECS"
  exit $?
fi

# Processor ticks (user + system, every thread) of process $1.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Percent of one core used by process $1 over $2 seconds of wall time.
measure() {
  local hz t0 t1 w0 w1
  hz=$(getconf CLK_TCK)
  t0=$(ticks "$1"); w0=$(date +%s.%N)
  sleep "$2"
  t1=$(ticks "$1"); w1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" -v hz="$hz" -v w0="$w0" -v w1="$w1" 'BEGIN { printf "%.1f", 100 * (b - a) / hz / (w1 - w0) }'
}

# Starts the unit full screen, measures it running and paused, prints one line.
measure_unit() {
  local unit=$1
  rm -f "$WORK/err.txt"
  (cd "$WORK" && SDL_AUDIODRIVER=dummy ZARVEL_FIRST_FRAME=1 exec "$ZARVEL" --run "$unit" > "$WORK/out.txt" 2> "$WORK/err.txt") &
  APP=$!
  wait_for 300 grep -q "TELVIX: first frame presented" "$WORK/err.txt" || { kill $APP; fail "no first frame"; }
  win=$(timeout 10 xdotool search --sync --name '^TELVIX$' | head -n 1)
  timeout 10 xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  sleep 3  # the window settles at the screen's size
  geometry=$(xdotool getwindowgeometry "$win" 2>/dev/null | awk '/Geometry/ { print $2 }')
  running=$(measure $APP "$SECS")
  timeout 10 xdotool key p || true
  sleep 1
  paused=$(measure $APP "$SECS")
  import -window root "$WORK/shot.png" 2>/dev/null && [ -n "${CPU_WINDOW_SHOT:-}" ] && cp "$WORK/shot.png" "$CPU_WINDOW_SHOT-$unit.png"
  kill $APP 2>/dev/null
  wait $APP 2>/dev/null
  echo "$unit in a ${geometry:-?} window, ${SECS} s each: running ${running} % of one core, paused ${paused} %"
}

start_window_manager
for unit in $(echo "$UNIT" | tr ',' ' '); do measure_unit "$unit"; done
kill $WM 2>/dev/null
