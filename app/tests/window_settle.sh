#!/usr/bin/env bash
# window_settle - the S key in a real window under Xvfb with a window manager: U_ZARVEL37
# at 78.4 degrees and 50 mH, whose load current takes some thirty sweeps to settle (more
# than a hundred at 200 mH, too slow for a test under the sanitizers), is
# brought by S to its steady state within seconds (a note shows meanwhile), to the mean
# current that a headless --settle run reaches; afterwards the display is paced again, at
# the pace set before (F5 three times: one sweep in 8 s, slow enough for screenshots that
# take a second or more on a busy machine), as the head of the output-voltage trace shows.
# Usage: window_settle.sh ZARVEL. Exit 77 (skipped) when a tool is missing.
set -u
ZARVEL=$1
. "$(dirname "$0")/../../scripts/window_test_lib.sh"
if [ "${2:-}" != "--inside" ]; then
  require_window_tools
  run_inside_xvfb "$ZARVEL"
fi

# 1280x1024 screen, 800x600 canvas: scale 1.6 and 32 rows of black above. Canvas to screen:
sx() { echo $(( $1 * 16 / 10 )); }
sy() { echo $(( 32 + $1 * 16 / 10 )); }
now() { date +%s.%N; }

start_window_manager
: > "$WORK/err.txt"
(cd "$WORK" && ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ZARVEL_FIRST_FRAME=1 exec "$ZARVEL" --run U_ZARVEL37 --set ALPHA=78.4 --set L=50 \
   > "$WORK/out.txt" 2> "$WORK/err.txt") &
APP=$!
trap 'kill $APP 2>/dev/null' EXIT
wait_for 300 grep -q "TELVIX: first frame presented" "$WORK/err.txt" || fail "no first frame"
sim=$(window_named TELVIX) || fail "no simulation window named TELVIX"
activate "$sim" || fail "the simulation did not become the active window"
# The pace notice (black, over the canvas's top-left corner: screen (3, 35) at scale 1.6)
# shows that the keys arrived; the pace measured after the settle run shows they acted.
for _ in 1 2 3; do timeout 10 xdotool key F5 || true; done
wait_for 100 screen_shows 3 35 "srgb(0,0,0)" || fail "F5 did not reach the window (no pace notice)"

# 1. S: the note (a white box centred over the frames, left of the 150-pixel panel
# column, at canvas (324, 299)) is on the screen while the run goes on: most of the
# 120 x 16 pixels about its centre are white (its text is black and thin).
note_white() {  # the share of white pixels about the note's centre in $WORK/shot.png
  /usr/bin/convert "$WORK/shot.png" -crop "$(sx 120)x$(( $(sy 16) - 32 ))+$(sx $(( 324 - 60 )))+$(sy $(( 299 - 8 )))" \
    +repage -fill black +opaque "srgb(252,252,252)" -format '%[fx:mean]' info:
}
t0=$(now)
timeout 10 xdotool key s || true
note_seen=no
# Screenshots until the note is seen or the run has ended (a slow build takes longer).
for _ in $(seq 30); do
  import -window root "$WORK/shot.png" || fail "no screenshot"
  [ -n "${ZARVEL_WINDOW_SHOT:-}" ] && cp "$WORK/shot.png" "$ZARVEL_WINDOW_SHOT"
  awk -v w="$(note_white)" 'BEGIN { exit !(w > 0.5) }' && { note_seen=yes; break; }
  grep -q "TELVIX: S:" "$WORK/err.txt" && break
done
# Another window over the note, then gone, while the display is held: the X server lost
# that part of the picture, and the note must come back on the expose (the framebuffer
# itself is not shown while held).
note_back=unchecked
if [ "$note_seen" = yes ] && ! grep -q "TELVIX: S:" "$WORK/err.txt"; then
  xmessage -geometry "400x200+$(( $(sx 324) - 200 ))+$(( $(sy 299) - 100 ))" "over the note" > /dev/null 2>&1 &
  cover=$!
  window_named xmessage > /dev/null || { kill $cover; fail "no covering window"; }
  kill $cover
  wait_for 100 sh -c '! xdotool search --name "^xmessage\$"' || fail "the covering window did not go"
  for _ in $(seq 30); do
    import -window root "$WORK/shot.png" || fail "no screenshot"
    grep -q "TELVIX: S:" "$WORK/err.txt" && break  # the run ended: this screenshot may already be after it
    awk -v w="$(note_white)" 'BEGIN { exit !(w > 0.5) }' && { note_back=yes; break; }
    note_back=no
  done
fi
echo "note shown again after an expose while settling: $note_back"
[ "$note_back" != no ] || fail "the note did not come back after the window was exposed while settling"
wait_for 600 grep -q "TELVIX: S: steady state" "$WORK/err.txt" || fail "S did not reach a steady state within 60 s"
t1=$(now)
line=$(grep "TELVIX: S: steady state" "$WORK/err.txt")
echo "$line"
echo "settled in $(echo "$t1 - $t0" | bc) s (note seen: $note_seen)"
[ "$note_seen" = yes ] || grep -q "after [0-9] sweeps" <<< "$line" || fail "no note on the screen while settling"

# 2. The mean current reached is the one of a headless settle run, within the 0.1 A shown.
window_id=$(sed -n 's/.*<iD(t)> \([0-9.-]*\) A.*/\1/p' <<< "$line")
headless_id=$(cd "$WORK" && "$ZARVEL" --run U_ZARVEL37 --headless --settle --set ALPHA=78.4 --set L=50 2>/dev/null |
              awk -F'\t' '$1 == "<iD(t)>" { print $2 }')
[ -n "$window_id" ] && [ -n "$headless_id" ] || fail "no mean current (window '$window_id', headless '$headless_id')"
echo "mean current: window $window_id A, headless --settle $headless_id A"
awk -v a="$window_id" -v b="$headless_id" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= 0.1001) }' ||
  fail "the window settled at $window_id A, a headless settle run at $headless_id A"

# 3. The pace: the head of the yellow output-voltage trace in the top frame (canvas x 22
# to 598, 576 pixels, y 20 to 288) moves on at about 1/8 of the frame a second, steadily,
# where a run at full speed would put it anywhere at every screenshot.
head_x() {  # canvas column of the rightmost yellow pixel of the top frame, or nothing
  local box
  box=$(/usr/bin/convert "$WORK/shot.png" -crop "$(( $(sx 598) - $(sx 22) ))x$(( $(sy 288) - $(sy 20) ))+$(sx 22)+$(sy 20)" \
        +repage -fill black +opaque "srgb(252,252,84)" -trim -format '%@' info: 2>/dev/null)
  [[ "$box" =~ ^([0-9]+)x[0-9]+\+([0-9]+)\+ ]] || return
  echo $(( 22 + (BASH_REMATCH[1] + BASH_REMATCH[2]) * 10 / 16 ))
}
shot_head() {  # the head and the time of the middle of its screenshot
  local ta tb
  ta=$(now); import -window root "$WORK/shot.png"; tb=$(now)
  echo "$(head_x) $(echo "($ta + $tb) / 2" | bc -l)"
}
followed=no
for _ in 1 2 3 4; do  # again when a sweep ends between the screenshots
  read -r x0 t0 <<< "$(shot_head)"
  sleep 1
  read -r x1 t1 <<< "$(shot_head)"
  sleep 1
  read -r x2 t2 <<< "$(shot_head)"
  echo "trace head: $x0 at $t0, $x1 at $t1, $x2 at $t2"
  [ -n "$x0" ] && [ -n "$x1" ] && [ -n "$x2" ] && [ "$x0" -lt "$x1" ] && [ "$x1" -lt "$x2" ] || continue
  r1=$(echo "($x1 - $x0) / 576 / ($t1 - $t0)" | bc -l)
  r2=$(echo "($x2 - $x1) / 576 / ($t2 - $t1)" | bc -l)
  echo "sweeps per second after the settle run: $r1 $r2"
  for r in "$r1" "$r2"; do
    awk -v r="$r" 'BEGIN { exit !(r > 0.05 && r < 0.3) }' || fail "the display runs at $r sweeps a second, not 1/8"
  done
  followed=yes
  break
done
[ "$followed" = yes ] || fail "could not follow the trace's head after the settle run"
echo "ok"
