#!/usr/bin/env bash
# window_menu - the menu entry as a desktop menu starts it, in a real window under Xvfb with a
# window manager: the installed tree (cmake --install of this build) in a scratch folder, a
# fresh home folder as the working folder, the entry's Exec line split into words and run
# without a shell. The launcher shows its first frame and closes with Alt+F4; the program ends
# with 0; the home folder gains nothing but the trace log in ~/.local/state/zarvel, and with
# XDG_STATE_HOME set elsewhere it gains nothing at all.
# Usage: window_menu.sh BUILD_DIR SOURCE_DIR. Exit 77 (skipped) when a tool is missing.
set -u
BUILD=$1
SOURCE=$2
. "$SOURCE/scripts/window_test_lib.sh"
if [ "${3:-}" != "--inside" ]; then
  require_window_tools
  run_inside_xvfb "$BUILD" "$SOURCE"
fi

ROOT=$WORK/root
cmake --install "$BUILD" --prefix "$ROOT" > "$WORK/install.txt" 2>&1 || { cat "$WORK/install.txt"; fail "cmake --install"; }
ENTRY=$ROOT/share/applications/zarvel.desktop
[ -f "$ENTRY" ] || fail "no menu entry installed"
read -ra EXEC <<< "$(sed -n 's/^Exec=//p' "$ENTRY")"
[ "${#EXEC[@]}" -gt 0 ] || fail "the menu entry has no Exec line"
start_window_manager
wait_for 100 sh -c 'xprop -root _NET_SUPPORTED | grep -q _NET_ACTIVE_WINDOW' || fail "the window manager is not ready"

# Runs the menu entry with home folder $1 (made empty) and the rest as environment settings,
# closes the launcher and checks the exit code.
run_entry() {
  local home=$1; shift
  rm -rf "$home"; mkdir -p "$home"
  : > "$WORK/err.txt"
  (cd "$home" && exec env -u XDG_STATE_HOME HOME="$home" PATH="$ROOT/bin:$PATH" "$@" \
     ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ZARVEL_FIRST_FRAME=1 "${EXEC[@]}" \
     > "$WORK/out.txt" 2> "$WORK/err.txt") &
  APP=$!
  wait_for 600 grep -q "TELVIX: first frame presented" "$WORK/err.txt" || { kill $APP; fail "no first frame of the launcher"; }
  local launcher
  launcher=$(window_named Form1) || { kill $APP; fail "no launcher window named Form1"; }
  for _ in 1 2 3 4 5; do
    activate "$launcher"
    timeout 10 xdotool key alt+F4 || true
    wait_for 100 sh -c "! kill -0 $APP 2>/dev/null" && break
  done
  kill -0 $APP 2>/dev/null && { kill $APP; fail "the launcher did not close on Alt+F4"; }
  wait $APP
  local code=$?
  [ $code = 0 ] || fail "the program ended with $code"
}

# What a folder holds, one path a line, relative to it.
holds() { (cd "$1" && find . -mindepth 1 | sort); }

run_entry "$WORK/home1"
got=$(holds "$WORK/home1" | tr '\n' ' ')
want="./.local ./.local/state ./.local/state/zarvel ./.local/state/zarvel/telvix.log "
[ "$got" = "$want" ] || fail "the home folder holds '$got', not '$want'"

mkdir -p "$WORK/state"
run_entry "$WORK/home2" XDG_STATE_HOME="$WORK/state"
got=$(holds "$WORK/home2" | tr '\n' ' ')
[ -z "$got" ] || fail "with XDG_STATE_HOME set elsewhere the home folder holds '$got'"
[ -f "$WORK/state/zarvel/telvix.log" ] || fail "no trace log in \$XDG_STATE_HOME/zarvel"
echo "PASS"
