#!/usr/bin/env bash
# The real shell on the demo installation under an X server with a window manager: after the login, the
# menu page's "Contatori" opens the meter menu; its "Importa Da Vosko" shows the start failure (the demo has
# no collector) and the menu stays open and usable. A grab of the screen is left as
# tests/contatori_xvfb.png. Arguments: the build folder.

set -uo pipefail
BUILD="$1"
# shellcheck source=../../../tests/support/demoxvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/support/demoxvfb.sh"
demo_shell "$BUILD" 1280x1024

# The menu page's "Contatori", the tile at the left of "Archivi" below the middle of the row.
eval "$(xdotool getwindowgeometry --shell "$MAIN")"
xdotool mousemove --sync $((X + WIDTH / 2 - 130)) $((Y + HEIGHT * 82 / 100)) click 1
MENU="$(window "Manutenzione Contatori" 100)" || fail "the meter menu did not open"
xdotool windowactivate --sync "$MENU" 2>/dev/null
eval "$(xdotool getwindowgeometry --shell "$MENU")"
# "Importa Da Vosko": the middle button of the first row.
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 4)) click 1
BOX="$(window "TivContatori" 100)" || fail "no message for the missing collector"
sleep 1
import -window root "$BUILD/tests/contatori_xvfb.png" || fail "no grab"
xdotool windowactivate --sync "$BOX" 2>/dev/null
xdotool key Return
sleep 1
xdotool search --name "Manutenzione Contatori" >/dev/null || fail "the meter menu closed"
echo "the meter menu is open: window $MENU"
echo "1 passed, 0 failed"
