#!/usr/bin/env bash
# The real shell under an X server with a window manager: after the login its main window is maximised, and
# closing it through the frame (the window manager's close) ends the program through the closing form
# within 4 seconds. Arguments: the build folder.
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/support/demoxvfb.sh"
demo_shell "$1" 1280x1024

STATE="$(xprop -id "$MAIN" _NET_WM_STATE)"
case "$STATE" in
*MAXIMIZED_VERT*MAXIMIZED_HORZ* | *MAXIMIZED_HORZ*MAXIMIZED_VERT*) ;;
*) fail "main window not maximised: $STATE" ;;
esac

START="$(date +%s%N)"
wmctrl -i -c "$MAIN"
for ((i = 0; i < 80; i++)); do kill -0 "$SHELL_PID" 2>/dev/null || break; sleep 0.1; done
ELAPSED=$((($(date +%s%N) - START) / 1000000))
kill -0 "$SHELL_PID" 2>/dev/null && fail "the shell still runs ${ELAPSED} ms after the frame close"
[ "$ELAPSED" -ge 2900 ] || fail "the shell ended after ${ELAPSED} ms, sooner than the closing form's 3 seconds"
[ "$ELAPSED" -le 4000 ] || fail "the shell ended after ${ELAPSED} ms"
echo "the shell ended ${ELAPSED} ms after the frame close"
echo "1 passed, 0 failed"
