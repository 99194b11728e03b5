#!/usr/bin/env bash
# The real shell on the demo installation under an X server with a window manager: after the login, the
# menu page's "Contatori" opens the meter menu; its "Importa Da Vosko" shows the start failure (the demo's
# collector taken away) and the menu stays open and usable; its "Inserimento Contatori" opens the batch entry, whose
# Nuovo and Salva store a reading of each demo machine. Grabs of the screen are left as
# tests/contatori_xvfb.png and tests/inscontatori_xvfb.png. Arguments: the build folder.

set -uo pipefail
BUILD="$1"
# shellcheck source=../../../tests/support/demoxvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/support/demoxvfb.sh"
demo_shell "$BUILD" 1280x1024
rm -f "$WORK/demo/vosko/TivoraRadioSALA"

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

# "Inserimento Contatori": the left button of the first row. The batch entry opens maximised over the menu;
# its toolbar's Nuovo (the first button) lists the demo's ten machines and Salva (the fourth) stores them.
xdotool windowactivate --sync "$MENU" 2>/dev/null
eval "$(xdotool getwindowgeometry --shell "$MENU")"
xdotool mousemove --sync $((X + WIDTH / 6)) $((Y + HEIGHT / 4)) click 1
ENTRY="$(window "Inserimento Contatori" 100)" || fail "the batch meter entry did not open"
sleep 1
maximised "$ENTRY" || fail "the batch meter entry is not maximised"
xdotool windowactivate --sync "$ENTRY" 2>/dev/null
xdotool mousemove --window "$ENTRY" 20 15 click 1
sleep 1
import -window root "$BUILD/tests/inscontatori_xvfb.png" || fail "no grab of the batch entry"
xdotool mousemove --window "$ENTRY" 92 15 click 1
sleep 1
SAVED="$(sqlite3 "$WORK/demo/database/base.mdb" \
    "select count(*) from Contatori where TipoContatore='Ludora' and CodCausale='Contatore'")"
[ "$SAVED" = 10 ] || fail "the batch entry stored $SAVED readings, not the demo's ten machines"
echo "the batch meter entry stored the readings of the demo's ten machines"
echo "1 passed, 0 failed"
