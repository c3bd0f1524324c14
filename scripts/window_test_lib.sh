# window_test_lib - what the tests of the real window share: skip when a tool is missing,
# run the test's body inside its own Xvfb server, start a window manager, wait for a state
# (a line, the active window, a pixel on the screen) rather than for a fixed time, read a
# pixel of a screenshot, end the display, and fail with the program's output. Sourced by
# the window tests; WORK is their scratch folder (created here).
#
# A loaded machine (other builds on the cores) makes every step slow, never wrong: the waits
# below are bounded generously and end as soon as the state is there.
# WINDOW_TEST_TRACE=1 traces every step of the test inside the X server on stderr.
if [ -n "${WINDOW_TEST_TRACE:-}" ] && [ -n "${WORK:-}" ]; then PS4='+ $(date +%s.%N) '; set -x; fi

# Exits 77 (CTest's "skipped") when a tool the window tests need is missing.
require_window_tools() {
  for tool in Xvfb jwm xdotool xprop import /usr/bin/convert; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
  done
}

# Starts an X server of this test's own (screen $1, e.g. 1280x1024) on a display number
# drawn at random from 200 to 999; leaves its pid in XVFB_PID and ":N" in XVFB_DISPLAY.
# The server holds the number's lock file, so when it answers it is this one: a number
# taken (another test on the machine, at any moment) makes it exit, and another is drawn.
# Neither xvfb-run -a nor -displayfd is safe here: both take the lowest free number, which
# tests starting at the same moment on a shared machine take too.
start_xvfb() {
  local n
  for _ in $(seq 50); do
    n=$(( 200 + RANDOM % 800 ))
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "$1x24" -nolisten tcp > "$WORK/xvfb.txt" 2>&1 &
    XVFB_PID=$!
    wait_for 600 sh -c "xprop -display :$n -root > /dev/null 2>&1 || ! kill -0 $XVFB_PID"
    if kill -0 "$XVFB_PID" 2>/dev/null && xprop -display ":$n" -root > /dev/null 2>&1; then
      XVFB_DISPLAY=:$n
      return 0
    fi
    kill "$XVFB_PID" 2>/dev/null
  done
  return 1
}

# Runs "$0 ARGS... --inside" under a fresh Xvfb server (XVFB_SCREEN, 1280x1024 unless
# set) with WORK exported, and exits with its status; the whole is stopped after
# XVFB_TIMEOUT seconds (280 unless set).
run_inside_xvfb() {
  WORK=$(mktemp -d)
  export WORK
  unset SDL_VIDEODRIVER
  start_xvfb "${XVFB_SCREEN:-1280x1024}" || { echo "FAIL: no X server of the test's own: $(head -c 300 "$WORK/xvfb.txt")"; exit 1; }
  trap 'kill $XVFB_PID 2>/dev/null; rm -rf "$WORK"' EXIT
  DISPLAY=$XVFB_DISPLAY timeout "${XVFB_TIMEOUT:-280}" bash "$0" "$@" --inside
  exit $?
}

fail() {
  echo "FAIL: $*"
  echo "--- stdout"; cat "$WORK/out.txt" 2>/dev/null
  echo "--- stderr"; cat "$WORK/err.txt" 2>/dev/null
  exit 1
}

# Waits up to $1 tenths of a second for the command in the remaining arguments to succeed.
wait_for() {
  local tenths=$1; shift
  for _ in $(seq "$tenths"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# Starts jwm (Alt+F4 asks a window to close) and waits until it manages the screen and
# has said what it supports: it answers the check before it lists that, and a window that
# asks for full screen or activation before the list is there gets neither (on a busy
# machine that gap is long). Its pid is left in WM.
start_window_manager() {
  printf '%s\n' '<?xml version="1.0"?><JWM><FocusModel>click</FocusModel><Key mask="A" key="F4">close</Key></JWM>' > "$WORK/jwmrc"
  # On a loaded machine jwm has been seen to end at its start ("could not open display")
  # while the server answers: it is started again, up to three times, before the test
  # gives up; the properties of a jwm that ended stay on the root window, so it must also
  # still run.
  local attempt
  for attempt in 1 2 3; do
    jwm -f "$WORK/jwmrc" > "$WORK/jwm.txt" 2>&1 &
    WM=$!
    wait_for 600 sh -c "! kill -0 $WM 2>/dev/null || xprop -root _NET_SUPPORTED 2>/dev/null | grep _NET_ACTIVE_WINDOW | grep -q _NET_WM_STATE_FULLSCREEN"
    if kill -0 "$WM" 2>/dev/null && xprop -root _NET_SUPPORTED 2>/dev/null | grep _NET_ACTIVE_WINDOW | grep -q _NET_WM_STATE_FULLSCREEN; then
      [ "$attempt" = 1 ] || echo "note: the window manager ran at attempt $attempt" >&2
      return 0
    fi
    echo "note: the window manager ended or did not get ready (attempt $attempt, jwm said: $(head -c 200 "$WORK/jwm.txt"))" >&2
    kill "$WM" 2>/dev/null
    sleep 1
  done
  fail "the window manager did not list _NET_ACTIVE_WINDOW and _NET_WM_STATE_FULLSCREEN in three starts of 60 s" \
       "(jwm $(kill -0 $WM 2>/dev/null && echo running || echo gone), DISPLAY $DISPLAY: $(head -c 300 "$WORK/jwm.txt");" \
       "X server $(xprop -root > /dev/null 2>&1 && echo answering || echo not answering))"
}

# The colour of pixel (x, y) of $WORK/shot.png, as "srgb(r,g,b)".
pixel() { /usr/bin/convert "$WORK/shot.png" -format "%[pixel:p{$1,$2}]" info:; }

# Takes a screenshot of the whole screen into $WORK/shot.png.
screenshot() { import -window root "$WORK/shot.png" 2>/dev/null; }

# True when a new screenshot has the colour $3 at (x, y) = ($1, $2) and, optionally, $6
# at ($4, $5).
screen_shows() {
  screenshot || return 1
  [ "$(pixel "$1" "$2")" = "$3" ] || return 1
  [ $# -lt 6 ] || [ "$(pixel "$4" "$5")" = "$6" ]
}

# Makes window $1 the one that takes the keyboard, and waits until it is: asks the window
# manager to activate it and, should the request be lost (a busy window manager), gives it
# the input focus directly. False after about 60 tries.
activate() {
  local win=$1
  for _ in $(seq 60); do
    timeout 5 xdotool windowactivate "$win" >/dev/null 2>&1
    [ "$(timeout 5 xdotool getwindowfocus 2>/dev/null)" = "$win" ] && return 0
    sleep 0.3
    [ "$(timeout 5 xdotool getwindowfocus 2>/dev/null)" = "$win" ] && return 0
    timeout 5 xdotool windowfocus "$win" >/dev/null 2>&1
    sleep 0.2
  done
  return 1
}

# The first window whose name is exactly $1, waiting up to about 60 s for it.
window_named() {
  local win=""
  for _ in $(seq 600); do
    win=$(timeout 10 xdotool search --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$win" ] && { echo "$win"; return 0; }
    sleep 0.1
  done
  return 1
}

# Number of lines of file $2 that contain $1 (0 when there is no file).
count_lines() { grep -c -- "$1" "$2" 2>/dev/null || true; }

# Starts a second X server of this test's own (1280x1024, no window manager) and points
# DISPLAY at it; its pid is left in DISPLAY_PID. For a test that ends the display under a
# program: the test's own server must outlive the test.
start_own_display() {
  start_xvfb 1280x1024 || fail "no second X server: $(head -c 300 "$WORK/xvfb.txt")"
  DISPLAY_PID=$XVFB_PID
  DISPLAY=$XVFB_DISPLAY
  export DISPLAY
}

# Ends the X server started by start_own_display, as when a user's display goes away under
# a running program.
end_display() { kill "$DISPLAY_PID"; }

# Screenshots of the whole screen by name ($WORK/NAME.png), the number of pixels in which
# two differ, and a screenshot taken once two a second apart are the same (the screen at
# rest: a pause or a held sweep has reached it), left in $1.png.
shot() { import -window root "$WORK/$1.png" 2>/dev/null || fail "no screenshot"; }
differ() { /usr/bin/compare -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>&1 | cut -d' ' -f1; }
steady_shot() {
  shot "$1"
  for _ in $(seq 30); do
    sleep 1
    shot "$1.next"
    [ "$(differ "$1" "$1.next")" = 0 ] && return 0
    mv "$WORK/$1.next.png" "$WORK/$1.png"
  done
  return 1
}
