#!/usr/bin/env bash
# The real shell on the demo installation under an X server, used as a new user would: the menu page's
# "Contatori", then "Manutenzione Contatori" opens the meter record form; INS, a reading typed box after box
# with the keyboard, F12 stores it, and the company database holds it. A grab of the screen is left as
# tests/frmcontatori_xvfb.png. Arguments: the build folder.

set -uo pipefail
BUILD="$1"
# shellcheck source=../../../tests/support/demoxvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/support/demoxvfb.sh"
demo_shell "$BUILD" 1280x1024

letture() {
    local db
    db="$(ls "$WORK"/demo/database/*.mdb | head -1)"
    sqlite3 "$db" "select CodiceAAMS, CodCausale, TipoContatore, CnTotIn, CodEsercente, NomeFile from Contatori where CodiceAAMS='GA0777'"
}

eval "$(xdotool getwindowgeometry --shell "$MAIN")"
xdotool mousemove --sync $((X + WIDTH / 2 - 130)) $((Y + HEIGHT * 82 / 100)) click 1
MENU="$(window "Manutenzione Contatori" 100)" || fail "the meter menu did not open"
xdotool windowactivate --sync "$MENU" 2>/dev/null
eval "$(xdotool getwindowgeometry --shell "$MENU")"
# "Manutenzione Contatori": the middle button of the second row.
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT * 70 / 100)) click 1
FORM="$(window "^..:: Contatori ::..$" 100)" || fail "the record form did not open"
xdotool windowactivate --sync "$FORM" 2>/dev/null
xdotool windowfocus --sync "$FORM"
sleep 0.5

# INS puts the focus in "Codice AAMS"; Tab goes on in the order of the boxes.
xdotool key Insert
sleep 0.3
xdotool type --delay 30 "GA0777"
xdotool key Tab c Tab l Tab Tab Tab
xdotool type --delay 30 "E1"
xdotool key Tab
xdotool type --delay 30 "Bar"
xdotool key Tab e Tab
xdotool type --delay 30 "1234,56"
xdotool key Tab
xdotool type --delay 30 "100"
# Stato, the venue look-up box (its button is no tab stop while the box is on), RetNum, Tipo Contratto, then
# Nome File Importato.
xdotool key Tab Tab Tab Tab Tab
xdotool type --delay 30 "letture.csv"
sleep 0.3
xdotool key F12
sleep 1
import -window root "$BUILD/tests/frmcontatori_xvfb.png" || fail "no grab"
[ "$(letture)" = "GA0777|Contatore|Ludora|1234.56|E1|letture.csv" ] || fail "the reading stored: '$(letture)'"
xdotool search --name "^..:: Contatori ::..$" >/dev/null || fail "the record form closed"
echo "the reading typed in the record form is stored"
echo "1 passed, 0 failed"
