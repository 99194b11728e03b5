#!/usr/bin/env bash
# The real shell on the demo installation under an X server: the ribbon's "Scarico dati in sede" asks for
# the confirmation, Enter answers Yes, and the synchronisation window runs its steps against the demo's own
# head office (sede/sede.mdb) and closes by itself; the company then holds what the head office sent. A
# grab of the window is left as tests/sincro_xvfb.png. Arguments: the build folder.

set -uo pipefail
BUILD="$1"
# shellcheck source=../../../tests/support/demoxvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/support/demoxvfb.sh"
demo_shell "$BUILD" 1280x1024

ditta() {
    sqlite3 "$(ls "$WORK"/demo/database/*.mdb | head -1)" "$1"
}
[ "$(ditta "select count(*) from LocaliConcessionari")" = 0 ] || fail "the demo already holds links"

# The ribbon's "Scarico dati in sede", on the first tab (its place on the 1280 x 1024 screen).
xdotool mousemove --sync 330 68 click 1
DOMANDA="$(window "^Conferma$" 100)" || fail "no confirmation"
xdotool windowactivate --sync "$DOMANDA" 2>/dev/null
xdotool key Return
FORM="$(window "^..:: Sincronizzazione ::..$" 100)" || fail "the synchronisation window did not open"
import -window "$FORM" "$BUILD/tests/sincro_xvfb.png" || fail "no grab"
for ((i = 0; i < 100; i++)); do xdotool search --name "^..:: Sincronizzazione ::..$" >/dev/null 2>&1 || break; sleep 0.1; done
! xdotool search --name "^..:: Sincronizzazione ::..$" >/dev/null 2>&1 || fail "the synchronisation window stayed open"

[ "$(ditta "select CodiceConcessionario || '|' || Contratto || '|' || attiva from LocaliConcessionari")" = "CONC1|Contratto demo|1" ] ||
    fail "the link: '$(ditta "select * from LocaliConcessionari")'"
[ "$(ditta "select PercentualeLoc || '|' || PercentualeNol from LocaliPercentuali")" = "50.0|50.0" ] ||
    fail "the percentage: '$(ditta "select * from LocaliPercentuali")'"
[ "$(ditta "select count(*) from Apparecchi where idscheda between 1001 and 1010 and attiva = 1")" = 10 ] ||
    fail "the demo's machines are not all active"
# The category the head office no longer sends is inactive, stamped with today.
[ "$(ditta "select attiva || '|' || substr(datasospeso, 1, 10) from AnagCategorieApparecchi where Categoria = 'Dismessi'")" = "0|$(date +%Y-%m-%d)" ] ||
    fail "the category not sent: '$(ditta "select * from AnagCategorieApparecchi where Categoria = 'Dismessi'")'"
grep -q "Errore\|errore" "$WORK/ludora.log" && fail "errors in the shell's output"
echo "the ribbon's synchronisation brings the demo's head office down"
echo "1 passed, 0 failed"
