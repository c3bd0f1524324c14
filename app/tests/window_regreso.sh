#!/usr/bin/env bash
# window_regreso - back to the launcher, in a real window under Xvfb with a window manager:
# launcher -> a simulation -> " SALIR" -> the launcher is back -> a second simulation ->
# the window's close button -> the launcher is back -> the launcher closed -> exit code 0.
# On the way: F6 shows the new pace over the picture for about two seconds and leaves no
# mark; F12 saves in $ZARVEL_CAPTURAS; the launcher comes back with the focus on the button
# used (Enter starts the same simulation again); then ROUNDS (50) round trips launcher ->
# simulation -> launcher, and the resident memory after them is within 5 MB of what it was
# after the first five (both figures are printed).
# Usage: window_regreso.sh ZARVEL [ROUNDS]. Exit 77 (skipped) when a tool is missing.
set -u
ZARVEL=$1
ROUNDS=${2:-50}
case "$ROUNDS" in --inside) ROUNDS=50 ;; esac
. "$(dirname "$0")/../../scripts/window_test_lib.sh"
if [ "${3:-${2:-}}" != "--inside" ]; then
  require_window_tools
  XVFB_TIMEOUT=420 run_inside_xvfb "$ZARVEL" "$ROUNDS"
fi

frames() { grep -c "TELVIX: first frame presented" "$WORK/err.txt"; }
# Waits until N windows have shown their first frame.
frames_reach() { wait_for 300 sh -c "[ \$(grep -c 'TELVIX: first frame presented' '$WORK/err.txt') -ge $1 ]"; }
# window_named and activate (the library's) wait for the window and for the keyboard focus.
close_window() {  # the window manager's close (Alt+F4), as the close button does
  activate "$1"
  timeout 10 xdotool key alt+F4 || true
}
rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$APP/status"; }
# The "Puente de tiristores con Id = cte, 1" button, Button1 (L-E-R) and the first one, in
# screen pixels of the launcher window (1262x605, centred by the window manager).
click_in() {
  timeout 10 xdotool mousemove --window "$1" "$2" "$3" || true
  sleep 0.3
  timeout 10 xdotool click 1 || true
}
# Clicks the launcher's button at window pixel (x $2, y $3); the simulation's window is
# the $1-th to show a frame; its id is left in sim.
start_from_launcher() {
  local launcher
  launcher=$(window_named Form1)
  [ -n "$launcher" ] || fail "no launcher window named Form1 (window $1)"
  activate "$launcher"
  click_in "$launcher" "$2" "$3"
  frames_reach "$1" || fail "no simulation started (window $1)"
  sim=$(window_named TELVIX)
  [ -n "$sim" ] || fail "no simulation window"
}

start_window_manager
mkdir -p "$WORK/capturas"
(cd "$WORK" && ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ZARVEL_FIRST_FRAME=1 ZARVEL_CAPTURAS="$WORK/capturas" \
   exec "$ZARVEL" > "$WORK/out.txt" 2> "$WORK/err.txt") &
APP=$!
frames_reach 1 || { kill $APP; fail "no launcher"; }

# 1. First simulation (U_ZARVEL31) with the mouse; F6 and F12; SALIR.
start_from_launcher 2 150 244
activate "$sim"
# Canvas 800x600 on 1280x1024: scale 1.6, 32 black rows above. Canvas (2, 2) is screen
# (3, 35): brown window background, black under the notice.
corner_is_brown() { import -window root "$WORK/shot.png" && [ "$(pixel 3 35)" = "srgb(168,84,0)" ]; }
wait_for 100 corner_is_brown || fail "corner pixel is $(pixel 3 35) before F6"
before=$(pixel 3 35)
timeout 10 xdotool key F6 F12 || true
# The notice stays two seconds from when the program takes the keys: screenshots until one
# shows it, then until the corner is as before (no mark left).
wait_for 100 screen_shows 3 35 "srgb(0,0,0)" || fail "no notice after F6/F12 within 10 s (corner pixel $(pixel 3 35))"
[ -n "${ZARVEL_WINDOW_SHOT:-}" ] && cp "$WORK/shot.png" "$ZARVEL_WINDOW_SHOT"
wait_for 200 screen_shows 3 35 "$before" || fail "the notice left a mark: corner pixel $(pixel 3 35) 20 s after F6/F12"
wait_for 100 test -f "$WORK/capturas/telvix-001.png" || fail "F12 saved nothing in ZARVEL_CAPTURAS within 10 s"
# The canvas as the window shows it (800 x 600 at scale 1.6), without the letterbox.
[ "$(/usr/bin/convert "$WORK/capturas/telvix-001.png" -format '%w %h %[pixel:p{3,3}]' info:)" = "1280 960 srgb(168,84,0)" ] ||
  fail "the saved screen is not the canvas without the notice"
timeout 10 xdotool mousemove 1211 840 || true
sleep 0.3
timeout 10 xdotool click 1 || true
frames_reach 3 || fail "the launcher did not come back after SALIR"

# 2. Second simulation (Button1, U_ZARVEL37), left with the close button.
start_from_launcher 4 150 436
sleep 1
close_window "$sim"
frames_reach 5 || fail "the launcher did not come back after the close button"
launcher=$(window_named Form1)
[ -n "$launcher" ] || fail "no launcher after the close button"

# 3. Round trips from the keyboard: Enter presses the focused button, the one used last.
# A key or a close lost by a busy window manager is given again.
frames_at_least() { [ "$(frames)" -ge "$1" ]; }
round_trip() {
  local n=$1
  for _ in 1 2 3; do
    activate "$(window_named Form1)" || true
    timeout 10 xdotool key Return || true
    wait_for 150 frames_at_least $((n + 1)) && break
  done
  frames_reach $((n + 1)) || fail "round trip: no simulation (window $((n + 1)))"
  for _ in 1 2 3; do
    close_window "$(window_named TELVIX)"
    wait_for 150 frames_at_least $((n + 2)) && break
  done
  frames_reach $((n + 2)) || fail "round trip: no launcher (window $((n + 2)))"
}
n=5
for i in $(seq 5); do round_trip $n; n=$((n + 2)); done
rss_first=$(rss_kb)
for i in $(seq "$ROUNDS"); do round_trip $n; n=$((n + 2)); done
rss_last=$(rss_kb)
echo "resident memory: ${rss_first} kB after 5 round trips, ${rss_last} kB after $ROUNDS more"
# A sanitizer build keeps freed memory in quarantine: its resident size says nothing of leaks.
if [ -z "${ZARVEL_SANITIZED:-}" ]; then
  [ $((rss_last - rss_first)) -lt 5120 ] || fail "resident memory grew from $rss_first to $rss_last kB"
fi

# 4. The launcher closed: exit code 0.
close_window "$(window_named Form1)"
wait_for 100 sh -c "! kill -0 $APP" || { kill $APP; fail "the program did not end"; }
wait $APP
code=$?
[ "$code" = 0 ] || fail "exit code $code"
# Nothing but the lines the test asked for, and the note of a request the display refused
# (a race with the window manager as windows close, which once ended the program).
extra=$(grep -v -e "TELVIX: first frame presented" -e "TELVIX: the display refused a request" "$WORK/err.txt")
[ -z "$extra" ] || fail "unexpected output: $extra"
echo "requests the display refused (noted, the program went on): $(count_lines 'refused a request' "$WORK/err.txt")"
echo "ok"
