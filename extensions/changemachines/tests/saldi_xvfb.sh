#!/usr/bin/env bash
# The real shell on the demo installation under an X server with a window manager: after the login, the
# menu page's "Cambiamonete" opens the change-machine menu and its "&Saldo/Movimenti" the balances of the
# demo's change machines; a grab of the screen is left as tests/saldi_xvfb.png. Arguments: the build folder.

set -uo pipefail
BUILD="$1"
# shellcheck source=../../../tests/support/demoxvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/support/demoxvfb.sh"
demo_shell "$BUILD" 1280x1024

# The menu page's "Cambiamonete", the tile right of "Archivi" below the middle of the row.
eval "$(xdotool getwindowgeometry --shell "$MAIN")"
xdotool mousemove --sync $((X + WIDTH / 2 + 133)) $((Y + HEIGHT * 82 / 100)) click 1
MENU="$(window "GESTIONE CAMBIAMONETE" 100)" || fail "the change-machine menu did not open"
xdotool windowactivate --sync "$MENU" 2>/dev/null
xdotool windowfocus --sync "$MENU"
xdotool key alt+s
SALDI="$(window "Saldi Cambiamonete" 100)" || fail "the balances window did not open"
sleep 1
import -window root "$BUILD/tests/saldi_xvfb.png" || fail "no grab"
grep -q "Errore\|errore" "$WORK/ludora.log" && fail "errors in the shell's output"
echo "the balances window is open: window $SALDI"
echo "1 passed, 0 failed"
