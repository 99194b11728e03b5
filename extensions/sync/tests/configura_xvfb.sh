#!/usr/bin/env bash
# The real shell on the demo installation under an X server, used as a new user would: the ribbon's tab
# "Parametri", its "Parametri Connessione" opens the head-office settings on the empty table; INS, the
# fields typed box after box with the keyboard, F12 stores the row with its connection string, and the
# window closes from its frame without a question. A grab of the window is left as tests/configura_xvfb.png.
# Arguments: the build folder.

set -uo pipefail
BUILD="$1"
# shellcheck source=../../../tests/support/demoxvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/support/demoxvfb.sh"
demo_shell "$BUILD" 1280x1024

impostazioni() {
    local db
    db="$(ls "$WORK"/demo/database/*.mdb | head -1)"
    sqlite3 "$db" "select codicesala, TipoDatabase, modalita, stringaconnessione, idoperatore from TabConfigurazioni"
}
# The demo's own row (its head office) taken away first, so that the window opens on the empty table.
sqlite3 "$(ls "$WORK"/demo/database/*.mdb | head -1)" "delete from TabConfigurazioni"
[ -z "$(impostazioni)" ] || fail "the demo's settings table is not empty: '$(impostazioni)'"

# The ribbon's tab "Parametri", then its first button, "Parametri Connessione" (places on the 1280 x 1024
# screen, the main window maximised).
xdotool mousemove --sync 156 30 click 1
sleep 0.5
xdotool mousemove --sync 67 68 click 1
FORM="$(window "^..:: Parametri ::..$" 100)" || fail "the settings window did not open"
xdotool windowactivate --sync "$FORM" 2>/dev/null
xdotool windowfocus --sync "$FORM"
sleep 0.5

# INS puts the focus in "Codice Sala" and chooses "SQL"; Tab goes on in the order of the boxes.
xdotool key Insert
sleep 0.3
for testo in SALA1 chiave srv 1433 hall sa segreta; do
    xdotool type --delay 30 "$testo"
    xdotool key Tab
done
sleep 0.3
xdotool key F12
sleep 1
import -window "$FORM" "$BUILD/tests/configura_xvfb.png" || fail "no grab"
atteso="SALA1|SQL|0|Provider=SqlOleDb;Data Source=srv;Initial Catalog=hall;User id=sa;Password=segreta;Persist Security Info=true;|Administrator"
[ "$(impostazioni)" = "$atteso" ] || fail "the row stored: '$(impostazioni)'"

# Browse mode again: the frame's close asks nothing.
wmctrl -i -c "$FORM"
for ((i = 0; i < 50; i++)); do xdotool search --name "^..:: Parametri ::..$" >/dev/null 2>&1 || break; sleep 0.1; done
! xdotool search --name "^..:: Parametri ::..$" >/dev/null 2>&1 || fail "the settings window stayed open"
grep -q "Errore\|errore" "$WORK/ludora.log" && fail "errors in the shell's output"
echo "the head-office settings typed in the window are stored"
echo "1 passed, 0 failed"
