#!/usr/bin/env bash
# The real shell on the demo installation under an X server with a window manager, used as a new user would:
# the menu page's "Cambiamonete" opens the change-machine menu, "&Imposta Fondo Cambiamonete" the fund wizard
# on the demo's change machines; the first machine is touched, 100 in notes and 20 in coins are typed on the
# keyboard, a note is written on the summary and "Salvataggio" is confirmed; "&Saldo/Movimenti" then shows
# the machine's new balance. Grabs are left as tests/procedure_xvfb_*.png. Arguments: the build folder.

set -uo pipefail
BUILD="$1"
# shellcheck source=../../../tests/support/demoxvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/support/demoxvfb.sh"
demo_shell "$BUILD" 1280x1024
DB="$(find "$WORK/demo" -name base.mdb | head -1)"
[ -n "$DB" ] || fail "no company database in the demo"
prima="$(sqlite3 "$DB" "select count(*) from NoteTeste where CodCausale = 'CAM'")"

focus() {
    xdotool windowactivate --sync "$1" 2>/dev/null
    xdotool windowfocus --sync "$1"
}

# The menu page's "Cambiamonete", the tile right of "Archivi" below the middle of the row.
eval "$(xdotool getwindowgeometry --shell "$MAIN")"
xdotool mousemove --sync $((X + WIDTH / 2 + 133)) $((Y + HEIGHT * 82 / 100)) click 1
MENU="$(window "GESTIONE CAMBIAMONETE" 100)" || fail "the change-machine menu did not open"
focus "$MENU"
xdotool key alt+i
WIZ="$(window "^APERTURA$" 100)" || fail "the fund wizard did not open"
sleep 1
import -window root "$BUILD/tests/procedure_xvfb_macchine.png" || fail "no grab"

# The first machine button (its centre, in pixels of the window), then the keyboard: digits reach the
# keypad of the tab shown, "b" and "m" press its notes and coins keys.
focus "$WIZ"
eval "$(xdotool getwindowgeometry --shell "$WIZ")"
xdotool mousemove --sync $((X + 211)) $((Y + 151)) click 1
sleep 0.5
xdotool type --delay 120 "100b20m"
sleep 0.5
import -window root "$BUILD/tests/procedure_xvfb_denaro.png" || fail "no grab"
xdotool key alt+a
sleep 0.3
xdotool key alt+a
sleep 0.5
# The notes box of the summary.
xdotool mousemove --sync $((X + 640)) $((Y + 260)) click 1
xdotool type --delay 60 "fondo demo"
sleep 0.3
import -window root "$BUILD/tests/procedure_xvfb_riepilogo.png" || fail "no grab"
# "Salvataggio" has no access key: the button is clicked.
xdotool mousemove --sync $((X + 752)) $((Y + 548)) click 1
BOX="$(window "^Conferma$" 50)" || fail "no question before the save"
focus "$BOX"
xdotool key Return
sleep 0.5
BOX="$(window "^Conferma$" 50)" || fail "no note after the save"
focus "$BOX"
xdotool key Return
for ((i = 0; i < 30; i++)); do xdotool search --name "^APERTURA$" >/dev/null 2>&1 || break; sleep 0.1; done
! xdotool search --name "^APERTURA$" >/dev/null 2>&1 || fail "the wizard stayed open after the save"

dopo="$(sqlite3 "$DB" "select count(*) from NoteTeste where CodCausale = 'CAM'")"
[ "$dopo" = $((prima + 1)) ] || fail "no CAM header saved ($prima, then $dopo)"
riga="$(sqlite3 "$DB" "select CaricoCarta || '/' || CaricoMonete || '/' || LinkCambiamonete from \
    NoteCambiamonete where IdTesta = (select max(id) from NoteTeste) and CaricoCarta = 100")"
[ "$riga" = "100/20/2001" ] || fail "the set-up's movement is not there: '$riga'"
# The header carries the 120 typed and that movement alone: the demo's history is no pending movement.
totale="$(sqlite3 "$DB" "select cast(round(cambiamonete * 100) as integer) || '/' || (select count(*) from \
    NoteCambiamonete where IdTesta = NoteTeste.id) from NoteTeste where id = (select max(id) from NoteTeste)")"
[ "$totale" = "12000/1" ] || fail "the set-up's header is not its own 120 (cents/movements): '$totale'"
note="$(sqlite3 "$DB" "select Annotazioni from NoteTeste where id = (select max(id) from NoteTeste)")"
[ "$note" = "fondo demo" ] || fail "the note is not the one typed: '$note'"

# The balances: the demo's first machine held 430 and now 550.
focus "$MENU"
xdotool key alt+s
SALDI="$(window "Saldi Cambiamonete" 100)" || fail "the balances window did not open"
sleep 1
import -window root "$BUILD/tests/procedure_xvfb_saldi.png" || fail "no grab"
grep -q "Errore\|errore" "$WORK/ludora.log" && fail "errors in the shell's output"
echo "the set-up is saved and the balances are shown: window $SALDI"
echo "1 passed, 0 failed"
