#!/usr/bin/env bash
# The real shell on the demo installation under an X server with a window manager: after the login, the
# menu page's "Archivi" opens the registry menu and its "Modifica &Apparecchi" the machine form on the demo
# machines; a grab of the screen is left as tests/apparecchi_xvfb.png. Arguments: the build folder.

set -uo pipefail
BUILD="$1"
# shellcheck source=../../../tests/support/demoxvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/support/demoxvfb.sh"
demo_shell "$BUILD" 1280x1024

# The menu page's "Archivi", the tile below the middle of the row, in the maximised window.
eval "$(xdotool getwindowgeometry --shell "$MAIN")"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT * 82 / 100)) click 1
MENU="$(window "Gestione Archivi" 100)" || fail "the registry menu did not open"
xdotool windowactivate --sync "$MENU" 2>/dev/null
xdotool windowfocus --sync "$MENU"
xdotool key alt+a
FORM="$(window "Apparecchi ::" 100)" || fail "the machine form did not open"
sleep 1
import -window root "$BUILD/tests/apparecchi_xvfb.png" || fail "no grab"
grep -q "Errore\|errore" "$WORK/ludora.log" && fail "errors in the shell's output"
echo "the machine form is open: window $FORM"
echo "1 passed, 0 failed"
