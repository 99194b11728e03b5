#!/usr/bin/env bash
# The real shell on the demo installation under an X server with a window manager: after the login the menu
# page's "Gratta e Vinci" tile opens the scratch-card book through the launcher, maximised, and an amount
# that cannot be read is refused in the real window. A grab is left in /tmp when ImageMagick is installed.
# Arguments: the build folder.
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/support/demoxvfb.sh"
demo_shell "$1" 1920x1080
grab() { if command -v import >/dev/null; then import -window root "$1"; fi; }
sleep 3

# The tile stands on the second row, right of the change machines.
xdotool mousemove 1259 906 click 1
GRATTA="$(window "Gratta e Vinci ::" 100)" || { grab /tmp/tivgratta-menu.png; fail "the tile opened no book"; }
sleep 1
maximised "$GRATTA" || fail "the scratch-card book is not maximised"
grab /tmp/tivgratta-libro.png
# A new registration, then a cash amount that does not read: refused with the typed text.
xdotool mousemove 226 169 click 1
sleep 0.3
xdotool mousemove 284 343 click 1
xdotool type --delay 20 "1.234,5"
xdotool key Tab
window "^TivGrattaEVinci$" 30 >/dev/null || { grab /tmp/tivgratta-importo.png; fail "no message for an unreadable amount"; }
grab /tmp/tivgratta-importo.png
xdotool key Return
sleep 0.5
wmctrl -i -c "$GRATTA"
for ((i = 0; i < 30; i++)); do xdotool search --name "Gratta e Vinci ::" >/dev/null 2>&1 || break; sleep 0.1; done
! xdotool search --name "Gratta e Vinci ::" >/dev/null 2>&1 || fail "the scratch-card book stayed open"
echo "the book opened from the menu page"
echo "1 passed, 0 failed"
