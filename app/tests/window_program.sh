#!/usr/bin/env bash
# window_program - the program in a real window under Xvfb with a window manager: the
# launcher opens as "Form1" and closing it ends the program with code 0; a click on
# "Rectificador de media onda" hides the launcher and runs the simulation full screen
# ("TELVIX"), whose panel is on the screen; " SALIR" ends it with code 0; Tab to a button
# and Enter start its simulation too.
# Usage: window_program.sh ZARVEL. Exit 77 (skipped) when a tool is missing.
set -u
ZARVEL=$1
for tool in xvfb-run jwm xdotool xprop import /usr/bin/convert; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing"; exit 77; }
done

if [ -z "${INSIDE_XVFB:-}" ]; then
  WORK=$(mktemp -d)
  export WORK INSIDE_XVFB=1
  timeout 120 xvfb-run -a -s '-screen 0 1280x1024x24 -nolisten tcp' bash "$0" "$ZARVEL"
  status=$?
  rm -rf "$WORK"
  exit $status
fi

fail() {
  echo "FAIL: $*"
  echo "--- stderr"; cat "$WORK/err.txt" 2>/dev/null
  exit 1
}
wait_for() {
  local tenths=$1; shift
  for _ in $(seq "$tenths"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
pixel() { /usr/bin/convert "$WORK/shot.png" -format "%[pixel:p{$1,$2}]" info:; }
start() {
  : > "$WORK/err.txt"
  (cd "$WORK" && ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy exec "$ZARVEL" "$@" > "$WORK/out.txt" 2> "$WORK/err.txt") &
  APP=$!
  wait_for 300 grep -q "TELVIX: first frame presented" "$WORK/err.txt" || { kill $APP; fail "no first frame"; }
}
ended_with() {  # waits for the program to end and checks its exit code
  wait_for 100 sh -c "! kill -0 $APP" || { kill $APP; fail "the program did not end"; }
  wait $APP
  local code=$?
  [ "$code" = "$1" ] || fail "exit code $code, expected $1"
}

printf '%s\n' '<?xml version="1.0"?><JWM><FocusModel>click</FocusModel><Key mask="A" key="F4">close</Key></JWM>' > "$WORK/jwmrc"
jwm -f "$WORK/jwmrc" >/dev/null 2>&1 &
wait_for 100 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window' || fail "window manager did not start"

# 1. The launcher, closed by the window manager.
start
win=$(timeout 10 xdotool search --sync --name '^Form1$' | head -n 1)
[ -n "$win" ] || fail "no launcher window named Form1"
timeout 10 xdotool windowactivate --sync "$win" || true
sleep 0.5
timeout 10 xdotool key alt+F4 || true
ended_with 0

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
timeout 10 xdotool mousemove 1211 840 || true
sleep 0.3
timeout 10 xdotool click 1 || true
ended_with 0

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
timeout 10 xdotool mousemove 1211 840 || true
sleep 0.3
timeout 10 xdotool click 1 || true
ended_with 0
echo "ok"
