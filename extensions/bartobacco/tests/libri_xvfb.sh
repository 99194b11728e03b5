#!/usr/bin/env bash
# The real shell on the demo installation under an X server with a window manager: after the login the menu
# page's "Bar" and "Tabacchi" buttons open the two cash books through the launcher, each maximised with the
# demo's registrations, and an amount that cannot be read is refused in the real window. Grabs of both books
# are left in /tmp when ImageMagick is installed. Arguments: the build folder.
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/support/demoxvfb.sh"
demo_shell "$1" 1920x1080
# A grab of the screen into the file, when ImageMagick is there.
grab() { if command -v import >/dev/null; then import -window root "$1"; fi; }
# The menu page's buttons stand in one row in the middle of the full-screen window.
sleep 3

xdotool mousemove 810 607 click 1
BAR="$(window "Gestione cassa Bar" 100)" || fail "the Bar button opened no bar book"
sleep 1
maximised "$BAR" || fail "the bar book is not maximised"
grab /tmp/tivlibri-bar.png
# A new registration, then an amount that does not read: refused with the typed text.
xdotool mousemove 226 169 click 1
sleep 0.3
xdotool mousemove 284 378 click 1
xdotool type --delay 20 "1.234,5"
xdotool key Tab
window "^TivBarTabacchi$" 30 >/dev/null || fail "no message for an unreadable amount"
grab /tmp/tivlibri-importo.png
xdotool key Return
sleep 0.5
wmctrl -i -c "$BAR"
for ((i = 0; i < 30; i++)); do xdotool search --name "Gestione cassa Bar" >/dev/null 2>&1 || break; sleep 0.1; done
! xdotool search --name "Gestione cassa Bar" >/dev/null 2>&1 || fail "the bar book stayed open"

xdotool mousemove 1109 607 click 1
TABACCHI="$(window "Gestione cassa Tabacchi" 100)" || fail "the Tabacchi button opened no tobacco book"
sleep 1
maximised "$TABACCHI" || fail "the tobacco book is not maximised"
grab /tmp/tivlibri-tabacchi.png
wmctrl -i -c "$TABACCHI"
echo "both books opened from the menu page"
echo "1 passed, 0 failed"
