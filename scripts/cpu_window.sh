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
#   CPU_WINDOW_VS=OTHER_ZARVEL measures another build too, unit by unit after this one, in the
#   same display (side by side with a reference commit's build).
set -u
ZARVEL=${1:-build/app/zarvel}
UNIT=${2:-U_ZARVEL31}
SECS=${3:-20}
. "$(dirname "$0")/window_test_lib.sh"

if [ "${4:-}" != "--inside" ]; then
  ZARVEL=$(cd "$(dirname "$ZARVEL")" && pwd)/$(basename "$ZARVEL")
  [ -x "$ZARVEL" ] || { echo "no program at $ZARVEL"; exit 2; }
  if [ -n "${CPU_WINDOW_VS:-}" ]; then
    CPU_WINDOW_VS=$(cd "$(dirname "$CPU_WINDOW_VS")" && pwd)/$(basename "$CPU_WINDOW_VS")
    [ -x "$CPU_WINDOW_VS" ] || { echo "no program at $CPU_WINDOW_VS"; exit 2; }
    export CPU_WINDOW_VS
  fi
  require_window_tools
  n=$(echo "$UNIT" | tr ',' '\n' | wc -l)
  [ -n "${CPU_WINDOW_VS:-}" ] && n=$((2 * n))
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

# Starts the unit full screen with program $2, measures it running and paused, prints a line.
measure_unit() {
  local unit=$1 program=$2
  rm -f "$WORK/err.txt"
  (cd "$WORK" && SDL_AUDIODRIVER=dummy ZARVEL_FIRST_FRAME=1 exec "$program" --run "$unit" > "$WORK/out.txt" 2> "$WORK/err.txt") &
  APP=$!
  if ! wait_for 300 grep -q "TELVIX: first frame presented" "$WORK/err.txt"; then
    # A reference build may list a unit it has not built yet.
    if grep -q "not built yet" "$WORK/err.txt"; then
      echo "$unit ($program): not built in that version"
      return 0
    fi
    kill $APP 2>/dev/null
    fail "no first frame"
  fi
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
  echo "$unit ($program) in a ${geometry:-?} window, ${SECS} s each: running ${running} % of one core, paused ${paused} %"
}

start_window_manager
for unit in $(echo "$UNIT" | tr ',' ' '); do
  measure_unit "$unit" "$ZARVEL"
  [ -n "${CPU_WINDOW_VS:-}" ] && measure_unit "$unit" "$CPU_WINDOW_VS"
done
kill $WM 2>/dev/null
