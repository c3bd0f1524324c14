# window_test_lib - what the tests of the real window share: skip when a tool is missing,
# run the test's body inside its own Xvfb server, start a window manager, wait, read a pixel
# of a screenshot, and fail with the program's output. Sourced by the window tests; WORK is
# their scratch folder (created here).

# Exits 77 (CTest's "skipped") when a tool the window tests need is missing.
require_window_tools() {
  for tool in xvfb-run jwm xdotool xprop import /usr/bin/convert; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
  done
}

# Runs "$0 ARGS... --inside" under a fresh Xvfb server (1280x1024) with WORK exported, and
# exits with its status; the whole is stopped after WINDOW_TEST_TIMEOUT seconds (120).
run_inside_xvfb() {
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
  export WORK
  unset SDL_VIDEODRIVER
  timeout "${WINDOW_TEST_TIMEOUT:-120}" xvfb-run -a -s '-screen 0 1280x1024x24 -nolisten tcp' bash "$0" "$@" --inside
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

# Starts jwm (Alt+F4 asks a window to close) and waits until it manages the screen; its
# pid is left in WM.
start_window_manager() {
  printf '%s\n' '<?xml version="1.0"?><JWM><FocusModel>click</FocusModel><Key mask="A" key="F4">close</Key></JWM>' > "$WORK/jwmrc"
  jwm -f "$WORK/jwmrc" >/dev/null 2>&1 &
  WM=$!
  wait_for 100 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window' || fail "window manager did not start"
}

# The colour of pixel (x, y) of $WORK/shot.png, as "srgb(r,g,b)".
pixel() { /usr/bin/convert "$WORK/shot.png" -format "%[pixel:p{$1,$2}]" info:; }
