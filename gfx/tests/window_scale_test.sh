#!/usr/bin/env bash
# window_scale_test - the kit draws at the window's own resolution: under Xvfb with a window
# manager, full screen at 1920x1080 (scale 1.8) and at 1280x720 (scale 1.2), the demo's
# strokes of one canvas pixel (a line every 7 pixels across and down) must each cover the
# device pixels of its canvas column (row) whole, at least round(scale) - 2 and 1 - wide,
# along whole rows and columns of the screen, every line present, and the bars of the
# letterbox black.
# Usage: window_scale_test.sh WINDOW_DEMO. Exit 77 (skipped) when a tool is missing.
set -u

. "$(dirname "$0")/../../scripts/window_test_lib.sh"

# Widths of the white runs of one row (r ROW) or column (c COL) of the screenshot, in order.
runs() {
  local geometry
  if [ "$1" = r ]; then geometry="${W}x1+0+$2"; else geometry="1x${H}+$2+0"; fi
  /usr/bin/convert "$WORK/shot.png" -crop "$geometry" +repage -depth 8 txt:- |
    awk 'NR > 1 { white = ($0 ~ /#FFFFFF|#FCFCFC/); if (white) n++; else if (n) { printf "%d ", n; n = 0 } }
         END { if (n) printf "%d ", n }'
}

# Checks that the runs of "$1" (a list of widths) are, in order, the device widths of the
# canvas columns (rows) 3, 10, 17 ... below $2: the block floor((v + 1) * scale) -
# floor(v * scale) of canvas pixel v, at least a pen.
footprint_widths() {
  local list=$1 limit=$2 v=3 w want
  for w in $list; do
    [ "$v" -lt "$limit" ] || return 1
    want=$(((v + 1) * SCALE_NUM / SCALE_DEN - v * SCALE_NUM / SCALE_DEN))
    [ "$want" -ge "$PEN" ] || want=$PEN
    [ "$w" = "$want" ] || return 1
    v=$((v + 7))
  done
  [ "$v" -ge "$limit" ]
}

# Prints what is wrong with the screenshot (nothing, and status 0, when it is right).
check_picture() {
  # The canvas is 800 x 600: 114 vertical lines (x = 3, 10 ... 794), 86 horizontal ones.
  local left=$(((W - 800 * SCALE_NUM / SCALE_DEN) / 2)) top=$(((H - 600 * SCALE_NUM / SCALE_DEN) / 2))
  # Rows and columns of the screen through canvas pixels between the lines (x % 7 != 3).
  local v
  for v in 1 300 597; do
    local y=$((top + v * SCALE_NUM / SCALE_DEN)) r
    r=$(runs r "$y")
    footprint_widths "$r" 800 || { echo "row $y: runs $r"; return 1; }
  done
  for v in 1 400 798; do
    local x=$((left + v * SCALE_NUM / SCALE_DEN)) c
    c=$(runs c "$x")
    footprint_widths "$c" 600 || { echo "column $x: runs $c"; return 1; }
  done
  if [ "$left" -gt 0 ]; then
    case "$(pixel $((left - 1)) $((H / 2)))" in
      "srgb(0,0,0)" | "gray(0)") ;;
      *) echo "letterbox is not black"; return 1 ;;
    esac
  fi
}

inside() {
  start_window_manager
  (cd "$WORK" && ZARVEL_FIRST_FRAME=1 exec "$DEMO" lines > "$WORK/out.txt" 2> "$WORK/err.txt") &
  local app=$!
  wait_for 300 grep -q "TELVIX: first frame presented" "$WORK/err.txt" || { kill $app; fail "no first frame"; }
  local win
  win=$(timeout 10 xdotool search --sync --name '^TELVIX$' | head -n 1)
  timeout 10 xdotool windowactivate --sync "$win" || true
  # The window manager may take a moment to make the window full screen: look again
  # until the picture is right, at most 10 times.
  local why=""
  for _ in $(seq 10); do
    sleep 1
    import -window root "$WORK/shot.png" || { kill $app; fail "no screenshot"; }
    why=$(check_picture) && break
  done
  [ -n "${GFX_SCALE_SHOT:-}" ] && cp "$WORK/shot.png" "$GFX_SCALE_SHOT-${W}x${H}.png"
  [ -z "$why" ] || { kill $app; fail "$why"; }
  timeout 10 xdotool key Escape || true
  for _ in $(seq 100); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
  kill -0 $app 2>/dev/null && { kill $app; fail "the demo did not end on Escape"; }
  kill $WM 2>/dev/null
  echo "strokes cover their canvas pixels (pen ${PEN}) at ${W}x${H}"
}

if [ "${2:-}" = "--inside" ]; then
  W=${XVFB_SCREEN%x*} H=${XVFB_SCREEN#*x}
  DEMO=$1
  inside
  exit $?
fi

DEMO=$(realpath "${1:?usage: window_scale_test.sh WINDOW_DEMO}")
export DEMO GFX_SCALE_SHOT="${GFX_SCALE_SHOT:-}"
require_window_tools
# 1920x1080: scale 1080/600 = 9/5, pen 2; 1280x720: scale 720/600 = 6/5, pen 1.
for screen in "1920x1080 9 5 2" "1280x720 6 5 1"; do
  set -- $screen
  ( export XVFB_SCREEN=$1 SCALE_NUM=$2 SCALE_DEN=$3 PEN=$4; run_inside_xvfb "$DEMO" ) || exit $?
done
