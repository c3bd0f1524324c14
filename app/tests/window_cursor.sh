#!/usr/bin/env bash
# window_cursor - the scope's cursor in a real window drawn at twice the canvas (a
# 1600x1200 screen, 800x600 canvas, no letterbox) under Xvfb with a window manager:
# U_ZARVEL31 paused; C switches the cursor on; with the mouse over the output-voltage
# frame a violet hairline runs down the frames at the mouse's column and value boxes
# show; with the mouse moved off the frames the screen is again, pixel for pixel, the
# paused screen from before; a click pins A, whose hairline stays where it was clicked
# as the mouse moves on; C switches the cursor off and the screen is the paused one again.
# Usage: window_cursor.sh ZARVEL. Exit 77 (skipped) when a tool is missing.
set -u
ZARVEL=$1
. "$(dirname "$0")/../../scripts/window_test_lib.sh"
if [ "${2:-}" != "--inside" ]; then
  require_window_tools
  XVFB_SCREEN=1600x1200 run_inside_xvfb "$ZARVEL"
fi

# Canvas to screen at scale 2.
s() { echo $(( $1 * 2 )); }
# Violet pixels (the hairline's colour) of screen column $2 of screenshot $1, rows $3 to $4.
violet_in_column() {
  /usr/bin/convert "$WORK/$1.png" -crop "1x$(( $4 - $3 ))+$2+$3" +repage -fill black +opaque "srgb(168,0,168)" \
    -fill white -opaque "srgb(168,0,168)" -format '%[fx:round(mean*h)]' info:
}

start_window_manager
: > "$WORK/err.txt"
(cd "$WORK" && ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ZARVEL_FIRST_FRAME=1 exec "$ZARVEL" --run U_ZARVEL31 \
   > "$WORK/out.txt" 2> "$WORK/err.txt") &
APP=$!
trap 'kill $APP 2>/dev/null' EXIT
wait_for 300 grep -q "TELVIX: first frame presented" "$WORK/err.txt" || fail "no first frame"
sim=$(window_named TELVIX) || fail "no simulation window named TELVIX"
activate "$sim" || fail "the simulation did not become the active window"

# Off the frames (the orange strip between the scope and the panel), then pause.
OFF_X=$(s 620); OFF_Y=$(s 300)
xdotool mousemove "$OFF_X" "$OFF_Y"
timeout 10 xdotool key p || true
steady_shot paused || fail "the screen did not come to rest after P"

# C, then the mouse over the uD frame (canvas 22..598 x 170..290) at canvas x = 300.
timeout 10 xdotool key c || true
X=$(s 300)
on=no
for _ in $(seq 20); do
  xdotool mousemove "$X" "$(s 230)"
  sleep 0.5
  shot over
  # The hairline crosses the uD frame and the frames above and below it (same angle axis):
  # most rows of the column from canvas y 25 to 590 are violet, beside or on the mouse.
  n=0
  for dx in -1 0 1; do
    v=$(violet_in_column over $(( X + dx )) "$(s 25)" "$(s 590)")
    [ "$v" -gt "$n" ] && n=$v
  done
  if [ "$n" -gt "$(s 300)" ]; then on=yes; break; fi
done
[ "$on" = yes ] || fail "no hairline at screen column $X after C (most violet pixels in a column: $n)"
[ "$(differ paused over)" -gt 0 ] || fail "the cursor changed nothing on the screen"

# Off the frames: the screen is the paused one again, pixel for pixel.
back=no
for _ in $(seq 20); do
  xdotool mousemove "$OFF_X" "$OFF_Y"
  sleep 0.5
  shot off
  [ "$(differ paused off)" = 0 ] && { back=yes; break; }
done
[ "$back" = yes ] || fail "the screen kept $(differ paused off) changed pixels after the mouse left the frames"

# A click pins A; with the mouse moved on along the frame, A's dashed hairline stays at
# the click's column beside the live one.
xdotool mousemove "$X" "$(s 230)"
sleep 0.5
xdotool click 1
X2=$(s 420)
pinned=no
for _ in $(seq 20); do
  xdotool mousemove "$X2" "$(s 230)"
  sleep 0.5
  shot pinned
  a=0; live=0
  for dx in -1 0 1; do
    v=$(violet_in_column pinned $(( X + dx )) "$(s 25)" "$(s 590)"); [ "$v" -gt "$a" ] && a=$v
    v=$(violet_in_column pinned $(( X2 + dx )) "$(s 25)" "$(s 590)"); [ "$v" -gt "$live" ] && live=$v
  done
  if [ "$a" -gt "$(s 100)" ] && [ "$live" -gt "$(s 300)" ]; then pinned=yes; break; fi
done
[ "$pinned" = yes ] || fail "no pin A at column $X beside the live hairline at $X2 (violet: $a and $live)"

# C again: the cursor and its pin go, the paused screen is back exactly.
timeout 10 xdotool key c || true
gone=no
for _ in $(seq 20); do
  sleep 0.5
  shot gone
  [ "$(differ paused gone)" = 0 ] && { gone=yes; break; }
done
[ "$gone" = yes ] || fail "$(differ paused gone) pixels still changed after C switched the cursor off"
kill $APP 2>/dev/null
# ZARVEL_WINDOW_KEEP=DIR keeps the screenshots for a look.
[ -n "${ZARVEL_WINDOW_KEEP:-}" ] && cp "$WORK"/*.png "$ZARVEL_WINDOW_KEEP"/
echo "PASS: cursor at scale 2: hairline on, screen restored off the frames and after C, pin kept"
exit 0
