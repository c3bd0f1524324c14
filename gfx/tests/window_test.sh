#!/usr/bin/env bash
# window_test - the kit's real window under Xvfb with a window manager: waits for the first
# frame, checks the picture on the screen (a bar's colour, the black bar beside the scaled
# canvas), types keys and clicks the screen's centre with xdotool, asks the window to close
# (which it only notes), saves a screenshot with F12 into $ZARVEL_CAPTURAS, and checks what
# the demo program read. Each step waits for what it needs (a line the demo printed, the
# active window, a pixel on the screen), never for a fixed time. Usage: window_test.sh
# WINDOW_DEMO. Exit 77 (skipped) when a tool is missing; with GFX_WINDOW_SHOT=file.png the
# screenshot is kept there.
set -u

. "$(dirname "$0")/../../scripts/window_test_lib.sh"

inside() {
  start_window_manager

  # Sound goes to a file (SDL's disk driver: 16-bit mono samples) to check the beep.
  (cd "$WORK" && ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/sound.raw" \
     ZARVEL_FIRST_FRAME=1 ZARVEL_CAPTURAS="$WORK/capturas" \
     exec "$DEMO" > "$WORK/out.txt" 2> "$WORK/err.txt") &
  local app=$!
  wait_for 600 grep -q "TELVIX: first frame presented" "$WORK/err.txt" || { kill $app; fail "no first frame"; }
  wait_for 300 grep -q "beeped" "$WORK/out.txt" || { kill $app; fail "SOUND did not return"; }
  local win
  win=$(window_named TELVIX) || { kill $app; fail "no window named TELVIX"; }
  activate "$win" || { kill $app; fail "the window did not become the active one"; }

  # 1280x1024 screen, 800x600 canvas: scale 1.6, bars of 32 rows above and below. Canvas
  # (200, 150) is inside BAR(100, 100, 300, 200) in light red; (640, 10) is in the bar above.
  wait_for 100 screen_shows 320 272 "srgb(252,84,84)" 640 10 "srgb(0,0,0)" ||
    { kill $app; fail "bar pixel is $(pixel 320 272), letterbox pixel is $(pixel 640 10)"; }
  [ -n "${GFX_WINDOW_SHOT:-}" ] && cp "$WORK/shot.png" "$GFX_WINDOW_SHOT"

  timeout 10 xdotool key a Up F5 Return F12 || true
  # The click is mapped through the window's geometry: on a loaded machine the window
  # manager may still be taking its frame away (full screen) after the picture is shown,
  # and a press then lands 8 pixels off. The window is waited for at the screen's whole
  # size; the program reads that change before the motion and the press that follow it.
  wait_for 300 sh -c "timeout 5 xdotool getwindowgeometry $win | grep -q 'Position: 0,0' &&
                      timeout 5 xdotool getwindowgeometry $win | grep -q 'Geometry: 1280x1024'" ||
    { kill $app; fail "the window did not take the whole screen: $(timeout 5 xdotool getwindowgeometry $win | tr '\n' ' ')"; }
  # The pointer starts at the screen's centre, where a move to it makes no motion: the
  # window would learn the pointer's place only from the press. Away and back again, the
  # motion to the centre comes before the press.
  # Even so, on a loaded machine the window manager has been seen to move the window by its
  # frame's 8 pixels between a press and its release; a click whose press did not land at
  # the centre is made again (at most twice more), and the last one is the one checked.
  local clicks=0
  for _ in 1 2 3; do
    timeout 10 xdotool mousemove 100 100 || true
    timeout 10 xdotool mousemove 640 512 || true
    timeout 10 xdotool click 1 || true
    clicks=$((clicks + 1))
    wait_for 300 sh -c "[ \$(grep -c '^mouse .* 0\$' '$WORK/out.txt') -ge $clicks ]" || { kill $app; fail "the click was not read"; }
    [ "$(grep '^mouse .* 1$' "$WORK/out.txt" | tail -n 1)" = "mouse 400 300 1" ] && break
    echo "note: a press landed at $(grep '^mouse .* 1$' "$WORK/out.txt" | tail -n 1), not at the centre; clicking again"
  done
  # The window manager asks the window to close, which the kit ignores: a key typed after
  # the request is still read, and the window is still there.
  timeout 10 xdotool key alt+F4 || true
  timeout 10 xdotool key b || true
  wait_for 300 grep -q "key 98" "$WORK/out.txt" || { kill $app; fail "no key read after the close request"; }
  timeout 10 xdotool search --name '^TELVIX$' >/dev/null || { kill $app; fail "the window closed on request"; }
  timeout 10 xdotool key Escape || true
  wait_for 300 sh -c "! kill -0 $app" || { kill $app; fail "the demo did not end on Escape"; }
  wait $app || fail "the demo ended with code $?"
  kill $WM 2>/dev/null

  local expected="beeped
key 97
key 0
key 72
key 13
mouse 400 300 1
mouse 400 300 0
key 98
key 27
pace 0.5"
  # Of the clicks, the last pair stands in the comparison.
  local read
  read=$(awk -v n="$clicks" '/^mouse / { m++; if (m <= 2 * (n - 1)) next } { print }' "$WORK/out.txt")
  [ "$read" = "$expected" ] || fail "the demo read something else (F5 paces the display)"
  [ "$(cat "$WORK/err.txt")" = "TELVIX: first frame presented" ] || fail "the window printed more than asked"
  # The canvas as the window shows it: 800 x 600 at scale 1.6, without the letterbox.
  [ "$(/usr/bin/convert "$WORK/capturas/telvix-001.png" -format '%w %h %[pixel:p{320,240}]' info:)" = "1280 960 srgb(252,84,84)" ] ||
    fail "F12 did not save the canvas"
  # The demo's SOUND(1000, 40): about 40 ms of loud samples crossing zero 80 times.
  local tone
  tone=$(od -An -v -td2 -w2 "$WORK/sound.raw" | awk '
    { v = $1 + 0; if (v > 3000 || v < -3000) { n++; s = (v > 0); if (n > 1 && s != last) c++; last = s } }
    END { printf "%d %d", n, c }')
  local samples=${tone% *} crossings=${tone#* }
  [ "$samples" -ge 1400 ] && [ "$samples" -le 1800 ] || fail "beep of $samples loud samples"
  [ "$crossings" -ge 70 ] && [ "$crossings" -le 82 ] || fail "beep crossing zero $crossings times"
  echo "window test passed"
}

if [ "${1:-}" = "--inside" ]; then
  inside
  exit $?
fi

DEMO=${1:?usage: window_test.sh WINDOW_DEMO}
GFX_WINDOW_SHOT=${GFX_WINDOW_SHOT:-}
export DEMO GFX_WINDOW_SHOT
require_window_tools
run_inside_xvfb
