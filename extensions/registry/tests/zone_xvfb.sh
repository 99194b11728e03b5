#!/usr/bin/env bash
# The real shell on the demo installation under an X server with a window manager: after the login, the
# menu page's "Archivi" opens the registry menu, its "Modifica &Zone " the zone form on the demo zones and its
# "Ordine Incasso" the collection order of the demo machines; grabs of the screen are left as
# tests/zone_xvfb.png and tests/ordine_xvfb.png. Arguments: the build folder.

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
xdotool key alt+z
FORM="$(window "Anagrafica Zone ::" 100)" || fail "the zone form did not open"
sleep 1
import -window root "$BUILD/tests/zone_xvfb.png" || fail "no grab"

# "Ordine Incasso": the first button of the second row (left 120, top 5700, 5055 x 4215 twips).
xdotool windowactivate --sync "$MENU" 2>/dev/null
eval "$(xdotool getwindowgeometry --shell "$MENU")"
xdotool mousemove --sync $((X + 2647 / 15)) $((Y + 7807 / 15)) click 1
ORDINE="$(window "Ordine Incasso ::" 100)" || fail "the collection order did not open"
sleep 1
import -window root "$BUILD/tests/ordine_xvfb.png" || fail "no grab"
grep -q "Errore\|errore" "$WORK/ludora.log" && fail "errors in the shell's output"
echo "the zone form and the collection order are open: windows $FORM $ORDINE"
echo "1 passed, 0 failed"
