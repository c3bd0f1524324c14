#!/usr/bin/env bash
# window_osciloscopio - the scope's keys in a real window (800x600 screen, canvas 1:1)
# under Xvfb with a window manager, on the bridge with series inductances (U_4_RECTI):
# Space holds the run at the end of a sweep with the whole sweep on screen (the last
# columns of the uD frame drawn) and the screen stays still; F12 then saves a file; Space
# again runs one more sweep (the screen moves) and holds again; R keeps the reference,
# which after P and Space shows in its own dim colour; R again clears it; M over the
# currents' frame opens the measurements' note, M again the note of every frame. The screenshots are kept with
# ZARVEL_WINDOW_KEEP=DIR.
# Usage: window_osciloscopio.sh ZARVEL. Exit 77 (skipped) when a tool is missing.
set -u
ZARVEL=$1
. "$(dirname "$0")/../../scripts/window_test_lib.sh"
if [ "${2:-}" != "--inside" ]; then
  require_window_tools
  XVFB_SCREEN=800x600 run_inside_xvfb "$ZARVEL"
fi

# Pixels of colour $2 in screenshot $1.
count_colour() {
  /usr/bin/convert "$WORK/$1.png" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:round(mean*w*h)]' info:
}
# Pixels that are not the frame's light grey in the rectangle WxH+X+Y ($2) of screenshot $1.
drawn_in() {
  /usr/bin/convert "$WORK/$1.png" -crop "$2" +repage -fill black -opaque "srgb(168,168,168)" -fill white +opaque black \
    -format '%[fx:round(mean*w*h)]' info:
}
key() { timeout 10 xdotool key "$1" || true; }
# Waits up to 10 s for a screenshot $2 that differs from $1 in more than $3 pixels.
changed_from() {
  for _ in $(seq 20); do
    sleep 0.5
    shot "$2"
    [ "$(differ "$1" "$2")" -gt "$3" ] && return 0
  done
  return 1
}

start_window_manager
mkdir -p "$WORK/capturas"
: > "$WORK/err.txt"
(cd "$WORK" && ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ZARVEL_FIRST_FRAME=1 ZARVEL_CAPTURAS="$WORK/capturas" \
   exec "$ZARVEL" --run U_4_RECTI > "$WORK/out.txt" 2> "$WORK/err.txt") &
APP=$!
trap 'kill $APP 2>/dev/null' EXIT
wait_for 300 grep -q "TELVIX: first frame presented" "$WORK/err.txt" || fail "no first frame"
sim=$(window_named TELVIX) || fail "no simulation window named TELVIX"
activate "$sim" || fail "the simulation did not become the active window"
xdotool mousemove 620 300  # off the frames

# Space: held at the end of a sweep, still for seconds, the uD frame drawn to its right
# edge (the last 8 columns hold the traces as the first 8 do).
sleep 2
key space
steady_shot held || fail "the screen did not come to rest after Space"
sleep 2
shot held2
[ "$(differ held held2)" = 0 ] || fail "the held screen moved"
right=$(drawn_in held 8x110+588+55)
left=$(drawn_in held 8x110+52+55)
[ "$right" -gt 100 ] || fail "the uD frame's last columns are not drawn ($right pixels; first columns $left)"

# F12 while held saves the held sweep.
key F12
wait_for 50 sh -c "ls '$WORK/capturas'/telvix-*.png" || fail "F12 saved nothing"

# Space again: the run moves on (the screen changes) and holds at the next sweep's end.
key space
changed_from held moving 0 || fail "Space on a held sweep did not run one more"
steady_shot held3 || fail "the screen did not come to rest after the second Space"

# R keeps the held sweep as the reference; P resumes, Space holds again: the reference is
# drawn in its own colour behind the traces.
key r
key p
sleep 3
key space
steady_shot ref || fail "no rest after Space with the reference"
REF="srgb(70,80,120)"
n=$(count_colour ref "$REF")
[ "$n" -gt 200 ] || fail "the reference is not drawn ($n pixels of its colour)"
[ "$(count_colour held "$REF")" = 0 ] || fail "the reference's colour before R"

# R again clears it; after P and Space the frames have none of its colour.
key r
key p
sleep 3
key space
steady_shot noref || fail "no rest after Space without the reference"
[ "$(count_colour noref "$REF")" = 0 ] || fail "the reference stayed after R cleared it"

# M over the currents' frame: the measurements' note opens over the frames.
xdotool mousemove 300 500
sleep 1
shot before_m
key m
changed_from before_m medidas 2000 || fail "M opened no note"
# M again: the note of every frame, larger, in its place.
key m
changed_from medidas todas 2000 || fail "M again did not open the note of every frame"
key Escape
kill $APP 2>/dev/null
[ -n "${ZARVEL_WINDOW_KEEP:-}" ] && cp "$WORK"/*.png "$ZARVEL_WINDOW_KEEP"/
echo "PASS: Space holds the whole sweep and runs one more, F12 saves it, R draws and clears the reference, M shows the measurements"
exit 0
