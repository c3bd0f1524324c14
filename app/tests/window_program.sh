#!/usr/bin/env bash
# window_program - the program in a real window under Xvfb with a window manager: the
# launcher opens as "Form1" and closing it ends the program with code 0; a click on
# "Rectificador de media onda" hides the launcher and runs the simulation full screen
# ("TELVIX"), whose panel is on the screen; " SALIR" brings the launcher back, and so does
# the window's close button; Tab to a button and Enter start its simulation too; "--run
# NAME" ends with code 0 on " SALIR"; a window destroyed by another client ends the program
# (back to the launcher from a simulation it started); and when the display goes away under a running
# simulation, the program ends with code 1 and one line, without tearing anything down twice.
# Every step waits for a state (a line on stderr, the active window, the panel on the screen),
# not for a fixed time, so that a loaded machine only makes it slower.
# Usage: window_program.sh ZARVEL. Exit 77 (skipped) when a tool is missing.
set -u
ZARVEL=$1
. "$(dirname "$0")/../../scripts/window_test_lib.sh"
if [ "${2:-}" != "--inside" ]; then
  require_window_tools
  run_inside_xvfb "$ZARVEL"
fi

FIRST_FRAME="TELVIX: first frame presented"
start() {
  : > "$WORK/err.txt"
  (cd "$WORK" && ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ZARVEL_FIRST_FRAME=1 exec "$ZARVEL" "$@" > "$WORK/out.txt" 2> "$WORK/err.txt") &
  APP=$!
  wait_for 600 grep -q "$FIRST_FRAME" "$WORK/err.txt" || { kill $APP; fail "no first frame"; }
}
# Does what should end the program (the remaining arguments), again if an event was lost,
# then checks the exit code ($1).
ended_by() {
  local expected=$1; shift
  for _ in 1 2 3; do
    "$@"
    wait_for 100 sh -c "! kill -0 $APP" && break
  done
  ended_with "$expected" "$*"
}
ended_with() {  # waits for the program to end and checks its exit code
  wait_for 300 sh -c "! kill -0 $APP" || { kill $APP; fail "the program did not end ($2)"; }
  wait $APP
  local code=$?
  [ "$code" = "$1" ] || fail "exit code $code, expected $1"
}
# 1280x1024 screen, 800x600 canvas: scale 1.6, 32 rows of black above. Canvas (700, 300)
# lies in the panel's blue column; canvas (10, 300) in the brown window background.
PANEL="1120 512 srgb(0,0,168) 16 512 srgb(168,84,0)"
wait_for_panel() {
  # shellcheck disable=SC2086
  wait_for 100 screen_shows $PANEL || fail "the panel is not on the screen: $(pixel 1120 512) $(pixel 16 512)"
}
launcher() {
  win=$(window_named Form1) || { kill $APP; fail "no launcher window named Form1"; }
  activate "$win" || { kill $APP; fail "the launcher did not become the active window"; }
}
# " SALIR" at canvas (730..784, 499..511): its middle is screen (1211, 840).
click_salir() {
  timeout 10 xdotool mousemove 1211 840 || true
  timeout 10 xdotool click 1 || true
}

start_window_manager

# 1. The launcher, closed by the window manager.
start
launcher
close_launcher() {
  activate "$win" || true
  timeout 10 xdotool key alt+F4 || true
}
ended_by 0 close_launcher

# 2. The launcher's first button runs the half-wave rectifier full screen.
start
launcher
timeout 10 xdotool mousemove --window "$win" 150 105 || true
timeout 10 xdotool click 1 || true
sim=$(window_named TELVIX) || fail "no simulation window named TELVIX"
xdotool search --name '^Form1$' >/dev/null 2>&1 && fail "the launcher is still there"
wait_for_panel
[ -n "${ZARVEL_WINDOW_SHOT:-}" ] && cp "$WORK/shot.png" "$ZARVEL_WINDOW_SHOT"
# " SALIR" brings the launcher back (again if the click was lost); closing it ends the program.
for _ in 1 2 3; do
  click_salir
  wait_for 100 sh -c "xdotool search --name '^Form1\$' | grep -q ." && break
done
launcher
ended_by 0 close_launcher

# 3. From the keyboard: Tab moves the focus in the order the buttons were placed; the
# 29th control is "Puente de tiristores con Id = cte, 1", and Enter presses it.
start
launcher
timeout 30 xdotool key $(printf "Tab %.0s" $(seq 28)) || true
timeout 10 xdotool key Return || true
sim=$(window_named TELVIX) || fail "Enter on the focused button started no simulation"
wait_for_panel
# The window's close button leaves the simulation as " SALIR" does: the launcher is back.
for _ in 1 2 3; do
  activate "$sim" || true
  timeout 10 xdotool key alt+F4 || true
  wait_for 100 sh -c "xdotool search --name '^Form1\$' | grep -q ." && break
done
launcher
ended_by 0 close_launcher

# 4. "--run NAME": " SALIR" ends the program with code 0.
start --run U_ZARVEL11
sim=$(window_named TELVIX) || fail "--run opened no simulation window"
wait_for_panel
ended_by 0 click_salir

# 5. Another client destroys the window (xdotool windowclose): with --run the program ends
# with code 1 and one line; a simulation started from the launcher goes back to the
# launcher; the launcher's own window destroyed ends the program so too. The requests on
# the window that is gone are not noted one by one (there were thousands a second): a few
# notes of SDL's own requests as it learns of the loss may remain.
destroyed="TELVIX: the window was destroyed by another program; the program ends"
refusals_few() {
  [ "$(count_lines "refused a request" "$WORK/err.txt")" -le 3 ] ||
    fail "$(count_lines "refused a request" "$WORK/err.txt") refusals printed after the window was destroyed"
}
start --run U_ZARVEL31
sim=$(window_named TELVIX) || fail "--run opened no simulation window"
timeout 10 xdotool windowclose "$sim" || fail "xdotool could not destroy the window"
ended_with 1 "the simulation's window was destroyed"
[ "$(count_lines "$destroyed" "$WORK/err.txt")" = 1 ] || fail "not one line saying the window was destroyed"
refusals_few
start
launcher
timeout 10 xdotool mousemove --window "$win" 150 105 || true
timeout 10 xdotool click 1 || true
sim=$(window_named TELVIX) || fail "no simulation window named TELVIX"
wait_for_panel
timeout 10 xdotool windowclose "$sim" || fail "xdotool could not destroy the window"
launcher
grep -q "window was destroyed by another program; back to the launcher" "$WORK/err.txt" || fail "no line saying the launcher is back"
timeout 10 xdotool windowclose "$win" || fail "xdotool could not destroy the launcher's window"
ended_with 1 "the launcher's window was destroyed"
[ "$(count_lines "$destroyed" "$WORK/err.txt")" = 1 ] || fail "not one line saying the launcher's window was destroyed"
refusals_few

# 6. The display goes away under a running simulation: code 1, one line, at once (the exit
# handlers would close the window through the dead connection and never return).
start_own_display
start --run U_ZARVEL31
end_display || fail "could not end the display"
ended_with 1 "the display went away"
lost="TELVIX: the connection to the display was lost; the program ends"
[ "$(count_lines "$lost" "$WORK/err.txt")" = 1 ] || fail "not one line saying the display was lost"
[ "$(grep -cv -e "$lost" -e "$FIRST_FRAME" "$WORK/err.txt")" = 0 ] || fail "more said than the one line"
echo "ok"
