#!/usr/bin/env bash
# window_program - the program in a real window under Xvfb with a window manager: the
# launcher opens as "Form1" and closing it ends the program with code 0; a click on
# "Rectificador de media onda" hides the launcher and runs the simulation full screen
# ("TELVIX"), whose panel is on the screen; " SALIR" brings the launcher back; Tab to a
# button and Enter start its simulation too; "--run NAME" ends with code 0 on " SALIR".
# Usage: window_program.sh ZARVEL. Exit 77 (skipped) when a tool is missing.
set -u
ZARVEL=$1
. "$(dirname "$0")/../../scripts/window_test_lib.sh"
if [ "${2:-}" != "--inside" ]; then
  require_window_tools
  run_inside_xvfb "$ZARVEL"
fi

start() {
  : > "$WORK/err.txt"
  (cd "$WORK" && ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ZARVEL_FIRST_FRAME=1 exec "$ZARVEL" "$@" > "$WORK/out.txt" 2> "$WORK/err.txt") &
  APP=$!
  wait_for 300 grep -q "TELVIX: first frame presented" "$WORK/err.txt" || { kill $APP; fail "no first frame"; }
}
# Does what should end the program (the remaining arguments), again if an event was lost
# on a loaded machine, then checks the exit code ($1).
ended_by() {
  local expected=$1; shift
  for _ in 1 2 3; do
    "$@"
    wait_for 60 sh -c "! kill -0 $APP" && break
  done
  ended_with "$expected" "$*"
}
ended_with() {  # waits for the program to end and checks its exit code
  wait_for 100 sh -c "! kill -0 $APP" || { kill $APP; fail "the program did not end ($2)"; }
  wait $APP
  local code=$?
  [ "$code" = "$1" ] || fail "exit code $code, expected $1"
}

start_window_manager

# 1. The launcher, closed by the window manager.
start
win=$(timeout 10 xdotool search --sync --name '^Form1$' | head -n 1)
[ -n "$win" ] || fail "no launcher window named Form1"
close_launcher() {
  timeout 10 xdotool windowactivate --sync "$win" || true
  sleep 0.5
  timeout 10 xdotool key alt+F4 || true
}
ended_by 0 close_launcher

# 2. The launcher's first button runs the half-wave rectifier full screen.
start
win=$(timeout 10 xdotool search --sync --name '^Form1$' | head -n 1)
[ -n "$win" ] || fail "no launcher window named Form1"
timeout 10 xdotool windowactivate --sync "$win" || true
timeout 10 xdotool mousemove --window "$win" 150 105 || true
sleep 0.3
timeout 10 xdotool click 1 || true
sim=$(timeout 20 xdotool search --sync --name '^TELVIX$' | head -n 1)
[ -n "$sim" ] || fail "no simulation window named TELVIX"
xdotool search --name '^Form1$' >/dev/null 2>&1 && fail "the launcher is still there"
sleep 1.5
import -window root "$WORK/shot.png" || fail "no screenshot"
[ -n "${ZARVEL_WINDOW_SHOT:-}" ] && cp "$WORK/shot.png" "$ZARVEL_WINDOW_SHOT"
# 1280x1024 screen, 800x600 canvas: scale 1.6, 32 rows of black above. Canvas (700, 300)
# lies in the panel's blue column; canvas (10, 300) in the brown window background.
[ "$(pixel 1120 512)" = "srgb(0,0,168)" ] || fail "panel column pixel is $(pixel 1120 512)"
[ "$(pixel 16 512)" = "srgb(168,84,0)" ] || fail "background pixel is $(pixel 16 512)"
# " SALIR" at canvas (730..784, 499..511): its middle is screen (1211, 840).
click_salir() {
  timeout 10 xdotool mousemove 1211 840 || true
  sleep 0.3
  timeout 10 xdotool click 1 || true
}
timeout 10 xdotool mousemove 1211 840 || true
sleep 0.3
timeout 10 xdotool click 1 || true
win=$(timeout 20 xdotool search --sync --name '^Form1$' | head -n 1)
[ -n "$win" ] || fail "the launcher did not come back after SALIR"
ended_by 0 close_launcher

# 3. From the keyboard: Tab moves the focus in the order the buttons were placed; the
# 29th control is "Puente de tiristores con Id = cte, 1", and Enter presses it.
start
win=$(timeout 10 xdotool search --sync --name '^Form1$' | head -n 1)
[ -n "$win" ] || fail "no launcher window named Form1"
timeout 10 xdotool windowactivate --sync "$win" || true
sleep 0.3
for _ in $(seq 28); do timeout 10 xdotool key Tab || true; done
timeout 10 xdotool key Return || true
sim=$(timeout 20 xdotool search --sync --name '^TELVIX$' | head -n 1)
[ -n "$sim" ] || fail "Enter on the focused button started no simulation"
sleep 1
timeout 10 xdotool windowactivate --sync "$sim" || true
sleep 0.3
timeout 10 xdotool key alt+F4 || true
win=$(timeout 20 xdotool search --sync --name '^Form1$' | head -n 1)
[ -n "$win" ] || fail "the launcher did not come back after the close button"
ended_by 0 close_launcher

# 4. "--run NAME": " SALIR" ends the program with code 0.
start --run U_ZARVEL11
sim=$(timeout 20 xdotool search --sync --name '^TELVIX$' | head -n 1)
[ -n "$sim" ] || fail "--run opened no simulation window"
sleep 1
ended_by 0 click_salir
echo "ok"
